/*
 * Words the one-line notice for an LPT1 setting that failed to open, or that opened but names a
 * local socket nobody listens on. OpenNotice parses the setting again to learn its form, then
 * leaves paths to PathNotice and queues to CupsNotice; the other forms keep the reason the opening
 * gave. Paths are examined afresh, so the words follow the state at this call.
 */
#include "platform/posix/lpt1/open_notice.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/machine/lpt1_forms.h"
#include "platform/posix/lpt1/cups_library.h"
#include "platform/posix/lpt1/dos_errors.h"
#include "platform/posix/lpt1/local_listeners.h"
#include "platform/posix/lpt1/printer_devices.h"

namespace vpc {
namespace {

// The reason may get "; ..." put after it, so "Not ready. " becomes "Not ready" first.
std::string WithoutStop(std::string words) {
  while (!words.empty() && (words.back() == '.' || words.back() == ' ')) words.pop_back();
  return words;
}

bool Under(const std::string& path, const std::string& folder) {
  // The slash test keeps "/devices/x" from counting as under "/dev"; `folder` must come without a
  // closing slash.
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
}

// A path the opening refused.
std::string PathNotice(const std::string& path, const Fault& opened, const std::string& devices) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      return Under(path, devices) ? "no such device" : "no such file or folder";
    }
    // Any other stat error tells nothing about the file itself, so the opening's own reason
    // stands.
    return WithoutStop(opened.reason);
  }
  const DeviceAccess access = WriteAccess(path, st, DeviceUser::Current());
  if (!access.writable) return "permission denied; " + access.fix;
  // Permission is not the obstacle, so something else refused the opening, such as another
  // program's lock.
  return WithoutStop(opened.reason);
}

// A CUPS queue the opening refused: its words, plainer where the scheduler
// said only that there is no such queue.
std::string CupsNotice(const std::string& queue, const Fault& opened) {
  std::string why;
  // A missing library gives the same DOS error 2 as an unknown queue, so the number alone cannot
  // tell them apart.
  const bool library = LoadCups(why) != nullptr;
  if (library && opened.dos_error == DosError(DestinationFailure::kNotFound)) {
    return queue.empty() ? "CUPS has no default destination" : "no such queue";
  }
  return WithoutStop(opened.reason);
}

}  // namespace

std::string OpenNotice(const std::string& lpt1, const Fault& opened, const std::string& program,
                       const std::string& devices, const std::string& proc) {
  if (opened.stopped) return "";
  const std::string lists = "; " + program + " --ports lists printers";
  const Lpt1Name name = ParseLpt1(lpt1, HostKind::kPosix);
  // Text refused as it stands: its words say what to write instead.
  if (name.refused.Failed()) return WithoutStop(opened.reason);
  if (opened.dos_error != 0) {
    switch (name.form) {
      case Lpt1Form::kPath: {
        const std::string words = PathNotice(name.target, opened, devices);
        // A fix of its own is enough.
        return words.find(';') != std::string::npos ? words : words + lists;
      }
      case Lpt1Form::kQueue:
        return CupsNotice(name.target, opened) + lists;
      case Lpt1Form::kSocket:
      case Lpt1Form::kCommand:
        return WithoutStop(opened.reason) + lists;
    }
  }
  // Opening a socket destination does not connect, so success there says nothing about a listener.
  // Only a definite kNo is reported; kUnknown, as for a remote host, stays silent.
  if (name.form == Lpt1Form::kSocket && LocalListener(name.address, proc) == Listening::kNo) {
    return "nothing listening" + lists;
  }
  return "";
}

}  // namespace vpc
