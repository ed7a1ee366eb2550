/*
 * Lists the lpN devices with their names and write access, and picks the default LPT1 from the
 * same folder scan. FindPrinterDevices goes through kFolders, where DevicesIn collects and sorts
 * the nodes; DeviceId then fetches the text PrinterName reads, and WriteAccess judges the mode
 * that the scan's stat found. Paths are kept without `root`, which Under puts in front just before
 * the file system is asked. A folder or ID that cannot be read gives an empty result, not an
 * error.
 */
#include "platform/posix/lpt1/printer_devices.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/posix/lpt1/ieee1284_id.h"

namespace vpc {
namespace {

constexpr const char* kDefault = "/dev/lp0";

struct DeviceFolder {
  const char* folder;  // as LPT1 names it
  bool usb;
};
constexpr DeviceFolder kFolders[] = {{"/dev", false}, {"/dev/usb", true}};

// `path` (absolute) under `root`.
std::string Under(const std::string& root, const std::string& path) {
  if (root.empty() || root == "/") return path;
  // One trailing slash is dropped: "/tmp/t/" with "/dev" gives "/tmp/t/dev".
  return (root.back() == '/' ? root.substr(0, root.size() - 1) : root) + path;
}

// The number of a name "lpN", or -1.
int DeviceNumber(const char* name) {
  if (name[0] != 'l' || name[1] != 'p' || name[2] == '\0') return -1;
  int n = 0;
  for (const char* p = name + 2; *p != '\0'; ++p) {
    // Tested before the multiplication, so n cannot overflow: 9999 may still grow to 99999, but a
    // digit after 10000 gives -1.
    if (*p < '0' || *p > '9' || n > 9999) return -1;
    n = n * 10 + (*p - '0');
  }
  return n;
}

// A device node, or a plain file standing for one in a test's tree.
bool DeviceLike(const struct stat& st) { return S_ISCHR(st.st_mode) || S_ISREG(st.st_mode); }

struct Found {
  int number;
  std::string path;  // as LPT1 names it
  struct stat st;
};

std::vector<Found> DevicesIn(const std::string& root, const char* folder) {
  std::vector<Found> found;
  DIR* dir = opendir(Under(root, folder).c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = readdir(dir)) {
    const int number = DeviceNumber(entry->d_name);
    if (number < 0) continue;
    Found f{number, std::string(folder) + "/" + entry->d_name, {}};
    // stat follows links, so a link to a device counts and a dangling one is skipped.
    if (stat(Under(root, f.path).c_str(), &f.st) == 0 && DeviceLike(f.st)) found.push_back(f);
  }
  closedir(dir);
  // readdir has no useful order; sorting by number puts lp2 before lp10, which sorting by name
  // would not.
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.number < b.number; });
  return found;
}

// A sysfs or procfs text: a page at most. "" when there is none.
std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char buffer[4096];
  // If the file did not open, this reads nothing and gcount is 0, hence "".
  in.read(buffer, sizeof buffer);
  return std::string(buffer, static_cast<size_t>(in.gcount()));
}

// The parallel port lpN prints through: "parportM".
std::string ParallelPort(const std::string& root, int number) {
  const std::string lp = std::to_string(number);
  // The printer class's device is the port's hardware, the port below it.
  if (DIR* dir = opendir(Under(root, "/sys/class/printer/lp" + lp + "/device").c_str())) {
    std::string port;
    while (const dirent* entry = readdir(dir)) {
      if (std::string(entry->d_name).rfind("parport", 0) == 0) port = entry->d_name;
    }
    closedir(dir);
    if (!port.empty()) return port;
  }
  // The driver's device on the parport bus sits inside its port's.
  if (char* real = realpath(Under(root, "/sys/bus/parport/devices/lp." + lp).c_str(), nullptr)) {
    std::string path = real;
    std::free(real);
    // The last folder but one is wanted: from ".../parport0/lp.0", end is the slash before "lp.0",
    // begin the one before "parport0".
    const size_t end = path.rfind('/');
    const size_t begin = end == std::string::npos || end == 0 ? end : path.rfind('/', end - 1);
    if (begin != std::string::npos && end != std::string::npos) {
      const std::string parent = path.substr(begin + 1, end - begin - 1);
      if (parent.rfind("parport", 0) == 0) return parent;
    }
  }
  // Neither place named a port, so the same number is assumed: lp1 gives "parport1".
  return "parport" + lp;
}

std::string DeviceId(const std::string& root, const Found& f, bool usb) {
  if (usb) {
    return ReadSmallFile(
        Under(root, "/sys/class/usbmisc/lp" + std::to_string(f.number) + "/device/ieee1284_id"));
  }
  return ReadSmallFile(
      Under(root, "/proc/sys/dev/parport/" + ParallelPort(root, f.number) + "/autoprobe"));
}

