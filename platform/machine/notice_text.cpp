/*
 * Makes text from outside fit to show on one line: control characters and bytes that cannot be
 * shown become visible escapes, and text that is too long is cut and marked. NoticeText first
 * splits the raw text into pieces, each with its width in characters, and then joins as many as
 * fit.
 */
#include "platform/machine/notice_text.h"

#include <cstdint>
#include <vector>

#include "platform/machine/utf8.h"

namespace vpc {
namespace {

struct Escape {
  char byte;
  const char* shown;
};
constexpr Escape kEscapes[] = {
    {'\x1b', "\\e"}, {'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}, {'\\', "\\\\"}};

std::string Hex(uint8_t b) {
  static const char digits[] = "0123456789ABCDEF";
  return std::string("\\x") + digits[b >> 4] + digits[b & 15];
}

// The length of the well-formed UTF-8 sequence at s[i] that is a printable
// character (not a C1 control), or 0.
size_t PrintableUtf8(const std::string& s, size_t i) {
  size_t at = i;
  char32_t c = 0;
  if (!NextUtf8(s, at, c) || c < 0xA0) return 0;  // C1 controls: some terminals obey them
  return at - i;
}

}  // namespace

std::string NoticeText(const std::string& raw, TextForm form) {
  const bool utf8 = form.utf8;
  // Each piece shows as `chars` characters.
  struct Piece {
    std::string text;
    size_t chars;
  };
  std::vector<Piece> pieces;
  size_t total = 0;
  for (size_t i = 0; i < raw.size();) {
    const auto b = static_cast<uint8_t>(raw[i]);
    Piece p;
    size_t used = 1;
    const Escape* escape = nullptr;
    // Looked up before the control range below, so a newline shows as \n and not as \x0A.
    for (const Escape& e : kEscapes) {
      if (raw[i] == e.byte && !(e.byte == '\\' && form.plain_backslash)) escape = &e;
    }
    if (escape != nullptr) {
      p.text = escape->shown;
    } else if (b < 0x20 || b == 0x7F) {
      p.text = Hex(b);
    } else if (b < 0x80) {
      p.text = std::string(1, raw[i]);
    } else if (size_t n = utf8 ? PrintableUtf8(raw, i) : 0; n > 0) {
      p.text = raw.substr(i, n);
      used = n;
    } else {
      p.text = Hex(b);
    }
    // A multi-byte sequence counts as one character, an escape as its full text: \x9B counts as
    // four.
    p.chars = used > 1 ? 1 : p.text.size();
    total += p.chars;
    pieces.push_back(std::move(p));
    i += used;
  }

  const std::string mark = utf8 ? "\u2026" : "...";
  const size_t mark_chars = utf8 ? 1 : 3;
  // Room for the mark is set aside only when the text is too long, so text of exactly the limit is
  // shown whole.
  const size_t room = total <= kNoticeTextChars ? total : kNoticeTextChars - mark_chars;
  std::string shown;
  size_t chars = 0;
  for (const Piece& p : pieces) {
    // Stops at a whole piece, so neither an escape nor a UTF-8 sequence is split.
    if (chars + p.chars > room) break;
    shown += p.text;
    chars += p.chars;
  }
  if (total > kNoticeTextChars) shown += mark;
  return shown;
}

}  // namespace vpc
