/*
 * Checks how tagged catalogue entries reach LPT1 through DOS, against a scripted PC instead of a
 * real one. The fixture answers the int 21h calls the channel makes, and its handlers record what
 * was written to the printer and to the console. A test opens the channel, sets flags in tags_,
 * sends a catalogue and compares the recorded writes with the sequences built directly. The open
 * has to come first, because its failure is only kept in PendingIoError and surfaces at the first
 * sequence sent.
 */
#include "catalogues/printer_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testpc/test_pc.h"
#include "printer_catalogues.h"

namespace {

constexpr uint16_t kHandle = 5;

std::string Bytes(TextRef t) {
  // The explicit length keeps zero bytes, which some sequences here contain.
  return std::string(reinterpret_cast<const char*>(t.Chars()), t.Length());
}

// A PC whose DOS opens LPT1 as a character device and takes every write,
// unless a test scripts otherwise.
class PrinterChannelTest : public ::testing::Test {
 protected:
  PrinterChannelTest() {
    pc_.Answer(0x21, 0x3C, [](pc::Registers& r) { r.ax = kHandle; });
    // Bit 7 of the device information word marks a character device; a file would have it clear.
    pc_.Answer(0x21, 0x44, [](pc::Registers& r) { r.ax = r.dx = 0x80A0; });
    // The handler reads fail_write_ and write_error_ at the time of each call, so a test can set
    // them after construction. A refused write counts in write_calls_ but leaves nothing in
    // delivered_.
    pc_.Answer(0x21, 0x40, [this](pc::Registers& r) {
      ++write_calls_;
      if (write_calls_ == fail_write_) {
        r.carry = true;
        r.ax = write_error_;
        return;
      }
      delivered_.emplace_back(static_cast<const char*>(r.buffer), r.cx);
      r.ax = r.cx;
    });
    pc_.Answer(0x21, 0x06, [this](pc::Registers& r) { console_ += static_cast<char>(r.Dl()); });
  }

  // Replaces the constructor's answer for the open, so it must be called before
  // OpenPrinterChannel.
  void FailOpenWith(uint16_t dos_error) {
    pc_.Answer(0x21, 0x3C, [dos_error](pc::Registers& r) {
      r.carry = true;
      r.ax = dos_error;
    });
  }

  // Sends and returns the exit code, or -1 when SendTaggedCommands returned.
  int Send(const CommandCatalogue& catalogue) {
    // The test PC throws where a real program would end, which gives the test control back. DOS
    // exit codes fit in a byte, so -1 cannot be mistaken for one.
    try {
      SendTaggedCommands(catalogue, tags_);
    } catch (const testpc::ProgramEnded& end) {
      return end.exit_code;
    }
    return -1;
  }

  // Entries are numbered from 1, like the indexes of tags_. The expected bytes come from
  // BuildSequence itself, so these tests check which entries go out and in what order, not what a
  // sequence contains.
  std::vector<std::string> ExpectedBytes(const CommandCatalogue& catalogue,
                                         std::vector<int> entries) {
    std::vector<std::string> out;
    for (int i : entries) out.push_back(Bytes(BuildSequence(catalogue, static_cast<uint8_t>(i))));
    return out;
  }

