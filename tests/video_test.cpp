/*
 * Checks display detection, the attribute byte and text output against a TestPc, which plays
 * scripted BIOS and port answers and logs each service used. A test creates the TestPc, scripts
 * its answers, calls the code, then reads the log and the video words. VideoSegment, WriteSegment,
 * WriteOffset and SnowCheck are globals that outlive a test: DetectDisplay sets them itself, and
 * the WriteAt tests set them through Direct before writing.
 */
#include "textui/video.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/testpc/test_pc.h"
#include "tests/support/test_case.h"

namespace {

using testpc::Call;
using testpc::CallKind;
using testpc::TestPc;

// What a video BIOS answers to the mode query and the three adapter queries.
struct Adapter {
  const char* name;
  uint8_t mode;
  bool state_size;    // 1Ch answered
  bool addressing;    // 12h BL=32h answered
  bool adapter_info;  // 12h BL=10h answered
  // From here on the fields are expected results; those above script the BIOS.
  uint16_t segment;
  bool snow;
  size_t video_calls;  // int 10h calls DetectDisplay makes
};

// The handlers capture the adapter by value, so they do not depend on the caller's object. A query
// the adapter does not answer leaves the registers as they came in.
void Script(TestPc& pc, const Adapter& a) {
  // The mode goes in AL under a fixed AH: mode 7 answers 0x5007.
  pc.Answer(0x10, 0x0F, [a](pc::Registers& r) { r.ax = static_cast<uint16_t>(0x5000 | a.mode); });
  pc.Answer(0x10, 0x1C, [a](pc::Registers& r) {
    if (a.state_size) r.SetAl(0x1C);
  });
  // Both adapter queries are function 12h, so one handler tells them apart by BL. The first
  // answers through AL, the second through BX and CX with AX untouched.
  pc.Answer(0x10, 0x12, [a](pc::Registers& r) {
    if (r.Bl() == 0x32 && a.addressing) r.SetAl(0x12);
    if (r.Bl() == 0x10 && a.adapter_info) {
      r.bx = 0x0003;
      r.cx = 0x0009;
    }
  });
}

class DetectDisplayTest : public testing::TestWithParam<Adapter> {};

TEST_P(DetectDisplayTest, FirstPositiveAnswerDecides) {
  const Adapter& a = GetParam();
  TestPc pc;
  Script(pc, a);
  // Not zero, so that the check below can see DetectDisplay clear it.
  WriteOffset = 0x1234;
  DetectDisplay();
  EXPECT_EQ(VideoSegment, a.segment);
  EXPECT_EQ(SnowCheck, a.snow);
  EXPECT_EQ(WriteSegment, VideoSegment);
  EXPECT_EQ(WriteOffset, 0);
  std::vector<Call> calls = pc.Interrupts(0x10);
  // Must stop the test on a mismatch, since calls[0] is read next.
  ASSERT_EQ(calls.size(), a.video_calls);
  EXPECT_EQ(calls[0].in.ax, 0x0F00);
  EXPECT_EQ(pc.Calls().size(), a.video_calls) << "no port, memory or other service is used";
}

// Each row stops one query later than the one before, up to four calls. Mono has every answer
// available and still makes one call, so mode 7 alone decides. Ega and Cga both take four calls
// and differ in the last answer, which turns the snow check off or on.
INSTANTIATE_TEST_SUITE_P(
    Adapters, DetectDisplayTest,
    testing::Values(Adapter{"Mono", 7, true, true, true, 0xB000, false, 1},
                    Adapter{"Vga", 3, true, true, true, 0xB800, false, 2},
                    Adapter{"AddressingOnly", 3, false, true, true, 0xB800, false, 3},
                    Adapter{"Ega", 3, false, false, true, 0xB800, false, 4},
                    Adapter{"Cga", 3, false, false, false, 0xB800, true, 4},
                    Adapter{"CgaGraphics", 4, false, false, false, 0xB800, true, 4}),
    tests::CaseName());

void ExpectSameRegisters(const pc::Registers& got, const pc::Registers& want, const char* step) {
  EXPECT_EQ(got.ax, want.ax) << step;
  EXPECT_EQ(got.bx, want.bx) << step;
  EXPECT_EQ(got.cx, want.cx) << step;
  EXPECT_EQ(got.dx, want.dx) << step;
  EXPECT_EQ(got.si, want.si) << step;
  EXPECT_EQ(got.di, want.di) << step;
}

TEST(DetectDisplay, AdapterQueriesCarryTheRegistersOverFromCallToCall) {
  TestPc pc;
  pc.Answer(0x10, 0x0F, [](pc::Registers& r) { r.ax = 0x5003; });
  // A BIOS that answers no query but leaves traces in every register.
  pc.Answer(0x10, 0x1C, [](pc::Registers& r) {
    // AL is 0x77, not 0x1C, so this does not count as an answer; likewise the 0x55 in AL below is
    // not 0x12.
    r.ax = 0x1C77;
    r.bx = 0xAB01;
    r.cx = 0x0102;
    r.dx = 0x0304;
    r.si = 0x0506;
    r.di = 0x0708;
  });
  pc.Answer(0x10, 0x12, [](pc::Registers& r) {
    if (r.Bl() == 0x32) {
      r.ax = 0x1255;
      r.bx = 0xCD32;
      r.dx = 0x0A0B;
    }
  });
  DetectDisplay();
  std::vector<Call> calls = pc.Interrupts(0x10);
  ASSERT_EQ(calls.size(), 4u);

  EXPECT_EQ(calls[1].in.ax, 0x1C00);
  EXPECT_EQ(calls[1].in.cx, 0x0007);

  // The expected input is the previous call's output with the query's own registers replaced. All
  // of AX is new here, but of BX just BL: 0xAB01 becomes 0xAB32, and CX, DX, SI and DI pass
  // through.
  pc::Registers step2 = calls[1].out;
  step2.ax = 0x1200;
  step2.SetBl(0x32);
  ExpectSameRegisters(calls[2].in, step2, "step 2");

  pc::Registers step3 = calls[2].out;
  // Here AH alone is set, so the 0x55 left in AL goes along and AX is 0x1255; BX becomes 0xCD10.
  step3.SetAh(0x12);
  step3.SetBl(0x10);
  step3.cx = 0xFFFF;
  ExpectSameRegisters(calls[3].in, step3, "step 3");
  EXPECT_EQ(calls[3].in.Al(), 0x55);
  // No query was answered, which leaves the snow check on.
  EXPECT_TRUE(SnowCheck);
}

TEST(MakeAttr, BackgroundShiftedIntoTheHighNibbleAndOredWithForeground) {
  // The foreground is not masked: 143 is 0x8F, and with background 1 gives 0x9F. The background
  // loses its upper bits in the byte: 17 shifted is 0x110, and with foreground 3 leaves 0x13.
  struct Case {
    uint8_t fore, back, attr;
  } cases[] = {{7, 1, 0x17},  {15, 0, 0x0F},  {3, 17, 0x13},
               {16, 1, 0x10}, {143, 1, 0x9F}, {0, 15, 0xF0}};
  for (const Case& c : cases)
    EXPECT_EQ(MakeAttr(c.fore, c.back), c.attr) << int(c.fore) << "," << int(c.back);
}

// A screen without the retrace wait in the given segment.
void Direct(uint16_t segment) {
  // Sets all four globals, so nothing carries over from an earlier test; tests of the retrace wait
  // turn SnowCheck on afterwards.
  VideoSegment = WriteSegment = segment;
  WriteOffset = 0;
  SnowCheck = false;
}

TEST(WriteAt, StoresOneWordPerCellAttributeHighCharacterLow) {
  TestPc pc;
  Direct(0xB000);
  // Room for 80 characters but two in use: the two stores show that the length counts, not the
  // capacity.
  ShortText<80> ab = "AB";
  WriteAt(1, 1, 0x1E, ab);
  ASSERT_EQ(pc.VideoStores(), 2u);
  EXPECT_EQ(pc.VideoWord(0xB000, 0), 0x1E41);
  EXPECT_EQ(pc.VideoWord(0xB000, 2), 0x1E42);
  for (const Call& c : pc.Calls()) EXPECT_EQ(c.segment, 0xB000);
  EXPECT_EQ(pc.Count(CallKind::InPort), 0u);
  EXPECT_EQ(pc.Count(CallKind::DisableInterrupts), 0u);
}

TEST(WriteAt, CellOffsetsFollowRowsOf160BytesAndRunOnIntoTheNextRow) {
  struct Case {
    uint8_t column, row;
    uint16_t write_offset;
    // WriteOffset + (row - 1) * 160 + (column - 1) * 2 for the first cell, then 2 more per
    // character. Column 5 of row 3 is 320 + 8 = 328.
    std::vector<uint16_t> offsets;
  } cases[] = {
      {1, 2, 0, {160, 162}},
      {5, 3, 0, {328, 330}},
      {80, 1, 0, {158, 160}},  // last cell of row 1, then column 1 of row 2
      {1, 1, 0x1000, {0x1000, 0x1002}},
  };
  for (const Case& c : cases) {
    // A fresh machine per case, so the log holds this case's stores alone.
    TestPc pc;
    Direct(0xB800);
    WriteOffset = c.write_offset;
    WriteAt(c.column, c.row, 0x07, ShortText<2>("xy"));
    std::vector<uint16_t> got;
    for (const Call& call : pc.Calls()) got.push_back(call.offset);
    EXPECT_EQ(got, c.offsets) << int(c.column) << "," << int(c.row);
  }
  // The last case leaves 0x1000 in the global.
  WriteOffset = 0;
}

TEST(WriteAt, EmptyTextStoresNothingAndReadsNoPort) {
  TestPc pc;
  Direct(0xB800);
  // With the wait on, any pass through the character loop would show up as a port read.
  SnowCheck = true;
  WriteAt(1, 1, 0x07, ShortText<1>());
  EXPECT_TRUE(pc.Calls().empty());
}

// Bit 0 of the status is blanking, bit 3 vertical retrace. A first wait runs until bit 0 is clear
// or bit 3 is set; bit 3 allows the store at once, otherwise a second wait runs until bit 0 is
// set. For 0x01, 0x00, 0x00, 0x01 the first wait takes two reads and the second two.
TEST(WriteAt, RetraceWaitReadsTheStatusPortUntilItMayStore) {
  struct Case {
    const char* why;
    std::vector<uint8_t> status;
    size_t reads;
  } cases[] = {
      {"vertical retrace: store at once", {0x08}, 1},
      {"vertical retrace during blanking: store at once", {0x09}, 1},
      {"blanking under way, then a vertical retrace", {0x01, 0x01, 0x08}, 3},
      {"blanking let pass, display on, then blanking begins", {0x01, 0x00, 0x00, 0x01}, 4},
      {"display on: wait for blanking", {0x00, 0x01}, 2},
      {"while waiting for blanking bit 3 is not looked at", {0x00, 0x08, 0x00, 0x09}, 4},
  };
  for (const Case& c : cases) {
    TestPc pc;
    Direct(0xB800);
    SnowCheck = true;
    pc.ScriptPort(0x3DA, c.status);
    WriteAt(3, 1, 0x70, ShortText<1>("Q"));
    const std::vector<Call>& calls = pc.Calls();
    // The three besides the reads are disabling interrupts, the store and enabling them again.
    ASSERT_EQ(calls.size(), c.reads + 3) << c.why;
    EXPECT_EQ(calls.front().kind, CallKind::DisableInterrupts) << c.why;
    for (size_t i = 1; i <= c.reads; ++i) {
      EXPECT_EQ(calls[i].kind, CallKind::InPort) << c.why;
      EXPECT_EQ(calls[i].offset, 0x3DA) << c.why;
    }
    EXPECT_EQ(calls[c.reads + 1].kind, CallKind::StoreVideoWord) << c.why;
    EXPECT_EQ(calls.back().kind, CallKind::EnableInterrupts) << c.why;
    EXPECT_EQ(pc.VideoWord(0xB800, 4), 0x7051) << c.why;
  }
}

TEST(WriteAt, RetraceWaitMasksInterruptsForOneCellAtATime) {
  TestPc pc;
  Direct(0xB800);
  SnowCheck = true;
  // Read by cell: 0x00, 0x01 for 'a'; 0x08 for 'b'; 0x01, 0x00, 0x01 for 'c'.
  pc.ScriptPort(0x3DA, {0x00, 0x01, 0x08, 0x01, 0x00, 0x01});
  WriteAt(1, 1, 0x07, ShortText<3>("abc"));
  EXPECT_FALSE(pc.InterruptsMasked());
  EXPECT_EQ(pc.VideoStores(), 3u);
  bool masked = false;
  for (const Call& c : pc.Calls()) {
    switch (c.kind) {
      case CallKind::DisableInterrupts:
        EXPECT_FALSE(masked) << "masked twice";
        masked = true;
        break;
      case CallKind::EnableInterrupts:
        EXPECT_TRUE(masked);
        // c refers into the log itself, so its distance from the start is its index, and one less
        // is the call before it.
        EXPECT_EQ(pc.Calls()[&c - pc.Calls().data() - 1].kind, CallKind::StoreVideoWord)
            << "enabled right after the store";
        masked = false;
        break;
      case CallKind::InPort:
      case CallKind::StoreVideoWord:
        EXPECT_TRUE(masked);
        break;
      default:
        ADD_FAILURE() << "unexpected service";
    }
  }
  EXPECT_EQ(pc.Count(CallKind::DisableInterrupts), 3u);
  EXPECT_EQ(pc.Count(CallKind::EnableInterrupts), 3u);
  EXPECT_EQ(pc.Text(0xB800, 1, 1, 3), "abc");
}

}  // namespace
