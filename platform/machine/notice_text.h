// Text from outside (what LPT1 names) made fit to show in a notice on the
// user's terminal: control characters escaped (\e, \n, \r, \t, else \xNN, and
// a backslash as \\), bytes that are not characters of the locale's encoding
// as \xNN, and the whole cut to kNoticeTextChars characters, "…" marking the
// cut ("..." when the locale is not UTF-8).
#pragma once

#include <cstddef>
#include <string>

namespace vpc {

constexpr size_t kNoticeTextChars = 200;

std::string NoticeText(const std::string& raw, bool utf8);

}  // namespace vpc