  testpc::TestPc pc_;
  bool tags_[256] = {};
  int write_calls_ = 0;
  int fail_write_ = 0;  // the write call (1-based) that DOS refuses; 0: none
  uint16_t write_error_ = 0;
  std::vector<std::string> delivered_;
  std::string console_;
};

TEST_F(PrinterChannelTest, OpensLpt1WithCreateThenAsksForDeviceInformation) {
  OpenPrinterChannel();
  const auto calls = pc_.Interrupts(0x21);
  ASSERT_EQ(calls.size(), 2u);
  // Comparing all of AX also requires AL to be 0; CX 0 asks for a file without special attributes.
  EXPECT_EQ(calls[0].in.ax, 0x3C00);
  EXPECT_EQ(calls[0].in.cx, 0);
  ASSERT_NE(calls[0].in.buffer, nullptr);
  EXPECT_STREQ(static_cast<const char*>(calls[0].in.buffer), "LPT1");
  EXPECT_EQ(calls[1].in.ax, 0x4400);
  EXPECT_EQ(calls[1].in.bx, kHandle);
  EXPECT_EQ(PendingIoError, 0);
}

TEST_F(PrinterChannelTest, SendsTaggedEntriesInListOrderOneWriteEach) {
  OpenPrinterChannel();
  // Tagged in reverse; both entries of the Emphasized pair and a 9-byte entry.
  for (int i : {34, 33, 24, 7, 1}) tags_[i] = true;
  EXPECT_EQ(Send(P2200xeCatalogue), -1);
  EXPECT_EQ(delivered_, ExpectedBytes(P2200xeCatalogue, {1, 7, 24, 33, 34}));
  for (const auto& call : pc_.Interrupts(0x21, 0x40)) EXPECT_EQ(call.in.bx, kHandle);
  EXPECT_TRUE(console_.empty());
}

TEST_F(PrinterChannelTest, EveryEntryTaggedSendsEachOnceFirstToLast) {
  for (const CommandCatalogue* catalogue : {&P2200xeCatalogue, &KxP1180Catalogue}) {
    SCOPED_TRACE(catalogue->Model);
    delivered_.clear();
    OpenPrinterChannel();
    std::vector<int> all;
    for (int i = 1; i <= catalogue->Count; ++i) {
      // The flags are not cleared between the two catalogues, so those set for the first are still
      // there when the second is sent.
      tags_[i] = true;
      all.push_back(i);
    }
    EXPECT_EQ(Send(*catalogue), -1);
    EXPECT_EQ(delivered_, ExpectedBytes(*catalogue, all));
  }
  // Flags past the catalogue's length are never read.
  EXPECT_EQ(delivered_.size(), 42u);
}

TEST_F(PrinterChannelTest, NothingTaggedWritesNothing) {
  OpenPrinterChannel();
  EXPECT_EQ(Send(KxP1180Catalogue), -1);
  EXPECT_EQ(pc_.Interrupts(0x21, 0x40).size(), 0u);
  EXPECT_EQ(pc_.Interrupts(0x21, 0x06).size(), 0u);
}

TEST_F(PrinterChannelTest, AShortWriteIsNotAnError) {
  // Claims one byte taken whatever the length. Sending the remainder again would add strings to
  // delivered_.
  pc_.Answer(0x21, 0x40, [this](pc::Registers& r) {
    delivered_.emplace_back(static_cast<const char*>(r.buffer), r.cx);
    r.ax = 1;
  });
  OpenPrinterChannel();
  tags_[7] = tags_[8] = true;
  EXPECT_EQ(Send(P2200xeCatalogue), -1);
  EXPECT_EQ(delivered_, ExpectedBytes(P2200xeCatalogue, {7, 8}));
}

TEST_F(PrinterChannelTest, RefusedWriteOnTheThirdOfFiveEndsWithTheReport) {
  struct Case {
    uint16_t dos_error;
    const char* report;
    int exit_code;
  };
  // The report's address is made of the entry and the call that failed: 001D is entry 29, the
  // third one tagged, and 4000 is the AX of the write. Only the low byte of the error counts:
  // 0x1A2 is 418, and 418 - 256 = 162.
  const Case cases[] = {
      {160, "Runtime error 160 at 001D:4000.\r\n", 160},  // write fault
      {5, "Runtime error 005 at 001D:4000.\r\n", 5},
      {0x1A2, "Runtime error 162 at 001D:4000.\r\n", 162},  // taken modulo 256
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos_error);
    // The recorded calls and counters carry over from the previous case, and the checks below
    // count from zero.
    pc_.ClearCalls();
    delivered_.clear();
    console_.clear();
    write_calls_ = 0;
    fail_write_ = 3;
    write_error_ = c.dos_error;
    OpenPrinterChannel();
    for (int i : {3, 10, 29, 30, 44}) tags_[i] = true;

    EXPECT_EQ(Send(KxP1180Catalogue), c.exit_code);
    EXPECT_EQ(delivered_, ExpectedBytes(KxP1180Catalogue, {3, 10}));
    EXPECT_EQ(console_, c.report);
    EXPECT_EQ(write_calls_, 3);  // nothing after the refused entry
    // The report goes out character by character, and then the program ends.
    EXPECT_EQ(pc_.Interrupts(0x21, 0x06).size(), console_.size());
    ASSERT_FALSE(pc_.Calls().empty());
    EXPECT_EQ(pc_.Calls().back().in.ax, 0x4C00 | c.exit_code);
  }
}

