/*
 * Splits the LPT1 text into a form and a target by its prefix, then passes the target and the
 * shared wait to the opener of that form. SendFault is the common last step of a failed send,
 * turning an errno value into the Fault the caller sees.
 */
#include "platform/posix/machine/destination.h"

#include <errno.h>  // program_invocation_short_name

#include <cerrno>
#include <cstring>

#include "platform/posix/machine/destination_forms.h"
#include "platform/posix/machine/dos_errors.h"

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
  return OpenPathDestination(name.target, wait);
}

Fault SendFault(int err, const PortWait& wait) {
  // The DOS error stays 0 here, so Failed() is true through the stopped flag alone.
  if (err == ECANCELED) return {0, "", true};
  // The network can report ETIMEDOUT too; only a timeout the wait itself ran into gets the wait's
  // wording.
  if (err == ETIMEDOUT && wait.TimedOut()) return {DosWriteError(err), wait.TimeoutReason()};
  return {DosWriteError(err), std::strerror(err)};
}

}  // namespace vpc
