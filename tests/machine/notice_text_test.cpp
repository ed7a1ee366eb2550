#include "platform/machine/notice_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vpc::NoticeText;

TEST(NoticeText, ControlCharactersAndBytesThatAreNoTextAreEscaped) {
  struct Case {
    std::string raw;
    const char* utf8;
    const char* other;  // the locale is not UTF-8
  };
  const Case cases[] = {
      {"/dev/usb/lp0", "/dev/usb/lp0", "/dev/usb/lp0"},
      {"/tmp/\x1b[7mrev\x1b[0m", "/tmp/\\e[7mrev\\e[0m", "/tmp/\\e[7mrev\\e[0m"},
      {"a\nb\rc\td", "a\\nb\\rc\\td", "a\\nb\\rc\\td"},
      {std::string("a\0b\x07\x7f", 5), "a\\x00b\\x07\\x7F", "a\\x00b\\x07\\x7F"},
      {"back\\slash", "back\\\\slash", "back\\\\slash"},
      {"caf\xc3\xa9", "caf\xc3\xa9", "caf\\xC3\\xA9"},
      // C1 controls, a lone continuation byte, a cut sequence, an overlong
      // slash, a surrogate: bytes, not characters.
      {"\xc2\x9b"
       "2J",
       "\\xC2\\x9B2J", "\\xC2\\x9B2J"},
      {"x\x9by", "x\\x9By", "x\\x9By"},
      {"end\xe2\x80", "end\\xE2\\x80", "end\\xE2\\x80"},
      {"\xc0\xaf", "\\xC0\\xAF", "\\xC0\\xAF"},
      {"\xed\xa0\x80", "\\xED\\xA0\\x80", "\\xED\\xA0\\x80"},
      {"\xe2\x80\xa6\xf0\x9f\x96\xa8", "\xe2\x80\xa6\xf0\x9f\x96\xa8",
       "\\xE2\\x80\\xA6\\xF0\\x9F\\x96\\xA8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(NoticeText(c.raw, true), c.utf8);
    EXPECT_EQ(NoticeText(c.raw, false), c.other);
  }
}

// Characters as shown count, and neither an escape nor a character is split.
// A host whose paths are written with backslashes (Windows) shows them as
// typed; control characters and bytes that are no text are escaped still.
TEST(NoticeText, ABackslashIsShownAsTypedWhereHostPathsHaveThem) {
  const vpc::TextForm windows{true, true};
  struct Case {
    std::string raw;
    const char* shown;
  };
  const Case cases[] = {
      {"C:\\no\\such\\dir\\out.bin", "C:\\no\\such\\dir\\out.bin"},
      {"\\\\.\\LPT1", "\\\\.\\LPT1"},
      {"Z:\\caf\xc3\xa9.bin", "Z:\\caf\xc3\xa9.bin"},
      {"a\\\x1b[7m\nb", "a\\\\e[7m\\nb"},
      {"x\x9by", "x\\x9By"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(NoticeText(c.raw, windows), c.shown);
  }
}

TEST(NoticeText, LongTextIsCutToTwoHundredCharacters) {
  EXPECT_EQ(NoticeText(std::string(200, 'a'), true), std::string(200, 'a'));
  EXPECT_EQ(NoticeText(std::string(201, 'a'), true), std::string(199, 'a') + "\u2026");
  EXPECT_EQ(NoticeText(std::string(5000, 'a'), false), std::string(197, 'a') + "...");

  std::string accents;
  for (int i = 0; i < 300; ++i) accents += "\xc3\xa9";
  std::string want;
  for (int i = 0; i < 199; ++i) want += "\xc3\xa9";
  EXPECT_EQ(NoticeText(accents, true), want + "\u2026");

  // 198 characters, then an escape of 4 that would pass 199.
  const std::string raw = std::string(198, 'b') + "\x1b" + "ccc";
  EXPECT_EQ(NoticeText(raw, true), std::string(198, 'b') + "\u2026");
  EXPECT_EQ(NoticeText(std::string(196, 'b') + "\x01", true), std::string(196, 'b') + "\\x01");
  EXPECT_EQ(NoticeText(std::string(197, 'b') + "\x01", true), std::string(197, 'b') + "\u2026");
}

}  // namespace
