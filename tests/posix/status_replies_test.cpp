// The answers to status requests: found by the input decoder whole or
// split, never taken for keys, counted, and the time they take setting the
// wait at the end.
#include "platform/posix/terminal/status_replies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/terminal/key_decoder.h"

namespace {

using vpc::Answer;
using vpc::StatusReplies;

// Reads through the decoder as the session does: answers to `replies`,
// keys written down as the text they came as ("<k>" for a key from a
// sequence).
class Reader : public vpc::DecoderSink {
 public:
  explicit Reader(StatusReplies& replies) : replies_(replies) {}
  void Read(const std::string& bytes, int64_t now_ms) {
    now_ = now_ms;
    decoder_.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), now_ms);
    decoder_.SetAnswerDue(replies_.DueUntil(), replies_.RestWaitMs());
  }
  void OnKey(const vpc::KeyEvent&) override {
    const std::string_view text = decoder_.Text();
    keys += text.empty() ? std::string("<k>") : std::string(text);
  }
  void OnMouse(const vpc::MouseEvent&) override { keys += "<m>"; }
  void OnAnswer(Answer answer) override { replies_.Answered(answer, now_); }

  std::string keys;

 private:
  StatusReplies& replies_;
  int64_t now_ = 0;
  vpc::KeyDecoder decoder_{*this};
};

struct TakeCase {
  const char* name;
  std::vector<std::string> reads;
  std::string keys;  // what the reads give besides answers
  int due_after;     // of two requests
};

const TakeCase kTakeCases[] = {
    {"answer_alone", {"\x1b[?62;22c"}, "", 1},
    {"answer_of_a_vt100", {"\x1b[?1;2c"}, "", 1},
    {"answer_without_attributes", {"\x1b[?c"}, "", 1},
    {"answer_of_xterm", {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"}, "", 1},
    {"among_keys", {"a\x1b[?6cb"}, "ab", 1},
    {"after_a_lone_esc", {"\x1b\x1b[?6c"}, "<k>", 1},
    {"two_in_one_read", {"\x1b[?6c\x1b[?6c"}, "", 0},
    {"more_than_were_asked", {"\x1b[?6c\x1b[?6c\x1b[?6c"}, "", 0},
    // The keyboard protocol's answer comes first; it is no key either.
    {"keyboard_protocol_then_attributes", {"\x1b[?0u\x1b[?62;52c"}, "", 1},
    // Split: the decoder joins the parts.
    {"split", {"x\x1b[?6", "2;22cy"}, "xy", 1},
    {"split_after_the_escape", {"x\x1b", "[?1;2cy"}, "xy", 1},
    // Look-alikes that are keys or other reports.
    // (CSI c alone is rxvt's Shift-Right.)
    {"other_reports", {"\x1b[0n\x1b[?1;2R\x1b[>1;10;0c\x1b[c\x1b[?1$y"}, "<k>", 2},
    {"keys", {"\x1b[A\x1bOP?6c\x1b[99;5u\x1b[27u"}, "<k><k>?6c<k><k>", 2},
    // An overlong one is no answer; what follows is read afresh.
    {"overlong", {"\x1b[?" + std::string(60, '1') + "c\x1b[?6c"}, "", 1},
};

class Takes : public testing::TestWithParam<TakeCase> {};

TEST_P(Takes, AreCountedAndNeverKeys) {
  const TakeCase& c = GetParam();
  StatusReplies replies;
  replies.Asked(0);
  replies.Asked(10);
  Reader reader(replies);
  for (const std::string& read : c.reads) reader.Read(read, 20);
  EXPECT_EQ(reader.keys, c.keys);
  EXPECT_EQ(replies.Due(), c.due_after);
}

INSTANTIATE_TEST_SUITE_P(Reads, Takes, testing::ValuesIn(kTakeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WaitCase {
  const char* name;
  int64_t answer_ms;  // how long the first answer took; -1 none yet
  int64_t wait_ms;    // from the request at the end
};

const WaitCase kWaitCases[] = {
    {"fast", 2, StatusReplies::kLeastWaitMs},
    {"300ms", 300, 700},
    {"1000ms", 1000, 2100},
    {"very_slow", 2900, StatusReplies::kMostWaitMs},
};

class Waits : public testing::TestWithParam<WaitCase> {};

TEST_P(Waits, LastAsLongAsTheFirstAnswerNeeds) {
  const WaitCase& c = GetParam();
  StatusReplies replies;
  replies.Asked(1000);
  replies.Answered(Answer::kAttributes, 1000 + c.answer_ms);
  EXPECT_EQ(replies.Due(), 0);
  EXPECT_TRUE(replies.Answers(100000));
  replies.Asked(50000);
  EXPECT_EQ(replies.Deadline(50000), 50000 + c.wait_ms);
}

INSTANTIATE_TEST_SUITE_P(Terminals, Waits, testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StatusReplies, AFirstAnswerStillDueIsWaitedForUntilTheTerminalCountsAsSilent) {
  StatusReplies replies;
  replies.Asked(1000);
  EXPECT_TRUE(replies.Answers(1000 + StatusReplies::kNoAnswerMs - 1));
  replies.Asked(1500);  // the end comes before the first answer
  EXPECT_EQ(replies.Deadline(1500), 1000 + StatusReplies::kNoAnswerMs);
  // The first answer comes late: from then on its time sets the wait.
  replies.Answered(Answer::kAttributes, 1800);
  EXPECT_EQ(replies.Due(), 1);
  EXPECT_EQ(replies.Deadline(1500), 1500 + 2 * 800 + StatusReplies::kSlackMs);
}

// Whether the terminal speaks the keyboard protocol: its answer to the query,
// whole or split, before the attributes; nothing else counts.
struct ProtocolCase {
  const char* name;
  std::vector<std::string> reads;
  bool speaks;
};

const ProtocolCase kProtocolCases[] = {
    {"kitty", {"\x1b[?0u\x1b[?62;c"}, true},
    {"flags_already_set", {"\x1b[?1u\x1b[?62;c"}, true},
    {"split", {"\x1b[?", "0u\x1b[?62;c"}, true},
    {"attributes_only", {"\x1b[?62;22c"}, false},
    {"key_reports", {"\x1b[27u\x1b[99;5u\x1b[>1u\x1b[?u"}, false},
};

class KeyboardProtocol : public testing::TestWithParam<ProtocolCase> {};

TEST_P(KeyboardProtocol, IsSpokenOnlyWhenTheQueryIsAnswered) {
  const ProtocolCase& c = GetParam();
  StatusReplies replies;
  replies.Asked(0);
  Reader reader(replies);
  for (const std::string& read : c.reads) reader.Read(read, 5);
  EXPECT_EQ(replies.SpeaksKeyboardProtocol(), c.speaks);
}

INSTANTIATE_TEST_SUITE_P(Answers, KeyboardProtocol, testing::ValuesIn(kProtocolCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StatusReplies, ATerminalThatNeverAnsweredIsAskedNoMore) {
  StatusReplies replies;
  replies.Asked(1000);
  EXPECT_FALSE(replies.Answers(1000 + StatusReplies::kNoAnswerMs));
}

}  // namespace
