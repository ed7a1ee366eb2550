// A scripted BIOS keyboard for the test PC: answers int 16h functions 00h
// (read a keystroke, waits) and 01h (is a keystroke waiting; ZF set when not)
// from a queue of keystrokes, and can press Ctrl-Break as the BIOS reports it.
//
//   ScriptedKeyboard kb(testpc);
//   kb.Type({13, 32});   // Enter, Space
//   kb.Extended(80);     // Down: 0, then scan code 80
//   kb.Wait(5);          // the next key arrives after five polls found nothing
//   kb.Type({27});
//
// A read of an empty queue would wait forever on a PC; here it throws
// KeyboardEmpty. So do more than idle_poll_limit polls in a row that find
// nothing, so that a loop waiting for a key that never comes fails fast.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>

#include "platform/testpc/test_pc.h"

namespace tests {

struct KeyboardEmpty {};

class ScriptedKeyboard {
 public:
  explicit ScriptedKeyboard(testpc::TestPc& pc, size_t idle_poll_limit = 100000)
      : pc_(pc), idle_poll_limit_(idle_poll_limit) {
    pc_.Answer(0x16, 0x00, [this](pc::Registers& r) { Read(r); });
    pc_.Answer(0x16, 0x01, [this](pc::Registers& r) { Poll(r); });
  }
  ScriptedKeyboard(const ScriptedKeyboard&) = delete;
  ScriptedKeyboard& operator=(const ScriptedKeyboard&) = delete;

  // Keystrokes with these characters (scan code 0).
  void Type(std::initializer_list<uint8_t> chars) {
    for (uint8_t c : chars) Key(c, 0);
  }
  // An extended keystroke: character 0 with this scan code.
  void Extended(uint8_t scan) { Key(0, scan); }
  void Key(uint8_t ch, uint8_t scan) {
    keys_.push_back({ch, scan, wait_});
    wait_ = 0;
  }
  // The next keystroke queued is seen only after this many key-available
  // polls have found nothing (a read waits for it and gets it).
  void Wait(size_t polls) { wait_ = polls; }
  // Ctrl-Break: the BIOS sets bit 7 of 0040:0071 and puts a 0000 keystroke in
  // the buffer.
  void CtrlBreak() {
    pc_.SetLowWord(0x0470, 0x8000);
    Key(0, 0);
  }

  size_t Pending() const { return keys_.size(); }
  size_t Polls() const { return polls_; }  // int 16h 01h so far
  size_t Reads() const { return reads_; }  // int 16h 00h so far

 private:
  struct Stroke {
    uint8_t ch, scan;
    size_t wait;
  };

  static uint16_t Word(const Stroke& k) { return static_cast<uint16_t>(k.scan << 8 | k.ch); }

  void Read(pc::Registers& r) {
    ++reads_;
    if (keys_.empty()) throw KeyboardEmpty{};
    r.ax = Word(keys_.front());
    keys_.pop_front();
    idle_polls_ = 0;
  }

  void Poll(pc::Registers& r) {
    ++polls_;
    if (keys_.empty() || keys_.front().wait > 0) {
      if (!keys_.empty()) --keys_.front().wait;
      r.zero = true;
      if (++idle_polls_ > idle_poll_limit_) throw KeyboardEmpty{};
      return;
    }
    r.zero = false;
    r.ax = Word(keys_.front());
  }

  testpc::TestPc& pc_;
  size_t idle_poll_limit_;
  std::deque<Stroke> keys_;
  size_t wait_ = 0;
  size_t polls_ = 0, reads_ = 0, idle_polls_ = 0;
};

}  // namespace tests
