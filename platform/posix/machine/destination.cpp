#include "platform/posix/machine/destination.h"

#include <errno.h>  // program_invocation_short_name

#include <utility>

#include "platform/posix/machine/destination_forms.h"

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

DestinationOpening OpenDestination(const std::string& lpt1, StopRequested stop) {
  const DestinationName name = ParseDestination(lpt1);
  switch (name.form) {
    case DestinationForm::kCups:
      return OpenCupsDestination(name.target, program_invocation_short_name);
    case DestinationForm::kSocket:
      return OpenSocketDestination(name.target, std::move(stop));
    case DestinationForm::kCommand:
      return OpenCommandDestination(name.target, std::move(stop));
    case DestinationForm::kPath:
      break;
  }
  return OpenPathDestination(name.target);
}

}  // namespace vpc