// The open's error waits in PendingIoError until the first tagged entry, and no write is tried.
// Entry 12 gives 000C, and 3C00 names the open as the call that failed.
TEST_F(PrinterChannelTest, FailedOpenWithTwoTaggedReportsTheOpensError) {
  FailOpenWith(2);
  OpenPrinterChannel();
  EXPECT_EQ(PendingIoError, 2);
  EXPECT_EQ(pc_.Interrupts(0x21, 0x44).size(), 0u);  // no handle to ask about
  tags_[12] = tags_[40] = true;
  EXPECT_EQ(Send(P2200xeCatalogue), 2);
  EXPECT_EQ(pc_.Interrupts(0x21, 0x40).size(), 0u);
  EXPECT_EQ(console_, "Runtime error 002 at 000C:3C00.\r\n");
}

// With no entry to send, the pending error is never looked at: no report and no early end.
TEST_F(PrinterChannelTest, FailedOpenWithNothingTaggedEndsNormally) {
  FailOpenWith(3);
  OpenPrinterChannel();
  EXPECT_EQ(Send(P2200xeCatalogue), -1);
  EXPECT_EQ(pc_.Interrupts(0x21, 0x40).size(), 0u);
  EXPECT_EQ(pc_.Interrupts(0x21, 0x06).size(), 0u);
  EXPECT_EQ(pc_.Interrupts(0x21, 0x4C).size(), 0u);
}

TEST_F(PrinterChannelTest, SequenceSentOutsideTheDispatchReportsEntryZero) {
  FailOpenWith(4);
  OpenPrinterChannel();
  try {
    // Called without SendTaggedCommands, so no entry number is current and the report shows 0000.
    SendSequence(BuildSequence(KxP1180Catalogue, 1));
    FAIL() << "the program should have ended";
  } catch (const testpc::ProgramEnded& end) {
    EXPECT_EQ(end.exit_code, 4);
  }
  EXPECT_EQ(console_, "Runtime error 004 at 0000:3C00.\r\n");
}

// A catalogue of the largest size: every flag 1..255 read, the loop ends.
ControlPiece Dot() { return ControlPiece("."); }
// Shared by two tests; each fills all 255 elements before use, so their order does not matter.
CatalogueEntry kLargest[255];

// An 8-bit counter stepping past 255 wraps to 0, so a loop that tests for "up to 255" would never
// end.
TEST_F(PrinterChannelTest, LargestCatalogueReadsFlagsUpTo255) {
  for (int k = 0; k < 255; ++k) {
    kLargest[k] = CatalogueEntry{static_cast<uint8_t>(k + 1), "dot", {PieceCall{Dot, nullptr, 0}}};
  }
  const CommandCatalogue largest = {"LARGEST", 255, kLargest, nullptr};
  OpenPrinterChannel();
  tags_[1] = tags_[255] = true;
  EXPECT_EQ(Send(largest), -1);
  EXPECT_EQ(delivered_, (std::vector<std::string>{".", "."}));
}

// A catalogue read from a file: its entries' bytes given as data, sent as
// the pieces' are, up to the largest list and the longest sequence.
ControlSequence kGiven[255];

TEST_F(PrinterChannelTest, BytesGivenAsDataAreSentForTheTaggedEntries) {
  for (int k = 0; k < 255; ++k) {
    kLargest[k] = CatalogueEntry{static_cast<uint8_t>(k + 1), "given", {}};
    kGiven[k] = ControlSequence();
    // Entry k + 1 is the single byte k, so entry 1 is a lone zero byte, which must not pass for an
    // empty sequence.
    kGiven[k].Append(static_cast<uint8_t>(k));
  }
  std::string longest;
  // Runs from 0xFF down to 0xFF - 254 = 1. It has no zero byte, so c_str() below hands over all
  // 255.
  for (int k = 0; k < 255; ++k) longest += static_cast<char>(0xFF - k);
  kGiven[254] = ControlSequence(longest.c_str());
  const CommandCatalogue given = {"FILE", 255, kLargest, kGiven};
  OpenPrinterChannel();
  tags_[1] = tags_[2] = tags_[255] = true;
  EXPECT_EQ(Send(given), -1);
  std::string sent;
  // Joined first, so the check holds however many writes the longest sequence takes.
  for (const std::string& write : delivered_) sent += write;
  EXPECT_EQ(sent, std::string("\x00\x01", 2) + longest);
  ASSERT_GE(delivered_.size(), 2u);
  EXPECT_EQ(delivered_[0], std::string(1, '\0'));
  EXPECT_EQ(delivered_[1], "\x01");
}

}  // namespace