bool Has(const std::vector<gid_t>& groups, gid_t gid) {
  return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

std::string GroupName(gid_t gid) {
  // The entry is the C library's own storage, so the name is copied out at once; a group without
  // an entry is shown by number.
  const group* g = getgrgid(gid);
  return g != nullptr ? g->gr_name : std::to_string(gid);
}

std::string UserName(uid_t uid) {
  const passwd* p = getpwuid(uid);
  return p != nullptr ? p->pw_name : std::to_string(uid);
}

}  // namespace

DeviceUser DeviceUser::Current() {
  DeviceUser user;
  user.self = true;
  user.uid = geteuid();
  const passwd* p = getpwuid(user.uid);
  // Without a passwd entry, the suggested command carries $USER for the shell to fill in.
  user.name = p != nullptr ? p->pw_name : "$USER";
  // Added by hand, because getgroups need not include the effective group.
  user.groups.push_back(getegid());
  // Size 0 only asks for the count; the second call fills the list.
  const int n = getgroups(0, nullptr);
  if (n > 0) {
    std::vector<gid_t> more(static_cast<size_t>(n));
    const int got = getgroups(n, more.data());
    if (got > 0) user.groups.insert(user.groups.end(), more.begin(), more.begin() + got);
  }
  if (p != nullptr) {
    int count = 64;
    std::vector<gid_t> listed(static_cast<size_t>(count));
    // When the list is too short, getgrouplist returns -1 and puts the needed number in count:
    // with 70 groups, the 64 entries grow to 70 and it is asked again.
    if (getgrouplist(p->pw_name, p->pw_gid, listed.data(), &count) < 0 && count > 0) {
      listed.resize(static_cast<size_t>(count));
      getgrouplist(p->pw_name, p->pw_gid, listed.data(), &count);
    }
    listed.resize(static_cast<size_t>(std::max(count, 0)));
    user.listed_in = listed;
  }
  return user;
}

// Only the first class that fits decides: owner, then group, then others. A group member is
// refused by mode 0602 although others may write, hence the !member tests.
DeviceAccess WriteAccess(const struct stat& st, const DeviceUser& user) {
  if (user.uid == 0) return {true, ""};
  const mode_t mode = st.st_mode;
  if (st.st_uid == user.uid) {
    if (mode & S_IWUSR) return {true, ""};
    return {false, "its owner, you, may not write to it (chmod u+w)"};
  }
  const bool member = Has(user.groups, st.st_gid);
  if (member && (mode & S_IWGRP)) return {true, ""};
  if (!member && (mode & S_IWOTH)) return {true, ""};
  const std::string group = GroupName(st.st_gid);
  if (!member && (mode & S_IWGRP)) {
    // A session keeps the groups it got at login, so one in the database but not in the session
    // needs only a new login.
    if (Has(user.listed_in, st.st_gid)) {
      return {false,
              "log in again: you were added to group " + group + " since this session began"};
    }
    return {false, "join group " + group + " (sudo usermod -aG " + group + " " + user.name +
                       "), then log in again"};
  }
  if (mode & S_IWUSR)
    return {false, "only its owner, " + UserName(st.st_uid) + ", may write to it"};
  return {false, "no one may write to it"};
}

DeviceAccess WriteAccess(const std::string& path, const struct stat& st, const DeviceUser& user) {
  DeviceAccess access = WriteAccess(st, user);
  // This can only turn a no into a yes. AT_EACCESS checks the effective ids, the ones Current
  // collects; for any other user the kernel's answer would be about the wrong person.
  if (!access.writable && user.self && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) {
    access = {true, ""};
  }
  return access;
}

std::vector<PrinterDevice> FindPrinterDevices(const std::string& root, const DeviceUser& user) {
  std::vector<PrinterDevice> devices;
  for (const DeviceFolder& folder : kFolders) {
    for (const Found& f : DevicesIn(root, folder.folder)) {
      PrinterDevice d;
      d.path = f.path;
      d.usb = folder.usb;
      d.printer = PrinterName(DeviceId(root, f, folder.usb));
      // The path needs `root` here, since the kernel may be asked about it.
      d.access = WriteAccess(Under(root, f.path), f.st, user);
      devices.push_back(d);
    }
  }
  return devices;
}

std::string DefaultLpt1(const std::string& root) {
  struct stat st;
  if (stat(Under(root, kDefault).c_str(), &st) == 0) return kDefault;
  const std::vector<Found> usb = DevicesIn(root, "/dev/usb");
  // With lp0 and lp1 both present there is no telling which is meant, so the default stands.
  return usb.size() == 1 ? usb[0].path : kDefault;
}

}  // namespace vpc
