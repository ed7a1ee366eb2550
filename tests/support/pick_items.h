// Pick-list fixtures for tests over the test PC: item arrays laid out as the
// list takes them, a 25-row screen with the list's defaults, and a run state
// laid out from the current settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/testpc/test_pc.h"
#include "textui/cursor.h"
#include "textui/pick_list.h"
#include "textui/pick_run.h"
#include "textui/video.h"

namespace tests {

constexpr uint16_t kColour = 0xB800;
constexpr uint16_t kMono = 0xB000;
constexpr uint16_t kBackground = 0x072E;  // '.' in light grey: cells nobody wrote

// ShortTexts of one declared length, back to back (stride length + 1).
class Items {
 public:
  Items(uint8_t item_length, const std::vector<std::string>& texts)
      : length_(item_length), count_(static_cast<uint8_t>(texts.size())) {
    for (const std::string& t : texts) {
      std::vector<uint8_t> element(item_length + 1u, 0);
      element[0] = static_cast<uint8_t>(t.size());
      for (size_t i = 0; i < t.size() && i < item_length; ++i)
        element[1 + i] = static_cast<uint8_t>(t[i]);
      bytes_.insert(bytes_.end(), element.begin(), element.end());
    }
    if (bytes_.empty()) bytes_.push_back(0);
  }
  // "Item 01", "Item 02", ...: 7 characters each, so the field is 8 wide.
  static Items Numbered(int count, uint8_t item_length = 40) {
    std::vector<std::string> texts;
    for (int i = 1; i <= count; ++i) texts.push_back(Name(i));
    return Items(item_length, texts);
  }
  // count items of `length` characters each.
  static Items Uniform(int count, int length, uint8_t item_length = 40) {
    return Items(item_length, std::vector<std::string>(count, std::string(length, 'x')));
  }
  static std::string Name(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Item %02d", i);
    return buf;
  }

  const uint8_t* Data() const { return bytes_.data(); }
  uint8_t Length() const { return length_; }
  uint8_t Count() const { return count_; }
  // Overwrites item i's length byte (to step outside the limits).
  void SetLengthByte(int i, uint8_t value) { bytes_[(length_ + 1u) * (i - 1)] = value; }

  void Run() const { RunPickList(Data(), length_, count_); }

 private:
  uint8_t length_;
  uint8_t count_;
  std::vector<uint8_t> bytes_;
};

// A fresh run state over items, laid out from the current settings.
inline PickRunState LaidOut(const Items& items) {
  PickRunState run{};
  run.Items = items.Data();
  run.ItemLength = items.Length();
  run.Count = items.Count();
  ResetRun(run);
  ComputeLayout(run);
  return run;
}

// A 25-row screen in segment `segment` without the retrace wait, filled with
// dots, and the list's defaults for that display with no title.
struct Screen {
  explicit Screen(uint16_t segment = kColour) : segment(segment) {
    VideoSegment = WriteSegment = segment;
    WriteOffset = 0;
    SnowCheck = false;
    ScreenRows = 25;
    InitPickList();
    PickSettings.Title.Clear();
    pc.FillVideo(segment, kBackground);
  }
  uint8_t Ch(int column, int row) const { return pc.CharAt(segment, column, row); }
  uint8_t Attr(int column, int row) const { return pc.AttrAt(segment, column, row); }
  std::string Text(int column, int row, int count) const {
    return pc.Text(segment, column, row, count);
  }
  // Video stores among calls number [from, to).
  std::vector<testpc::Call> StoresSince(size_t from, size_t to = SIZE_MAX) const {
    std::vector<testpc::Call> out;
    for (size_t i = from; i < pc.Calls().size() && i < to; ++i)
      if (pc.Calls()[i].kind == testpc::CallKind::StoreVideoWord) out.push_back(pc.Calls()[i]);
    return out;
  }

  uint16_t segment;
  testpc::TestPc pc;
};

inline int ColumnOf(const testpc::Call& store) { return store.offset % 160 / 2 + 1; }
inline int RowOf(const testpc::Call& store) { return store.offset / 160 + 1; }

}  // namespace tests
