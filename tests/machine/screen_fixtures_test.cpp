// The screens in tests/fixtures (*_screen.txt), which the end-to-end, DOS and
// wine tests hold the programs to, as the programs draw them: each program
// runs on the virtual PC with its keys, on a colour and on a monochrome
// adapter, and the video memory it shows when it waits for the next key is
// written down in the fixtures' form. Any difference fails here first. A
// deliberate change is recorded afresh by running the test with
// VPC_SCREEN_RECORD=tests/fixtures (from the source folder;
// --gtest_filter='ScreenFixtures.*').
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/menu_main.h"
#include "platform/machine/cp437.h"
#include "platform/machine/virtual_pc.h"
#include "platform/posix/lpt1/posix_lpt1.h"
#include "printer_table.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace vpc {
namespace {

constexpr int kRows = 25, kCols = 80;

// The letters the fixtures write a cell's colours with: its attribute byte
// on a colour display and on a monochrome one. A cell whose pair is not
// here cannot be written down, and fails the recording.
struct Letter {
  char letter;
  uint8_t colour, mono;
};
constexpr Letter kLetters[] = {
    {'.', 0x07, 0x07}, {'f', 0x17, 0x0F}, {'i', 0x17, 0x07}, {'h', 0x4F, 0x0F}};
constexpr const char* kForm =
    "# The screen of 80 x 25 cells, row 1 first. Each row is two lines between\n"
    "# bars: its characters (code page 437 shown as Unicode: 179 is │, 24 ↑,\n"
    "# 25 ↓, 251 √), then one letter per cell for its colours. What each letter\n"
    "# is on a colour display (video memory at B800h) and on a monochrome one\n"
    "# (B000h), as attribute bytes in hexadecimal:\n";
constexpr const char* kLettersSay =
    "# . the console's colours (the screen cleared at start-up), f the frame, its\n"
    "# title and the scroll indicators, i the item rows, h the highlighted row.\n";

struct Waiting {};  // the program waits for a key the script does not have
struct Ended {};    // it ended before

// A host that types its keys, keeps the last frame shown, and stops the
// run (by throwing) where the program would wait for more.
class FixtureHost : public Host {
 public:
  explicit FixtureHost(std::vector<KeyEvent> keys) : keys_(std::move(keys)) {}

  void Show(const Frame& frame, bool) override {
    cells.assign(frame.cells, frame.cells + frame.rows * kCols);
  }
  int Rows() const override { return kRows; }
  int Cols() const override { return kCols; }
  HostEvents Wait(int timeout_ms, KeyInput& input) override {
    while (next_ < keys_.size() && input.Room() > 0) input.OnKey(keys_[next_++]);
    if (timeout_ms != 0 && next_ == keys_.size() && input.Queued() == 0) throw Waiting{};
    now_ += timeout_ms > 0 ? timeout_ms : 0;
    return {};
  }
  void DropInput() override {}
  void KeyboardAsked() override {}
  void WatchBreaks(bool) override {}
  int64_t NowMs() override { return ++now_; }
  HostText Text() const override { return {TextForm{true}, {}, "terminal"}; }
  [[noreturn]] void End(uint8_t, const std::string&, const std::vector<std::string>&) override {
    throw Ended{};
  }

  std::vector<uint16_t> cells;

 private:
  std::vector<KeyEvent> keys_;
  size_t next_ = 0;
  int64_t now_ = 0;
};

// The video memory `catalogue`'s program shows once it has taken `keys`
// and waits for the next, on `adapter`; empty when it ended instead. In a
// child process: the system's globals start afresh for every run.
std::vector<uint16_t> ShownAfter(const CommandCatalogue& catalogue,
                                 const std::vector<KeyEvent>& keys, Adapter adapter) {
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    setenv("LPT1", "/dev/null", 1);
    Settings settings;
    settings.adapter = adapter;
    settings.adapter_chosen = true;
    FixtureHost host(keys);
    PosixLpt1 lpt1(settings.lpt1_timeout_s, [] { return -1; });
    VirtualPc machine(settings, false, host, lpt1);
    pc::SetPc(machine);
    try {
      RunMenuProgram(catalogue);
    } catch (const Waiting&) {
      const size_t bytes = host.cells.size() * sizeof(uint16_t);
      _exit(write(out[1], host.cells.data(), bytes) == static_cast<ssize_t>(bytes) ? 0 : 1);
    } catch (const Ended&) {
    }
    _exit(1);
  }
  close(out[1]);
  std::vector<uint16_t> cells(kRows * kCols);
  size_t got = 0;
  const size_t want = cells.size() * sizeof(uint16_t);
  for (ssize_t n; got < want && (n = read(out[0], reinterpret_cast<char*>(cells.data()) + got,
                                          want - got)) > 0;) {
    got += static_cast<size_t>(n);
  }
  close(out[0]);
  tests::WaitForExit(child, tests::kWaitMs);
  if (got != want) cells.clear();
  return cells;
}

void PutUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Hex(uint8_t b) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", b);
  return text;
}

// The fixture's text for the two screens, or "" with `why` said.
std::string Written(const std::string& what, const std::vector<uint16_t>& colour,
                    const std::vector<uint16_t>& mono, std::string& why) {
  std::string text = what + kForm + "colour";
  for (const Letter& l : kLetters) text += std::string(" ") + l.letter + " " + Hex(l.colour);
  text += "\nmono  ";
  for (const Letter& l : kLetters) text += std::string(" ") + l.letter + " " + Hex(l.mono);
  text += std::string("\n") + kLettersSay;
  for (int r = 0; r < kRows; ++r) {
    std::string glyphs = "|", letters = "|";
    for (int c = 0; c < kCols; ++c) {
      const uint16_t on_colour = colour[r * kCols + c], on_mono = mono[r * kCols + c];
      const auto ch = static_cast<uint8_t>(on_colour);
      if (ch != static_cast<uint8_t>(on_mono)) {
        why = "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) +
              ": another character on the monochrome adapter";
        return "";
      }
      PutUtf8(glyphs, kCp437ToUnicode[ch]);
      const auto colour_attr = static_cast<uint8_t>(on_colour >> 8);
      const auto mono_attr = static_cast<uint8_t>(on_mono >> 8);
      char letter = 0;
      for (const Letter& l : kLetters) {
        if (l.colour == colour_attr && l.mono == mono_attr) letter = l.letter;
      }
      if (letter == 0) {
        why = "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + ": colours " +
              Hex(colour_attr) + "/" + Hex(mono_attr) + ", which no letter names";
        return "";
      }
      letters += letter;
    }
    text += glyphs + "|\n" + letters + "|\n";
  }
  return text;
}

struct ScreenCase {
  std::string file;
  std::string what;  // the comment lines that say what the screen is
  const CommandCatalogue* catalogue;
  std::vector<KeyEvent> keys;
};

std::string FirstLabel(const CommandCatalogue& catalogue) {
  const ShortText<40> label = EntryLabel(catalogue, 1);
  std::string text;
  for (uint8_t i = 0; i < label.Length(); ++i) text += static_cast<char>(label[i]);
  return text;
}

KeyEvent Down() { return KeyEvent{Key::kDown, 0, 0}; }
KeyEvent Space() { return KeyEvent{Key::kChar, 0, U' '}; }

std::vector<ScreenCase> Cases() {
  std::vector<ScreenCase> cases;
  // Each printer's first screen.
#define PRINTER_ROW(program, model, stem, dos, catalogue)                                       \
  cases.push_back({std::string(stem) + "_first_screen.txt",                                     \
                   std::string("# ") + program + " as it first waits for a key: the list of " + \
                       std::to_string(catalogue.Count) + " entries on its first page, \"" +     \
                       FirstLabel(catalogue) + "\"\n# highlighted, nothing tagged.\n",          \
                   &catalogue,                                                                  \
                   {}});
  PRINTERMENU_PRINTER_ROWS
#undef PRINTER_ROW
  // The list scrolled, an entry tagged, the bar further down.
  std::vector<KeyEvent> keys(24, Down());
  keys.push_back(Space());
  keys.insert(keys.end(), 4, Down());
  cases.push_back({"p2200_overview_screen.txt",
                   "# p2200menu after Down x24, Space, Down x4, as it waits for the Enter that "
                   "ends the list:\n# entries 10 to 29 shown, \"Italics On\" (25) tagged, "
                   "\"Double Wide On\" (29) highlighted.\n",
                   &P2200xeCatalogue, keys});
  return cases;
}

TEST(ScreenFixtures, AreTheScreensTheProgramsDraw) {
  const char* record = std::getenv("VPC_SCREEN_RECORD");
  for (const ScreenCase& c : Cases()) {
    SCOPED_TRACE(c.file);
    const std::vector<uint16_t> colour = ShownAfter(*c.catalogue, c.keys, Adapter::kVga);
    const std::vector<uint16_t> mono = ShownAfter(*c.catalogue, c.keys, Adapter::kMono);
    ASSERT_FALSE(colour.empty()) << "no key was waited for (colour)";
    ASSERT_FALSE(mono.empty()) << "no key was waited for (monochrome)";
    std::string why;
    const std::string text = Written(c.what, colour, mono, why);
    ASSERT_FALSE(text.empty()) << why;
    if (record != nullptr) {
      std::ofstream(std::string(record) + "/" + c.file, std::ios::binary) << text;
      continue;
    }
    EXPECT_EQ(tests::ReadFile(std::string(FIXTURES) + "/" + c.file), text)
        << "record it afresh with VPC_SCREEN_RECORD=tests/fixtures if the change is meant";
  }
}

}  // namespace
}  // namespace vpc
