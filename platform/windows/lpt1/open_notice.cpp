#include "platform/windows/lpt1/open_notice.h"

namespace winpc {

std::string OpenNotice(const vpc::Fault& opened, const std::string& program) {
  if (opened.stopped || opened.dos_error == 0) return "";
  std::string words = opened.reason;
  while (!words.empty() && (words.back() == '.' || words.back() == ' ' || words.back() == '\n' ||
                            words.back() == '\r')) {
    words.pop_back();
  }
  // Words with a fix of their own (a misspelt form) need no other.
  if (words.find(';') != std::string::npos) return words;
  return words + "; " + program + " --ports lists printers";
}

}  // namespace winpc
