#include "platform/posix/lpt1/destination.h"

#include <errno.h>  // program_invocation_short_name
#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/posix/lpt1/destination_forms.h"
#include "platform/posix/lpt1/dos_errors.h"

namespace vpc {
namespace {

struct Prefix {
  const char* text;
  DestinationForm form;
};
constexpr Prefix kPrefixes[] = {
    {"cups:", DestinationForm::kCups},
    {"socket://", DestinationForm::kSocket},
    {"|", DestinationForm::kCommand},
};

// Relative text that begins with a scheme as a URI does (letters, then ":"),
// such as "ipp://host", "usb://EPSON" or "socket:host:9100", or that begins
// a form's prefix once case and leading blanks are put aside ("CUPS:epson",
// " |lp"), names a printer far more often than a file: it is refused rather
// than printed to a new file in silence.
bool LooksLikeAForm(const std::string& path) {
  const size_t at = path.find_first_not_of(" \t");
  if (at == std::string::npos) return false;
  for (const Prefix& p : kPrefixes) {
    const size_t n = std::strlen(p.text);
    if (path.size() - at >= n && strncasecmp(path.c_str() + at, p.text, n) == 0) return true;
  }
  size_t end = at;
  while (end < path.size() && std::isalpha(static_cast<unsigned char>(path[end]))) ++end;
  return end > at && end < path.size() && path[end] == ':';
}

}  // namespace

DestinationName ParseDestination(const std::string& lpt1) {
  for (const Prefix& p : kPrefixes) {
    const std::string prefix = p.text;
    if (lpt1.compare(0, prefix.size(), prefix) == 0) return {p.form, lpt1.substr(prefix.size())};
  }
  return {DestinationForm::kPath, lpt1};
}

DestinationOpening OpenDestination(const std::string& lpt1, PortWait& wait) {
  const DestinationName name = ParseDestination(lpt1);
  switch (name.form) {
    case DestinationForm::kCups:
      return OpenCupsDestination(name.target, program_invocation_short_name, wait);
    case DestinationForm::kSocket:
      return OpenSocketDestination(name.target, wait);
    case DestinationForm::kCommand:
      return OpenCommandDestination(name.target, wait);
    case DestinationForm::kPath:
      break;
  }
  if (LooksLikeAForm(name.target)) {
    DestinationOpening refused;
    refused.fault = {DosOpenError(ENOENT),
                     "not a form LPT1 knows (cups:, socket:// and | are written so, in lower "
                     "case, at the start); a file of that name is written ./NAME"};
    return refused;
  }
  return OpenPathDestination(name.target, wait);
}

Fault SendFault(int err, const PortWait& wait) {
  if (err == ECANCELED) return Fault::Stopped();
  if (err == ETIMEDOUT && wait.TimedOut()) return {DosWriteError(err), wait.TimeoutReason()};
  return {DosWriteError(err), std::strerror(err)};
}

}  // namespace vpc
