/*
 * Checks the row count taken from the console window and the cursor shapes sent to the BIOS. The
 * row test runs InitConsole before InitCursor; the shape tests need neither, and expect exactly
 * one interrupt from each operation.
 */
#include "textui/cursor.h"

#include <gtest/gtest.h>

#include "platform/testpc/test_pc.h"
#include "textui/console.h"
#include "textui/video.h"

namespace {

using testpc::Call;
using testpc::TestPc;

TEST(InitCursor, ScreenRowsIsTheConsoleWindowsBottomRowPlusOne) {
  struct Case {
    uint8_t font_last_row, rows;
  } cases[] = {{24, 25}, {42, 43}, {49, 50}, {0, 25}};  // 0: the BIOS reports none
  for (const Case& c : cases) {
    TestPc pc;
    pc.Answer(0x10, 0x0F, [](pc::Registers& r) { r.ax = 0x5003; });
    pc.Answer(0x10, 0x11, [c](pc::Registers& r) { r.SetDl(c.font_last_row); });
    InitConsole();
    InitCursor();
    EXPECT_EQ(ScreenRows, c.rows) << int(c.font_last_row);
  }
}

// The one int 10h call a cursor operation makes: AH=01h, CH start, CL end.
void ExpectShape(const TestPc& pc, uint8_t start, uint8_t end) {
  // Stops here when the count is wrong, before the first call is read from what may be an empty
  // list.
  ASSERT_EQ(pc.Calls().size(), 1u);
  const Call& c = pc.Calls()[0];
  EXPECT_EQ(c.number, 0x10);
  EXPECT_EQ(c.in.ax, 0x0100);
  EXPECT_EQ(c.in.Ch(), start);
  EXPECT_EQ(c.in.Cl(), end);
}

TEST(Cursor, NormalShapeDependsOnTheVideoSegmentAlone) {
  struct Case {
    uint16_t segment;
    uint8_t start, end;
  } cases[] = {{0xB000, 12, 13}, {0xB800, 6, 7}};
  for (const Case& c : cases) {
    TestPc pc;
    // Set directly, without InitCursor, so that no other BIOS call is recorded.
    VideoSegment = c.segment;
    NormalCursor();
    SCOPED_TRACE(c.segment);
    ExpectShape(pc, c.start, c.end);
  }
}

TEST(Cursor, HideSends14And0) {
  TestPc pc;
  HideCursor();
  ExpectShape(pc, 14, 0);
}

TEST(Cursor, ShapeGoesToTheBiosUnchanged) {
  TestPc pc;
  // Neither value is masked or clipped on the way, even FFh.
  SetCursorShape(0x20, 0xFF);
  ExpectShape(pc, 0x20, 0xFF);
}

}  // namespace
