// The printer devices of this machine, as the kernel shows them: /dev/lp*
// (parallel ports) and /dev/usb/lp* (USB printers), with the printer's own
// name where the kernel has its IEEE 1284 device ID, and whether the user may
// write to each, else what would let them.
//
// Everything is looked up under `root`, which stands for "/" ("/" on a real
// run; a tree of plain files standing for /dev, /sys and /proc in the tests):
//   USB       /sys/class/usbmisc/lpN/device/ieee1284_id (the usblp driver)
//   parallel  /proc/sys/dev/parport/parportM/autoprobe (the port's probe),
//             the port found through /sys/class/printer/lpN/device or
//             /sys/bus/parport/devices/lp.N, else parportN
// Nothing is opened for writing: a look at a device never prints.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace vpc {

// Who would write to a device.
struct DeviceUser {
  uid_t uid = 0;
  std::string name;              // for the fix's command: "alice"
  std::vector<gid_t> groups;     // the groups this session has
  std::vector<gid_t> listed_in;  // the groups the group database lists the user in
  // The process's own user: the kernel is asked too, which knows access
  // control lists a device's mode does not show.
  bool self = false;

  static DeviceUser Current();
};

struct DeviceAccess {
  bool writable = false;
  // When not: why, and what would give the right, in a few words ("join
  // group lp (sudo usermod -aG lp alice), then log in again").
  std::string fix;
};

// By the mode, owner and group of `st`, as the kernel decides (root may).
DeviceAccess WriteAccess(const struct stat& st, const DeviceUser& user);
// The same for the file `path` is, the kernel asked too when `user.self`.
DeviceAccess WriteAccess(const std::string& path, const struct stat& st, const DeviceUser& user);

struct PrinterDevice {
  std::string path;     // as LPT1 names it: "/dev/usb/lp0", `root` left out
  bool usb = false;     // else a parallel port
  std::string printer;  // the printer's own name, "" when the kernel has none
  DeviceAccess access;
};

// Parallel ports first, each kind by number.
std::vector<PrinterDevice> FindPrinterDevices(const std::string& root, const DeviceUser& user);

// What LPT1 is when the variable is unset or empty: /dev/lp0 when it
// exists; otherwise the one /dev/usb/lp* when there is exactly one;
// otherwise /dev/lp0.
std::string DefaultLpt1(const std::string& root = "/");

}  // namespace vpc
