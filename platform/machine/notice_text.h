// Text from outside (what LPT1 names) made fit to show in a notice on the
// user's terminal: control characters escaped (\e, \n, \r, \t, else \xNN, and
// a backslash as \\ unless the host's paths are written with them), bytes that
// are not characters of the encoding as \xNN, and the whole cut to
// kNoticeTextChars characters, "…" marking the cut ("..." when the text is
// not UTF-8).
#pragma once

#include <cstddef>
#include <string>

namespace vpc {

constexpr size_t kNoticeTextChars = 200;

// How a host shows text from outside.
struct TextForm {
  bool utf8 = false;             // printable UTF-8 kept; else bytes beyond ASCII as \xNN
  bool plain_backslash = false;  // a backslash as typed (Windows paths), not doubled
};

std::string NoticeText(const std::string& raw, TextForm form);
// The locale's form on POSIX: a backslash escaped.
inline std::string NoticeText(const std::string& raw, bool utf8) {
  return NoticeText(raw, TextForm{utf8, false});
}

}  // namespace vpc
