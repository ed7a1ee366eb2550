/*
 * Drives VideoBios as a DOS program would: through INT 10h calls with registers set, word stores
 * into video memory, and reads of the status port. Results are read back from the returned
 * registers or from accessors such as Cell, so a store can be checked through a BIOS call and the
 * other way round. Each test builds its own adapter, since cells, cursor, mode and the changed
 * flag persist between calls on one object.
 */
#include "platform/machine/video_bios.h"

#include <gtest/gtest.h>

#include "tests/support/test_case.h"

namespace vpc {
namespace {

// Registers are new for each call, so whatever carries over between calls is held in the VideoBios
// itself.
pc::Registers Call(VideoBios& bios, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0,
                   uint16_t dx = 0) {
  pc::Registers r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  bios.Interrupt10(r);
  return r;
}

// What each adapter's BIOS answers to the questions a program asks at
// start-up, with the registers as the program sets them.
struct AdapterAnswers {
  const char* name;
  Adapter adapter;
  uint8_t mode;        // 0Fh: AL
  uint8_t state_size;  // 1C00h, CX=7: AL
  uint8_t addressing;  // 1200h, BL=32h: AL
  // CX goes in as FFFFh, so FFFFh in the table means the adapter left it alone.
  uint16_t info_cx;    // 12h, BL=10h, CX=FFFFh: CX
  // Likewise DL goes in as 0: 24 is the last row of 25, and 0 means no answer.
  uint8_t font_dl;     // 1130h, DL=0: DL
  uint16_t segment;
};

class AdapterTable : public testing::TestWithParam<AdapterAnswers> {};

TEST_P(AdapterTable, AnswersAsThatAdaptersBios) {
  const AdapterAnswers& want = GetParam();
  VideoBios bios(want.adapter, 25, true);

  pc::Registers r = Call(bios, 0x0F00);
  EXPECT_EQ(r.Al(), want.mode);
  // 0Fh also gives the columns in AH and the active page in BH.
  EXPECT_EQ(r.Ah(), 80);
  EXPECT_EQ(r.Bh(), 0);
  EXPECT_EQ(Call(bios, 0x1C00, 0, 0x0007).Al(), want.state_size);
  EXPECT_EQ(Call(bios, 0x1200, 0x0032).Al(), want.addressing);
  EXPECT_EQ(Call(bios, 0x1200, 0x0010, 0xFFFF).cx, want.info_cx);
  EXPECT_EQ(Call(bios, 0x1130, 0, 0, 0).Dl(), want.font_dl);
  EXPECT_EQ(bios.Segment(), want.segment);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, AdapterTable,
    testing::Values(AdapterAnswers{"Vga", Adapter::kVga, 3, 0x1C, 0x12, 0x0009, 24, 0xB800},
                    AdapterAnswers{"Ega", Adapter::kEga, 3, 0x00, 0x00, 0x0009, 24, 0xB800},
                    AdapterAnswers{"Cga", Adapter::kCga, 3, 0x00, 0x00, 0xFFFF, 0, 0xB800},
                    AdapterAnswers{"Mono", Adapter::kMono, 7, 0x00, 0x00, 0xFFFF, 0, 0xB000}),
    tests::CaseName());

TEST(VideoBios, FontInformationGivesTheLastRowOfTallerScreens) {
  for (int rows : {25, 43, 50}) {
    VideoBios bios(Adapter::kVga, rows, true);
    pc::Registers r = Call(bios, 0x1130);
    EXPECT_EQ(r.Dl(), rows - 1);
    // CX is the character height: 25 rows of 16 lines and 50 rows of 8 both make 400 lines.
    EXPECT_EQ(r.cx, rows == 25 ? 16 : 8);
  }
}

TEST(VideoBios, StartsBlankWithTheCursorHomeAndVisible) {
  VideoBios bios(Adapter::kVga, 25, true);
  // The character is in the low byte and the attribute in the high one: 0720h is a space in
  // attribute 07h.
  EXPECT_EQ(Call(bios, 0x0800).ax, 0x0720);
  EXPECT_EQ(bios.Cell(24, 79), 0x0720);
  EXPECT_EQ(bios.CursorRow(), 0);
  EXPECT_EQ(bios.CursorCol(), 0);
  EXPECT_TRUE(bios.CursorVisible());
}

TEST(VideoBios, CursorShapes) {
  struct Case {
    uint16_t cx;
    bool visible;
  } cases[] = {{0x0607, true}, {0x0C0D, true}, {0x0E00, false}, {0x2607, false}, {0x0707, true}};
  // CH holds the start line and CL the end. 0E00h starts at 14, past its end at 0, and 2607h has
  // bit 5 of CH set, so both hide the cursor; 0707h is a single line and shows.
  for (const Case& c : cases) {
    VideoBios bios(Adapter::kVga, 25, true);
    Call(bios, 0x0100, 0, c.cx);
    EXPECT_EQ(bios.CursorVisible(), c.visible) << std::hex << c.cx;
    // The shape reads back as it was set, even when it hides the cursor.
    EXPECT_EQ(Call(bios, 0x0300).cx, c.cx);
  }
}

TEST(VideoBios, CursorPositionAndReadAtCursor) {
  VideoBios bios(Adapter::kVga, 25, true);
  // Two bytes a cell: row 3, column 10 is at offset 500, and DX=030Ah below names the same cell.
  bios.Store(0xB800, (3 * 80 + 10) * 2, 0x1E41);
  Call(bios, 0x0200, 0, 0, 0x030A);
  EXPECT_EQ(Call(bios, 0x0300).dx, 0x030A);
  EXPECT_EQ(Call(bios, 0x0800).ax, 0x1E41);
}

TEST(VideoBios, ScrollUpClearsAndMovesAWindow) {
  VideoBios bios(Adapter::kVga, 25, true);
  for (int row = 0; row < 5; ++row)
    bios.Store(0xB800, static_cast<uint16_t>(row * 160 + 2), 0x0730 + row);
  // Window rows 1..3, columns 1..1: up one line, fill attribute 1Fh.
  Call(bios, 0x0601, 0x1F00, 0x0101, 0x0301);
  EXPECT_EQ(bios.Cell(0, 1), 0x0730);
  // Rows 1 and 2 take the words of the rows below them, row 3 becomes a space in the fill
  // attribute, and rows 0 and 4 lie outside the window.
  EXPECT_EQ(bios.Cell(1, 1), 0x0732);
  EXPECT_EQ(bios.Cell(2, 1), 0x0733);
  EXPECT_EQ(bios.Cell(3, 1), 0x1F20);
  EXPECT_EQ(bios.Cell(4, 1), 0x0734);
  // AL=0 clears the whole window; rows past the screen are clipped.
  Call(bios, 0x0600, 0x4E00, 0x0000, 0xFF4F);
  EXPECT_EQ(bios.Cell(0, 0), 0x4E20);
  EXPECT_EQ(bios.Cell(24, 79), 0x4E20);
}

TEST(VideoBios, ScrollDownMovesRowsDown) {
  VideoBios bios(Adapter::kVga, 25, true);
  for (int row = 0; row < 3; ++row)
    bios.Store(0xB800, static_cast<uint16_t>(row * 160), 0x0741 + row);
  // The window is rows 0 to 2 of column 0: 'A' and 'B' move down a row and 'C' drops out.
  Call(bios, 0x0701, 0x0700, 0x0000, 0x0200);
  EXPECT_EQ(bios.Cell(0, 0), 0x0720);
  EXPECT_EQ(bios.Cell(1, 0), 0x0741);
  EXPECT_EQ(bios.Cell(2, 0), 0x0742);
}

TEST(VideoBios, SetModeClearsUnlessAskedNotTo) {
  VideoBios bios(Adapter::kVga, 25, true);
  bios.Store(0xB800, 0, 0x1F41);
  Call(bios, 0x0083);  // bit 7: keep memory
  EXPECT_EQ(bios.Cell(0, 0), 0x1F41);
  // Hidden first, so that the check below shows the mode set bringing the cursor back.
  Call(bios, 0x0100, 0, 0x0E00);
  Call(bios, 0x0003);
  EXPECT_EQ(bios.Cell(0, 0), 0x0720);
  EXPECT_TRUE(bios.CursorVisible());
  Call(bios, 0x0007);  // not a mode this adapter has
  EXPECT_EQ(bios.Mode(), 3);
}

TEST(VideoBios, StoresLandOnlyInTheAdaptersSegment) {
  VideoBios mono(Adapter::kMono, 25, true);
  // Clears any change left from construction, so the next check reflects only the store to the
  // wrong segment.
  mono.TakeChanged();
  mono.Store(0xB800, 0, 0x0741);
  EXPECT_EQ(mono.Cell(0, 0), 0x0720);
  EXPECT_FALSE(mono.TakeChanged());
  mono.Store(0xB000, 0, 0x0741);
  EXPECT_EQ(mono.Cell(0, 0), 0x0741);
  EXPECT_TRUE(mono.TakeChanged());
  // The same word again changes nothing on the screen.
  mono.Store(0xB000, 0, 0x0741);
  EXPECT_FALSE(mono.TakeChanged());
}

TEST(VideoBios, AStoreAtAnOddOffsetStraddlesTwoCells) {
  VideoBios bios(Adapter::kVga, 25, true);
  // Offset 1 is the attribute of cell 0, which takes the low byte 42h; the high byte 41h becomes
  // the character of cell 1.
  bios.Store(0xB800, 1, 0x4142);
  EXPECT_EQ(bios.Cell(0, 0), 0x4220);
  EXPECT_EQ(bios.Cell(0, 1), 0x0741);
}

// The wait before a store on a CGA: let a blanking interval under way pass
// (bit 0 set), then wait for the next one to begin, unless a vertical
// retrace (bit 3) is seen. It must always end.
int StatusReadsUntilStore(VideoBios& bios) {
  int reads = 0;
  for (;;) {
    uint8_t s = bios.ReadStatus();
    ++reads;
    if (s & 0x08) return reads;
    if (s & 0x01) continue;
    while (!(bios.ReadStatus() & 0x01)) ++reads;
    // The read that ended the loop above was not counted in it.
    return reads + 1;
  }
}

TEST(VideoBios, CgaStatusPortLetsEveryRetraceWaitEnd) {
  VideoBios bios(Adapter::kCga, 25, true);
  bool seen_retrace = false, seen_enabled = false;
  for (int i = 0; i < 64; ++i) {
    uint8_t s = bios.ReadStatus();
    seen_retrace |= (s & 0x08) != 0;
    seen_enabled |= (s & 0x01) == 0;
  }
  EXPECT_TRUE(seen_retrace);
  EXPECT_TRUE(seen_enabled);
  // 2000 cells are a full 80x25 screen, so the wait is tried from many points in the status
  // sequence.
  for (int cell = 0; cell < 2000; ++cell) ASSERT_LT(StatusReadsUntilStore(bios), 16);
}

TEST(VideoBios, MonoStatusPortReadsAllOnes) {
  VideoBios bios(Adapter::kMono, 25, true);
  // Bit 3 is among those set, so the wait above would end at its first read.
  EXPECT_EQ(bios.ReadStatus(), 0xFF);
}

TEST(VideoBios, BlinkToggleOnlyOnEgaAndBetter) {
  VideoBios vga(Adapter::kVga, 25, true);
  // BL=0 asks for blinking off; the CGA ignores the call and keeps blinking.
  Call(vga, 0x1003, 0x0000);
  EXPECT_FALSE(vga.Blink());
  VideoBios cga(Adapter::kCga, 25, true);
  Call(cga, 0x1003, 0x0000);
  EXPECT_TRUE(cga.Blink());
}

}  // namespace
}  // namespace vpc
