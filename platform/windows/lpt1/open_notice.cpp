#include "platform/windows/lpt1/open_notice.h"

#include "platform/machine/lpt1_forms.h"
#include "platform/windows/lpt1/local_listeners.h"

namespace winpc {

std::string OpenNotice(const std::string& lpt1, const vpc::Fault& opened,
                       const std::string& program) {
  if (opened.stopped) return "";
  const std::string lists = "; " + program + " --ports lists printers";
  if (opened.dos_error == 0) {
    const vpc::Lpt1Name name = vpc::ParseLpt1(lpt1, vpc::HostKind::kWindows);
    const bool silent =
        name.form == vpc::Lpt1Form::kSocket && LocalListener(name.address) == Listening::kNo;
    return silent ? "nothing listening" + lists : "";
  }
  std::string words = opened.reason;
  while (!words.empty() && (words.back() == '.' || words.back() == ' ' || words.back() == '\n' ||
                            words.back() == '\r')) {
    words.pop_back();
  }
  // Words with a fix of their own (a misspelt form) need no other.
  if (words.find(';') != std::string::npos) return words;
  return words + lists;
}

}  // namespace winpc
