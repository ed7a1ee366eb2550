// The printer devices found under a root that stands for "/": a tree of
// plain files written by the test for /dev, /sys and /proc, never the
// machine's own. The default LPT1 from the same tree; who may write to a
// device, from its mode as the kernel decides; a printer's name from its
// IEEE 1284 device ID.
#include "platform/posix/lpt1/printer_devices.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/lpt1/ieee1284_id.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_case.h"

namespace vpc {
namespace {

using tests::ExpectEach;
using tests::TempDir;
using tests::TestCase;

// A tree standing for "/": files (a device node is a plain file here),
// folders and links, made from absolute names.
class FakeRoot {
 public:
  FakeRoot() { EXPECT_FALSE(dir_.Path().empty()); }
  const std::string& Path() const { return dir_.Path(); }
  // The mode is set by chmod after the text is written: chmod ignores the umask, so 0666 stays
  // 0666, and a read-only 0444 cannot get in the way of the writing. Parent folders are made as
  // needed.
  void File(const std::string& path, const std::string& text = "", mode_t mode = 0660) {
    std::filesystem::create_directories(std::filesystem::path(At(path)).parent_path());
    std::ofstream(At(path), std::ios::binary) << text;
    chmod(At(path).c_str(), mode);
  }
  void Folder(const std::string& path) { std::filesystem::create_directories(At(path)); }
  // The target is stored as given, without At(), so it must be relative to stay inside the tree:
  // it is resolved from the folder the link is in.
  void Link(const std::string& path, const std::string& target) {
    std::filesystem::create_directories(std::filesystem::path(At(path)).parent_path());
    std::filesystem::create_directory_symlink(target, At(path));
  }

 private:
  // Joined as text because the / operator of std::filesystem::path would drop the root when the
  // right side is absolute. The name must begin with a slash.
  std::string At(const std::string& path) const { return dir_.Path() + path; }
  TempDir dir_;
};

// The answer is a name without the root in front, and it is /dev/lp0 even where nothing exists.
// Only that parallel port counts: with /dev/lp1 and one USB printer, the USB printer wins. Two USB
// printers leave no single choice, so /dev/lp0 comes back.
TEST(DefaultLpt1, TheParallelPortElseTheOneUsbPrinterElseTheParallelPort) {
  struct Case {
    const char* name;
    std::vector<const char*> devices;
    const char* lpt1;
  };
  const Case cases[] = {
      {"nothing", {}, "/dev/lp0"},
      {"parallel_only", {"/dev/lp0"}, "/dev/lp0"},
      {"parallel_before_usb", {"/dev/lp0", "/dev/usb/lp0"}, "/dev/lp0"},
      {"one_usb", {"/dev/usb/lp0"}, "/dev/usb/lp0"},
      {"one_usb_not_the_first", {"/dev/lp1", "/dev/usb/lp3"}, "/dev/usb/lp3"},
      {"two_usb", {"/dev/usb/lp0", "/dev/usb/lp1"}, "/dev/lp0"},
      {"usb_beside_other_devices",
       {"/dev/usb/lp2", "/dev/usb/hiddev0", "/dev/usb/lpx"},
       "/dev/usb/lp2"},
  };
  for (const Case& c : cases) {
    FakeRoot root;
    root.Folder("/dev/usb");
    for (const char* d : c.devices) root.File(d);
    EXPECT_EQ(DefaultLpt1(root.Path()), c.lpt1) << c.name;
  }
  // A folder of that name is no device.
  FakeRoot root;
  // Were the folder counted, there would be two USB printers and the answer would be /dev/lp0.
  root.Folder("/dev/usb/lp0");
  root.File("/dev/usb/lp1");
  EXPECT_EQ(DefaultLpt1(root.Path()), "/dev/usb/lp1");
}

TEST(PrinterDevices, FoundWithTheNamesTheKernelGives) {
  FakeRoot root;
  root.File("/dev/lp0");
  root.File("/dev/lp1");
  root.File("/dev/lpt");  // not a printer device's name
  root.Folder("/dev/lp7");
  root.File("/dev/usb/lp0");
  root.File("/dev/usb/lp2");
  // Expected after lp2, so the order goes by number; as text, lp10 would come before lp2.
  root.File("/dev/usb/lp10");
  root.File("/dev/usb/hiddev0");
  // lp0 on the second port, found through the printer class; lp1 through
  // the parport bus.
  root.Folder("/sys/class/printer/lp0/device/parport1");
  // The two ports are crossed: lp0 is on parport1 and lp1 on parport0. Taking lpN for parportN
  // would swap EPSON and OKI, so the right names show that the port was looked up for each device.
  root.File("/proc/sys/dev/parport/parport1/autoprobe",
            "CLASS:PRINTER;\nMODEL:LQ-2090;\nMANUFACTURER:EPSON;\nCOMMAND SET:ESCPL2;\n", 0444);
  root.Folder("/sys/devices/platform/parport_pc.956/parport0/lp.1");
  root.Link("/sys/bus/parport/devices/lp.1",
            "../../../devices/platform/parport_pc.956/parport0/lp.1");
  root.File("/proc/sys/dev/parport/parport0/autoprobe", "MODEL:ML 320;\nMANUFACTURER:OKI;\n", 0444);
  // The model already begins with HP, so Hewlett-Packard is not put before it. lp2 gets no ID file
  // at all and lp10 an empty one, and both must give an empty name.
  root.File("/sys/class/usbmisc/lp0/device/ieee1284_id",
            "MFG:Hewlett-Packard;CMD:PJL,PCL;MDL:HP LaserJet 1020;CLS:PRINTER;", 0444);
  root.File("/sys/class/usbmisc/lp10/device/ieee1284_id", "", 0444);  // the printer gave none

  DeviceUser user;
  // User 0 may write to a device whatever its owner and mode, so who runs the test does not matter
  // to the access check below.
  user.uid = 0;
  const std::vector<PrinterDevice> found = FindPrinterDevices(root.Path(), user);
  struct Expected {
    const char* path;
    bool usb;
    const char* printer;
  };
  const Expected expected[] = {
      {"/dev/lp0", false, "EPSON LQ-2090"},
      {"/dev/lp1", false, "OKI ML 320"},
      {"/dev/usb/lp0", true, "HP LaserJet 1020"},
      {"/dev/usb/lp2", true, ""},
      {"/dev/usb/lp10", true, ""},
  };
  ASSERT_EQ(found.size(), std::size(expected));
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].path, expected[i].path);
    EXPECT_EQ(found[i].usb, expected[i].usb) << found[i].path;
    EXPECT_EQ(found[i].printer, expected[i].printer) << found[i].path;
    EXPECT_TRUE(found[i].access.writable) << found[i].path;
  }

  // Without a port to be found, lpN is taken to be on parportN.
  FakeRoot plain;
  plain.File("/dev/lp2");
  plain.File("/proc/sys/dev/parport/parport2/autoprobe", "DESCRIPTION:Dot matrix;\n", 0444);
  const std::vector<PrinterDevice> one = FindPrinterDevices(plain.Path(), user);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].printer, "Dot matrix");
}

TEST(PrinterDevices, TheFixNamesTheDevicesGroup) {
  FakeRoot root;
  root.File("/dev/usb/lp0", "", 0660);
  root.File("/dev/usb/lp1", "", 0666);
  DeviceUser stranger;  // someone the tree's files do not belong to
  // The files belong to the user running the test, so adding to that user's numbers gives someone
  // who is neither the owner nor in the group. Only the bits for others are left: none in 0660 for
  // lp0, write in 0666 for lp1.
  stranger.uid = getuid() + 4242;
  stranger.name = "alice";
  stranger.groups = {static_cast<gid_t>(getgid() + 4242)};
  const std::vector<PrinterDevice> found = FindPrinterDevices(root.Path(), stranger);
  ASSERT_EQ(found.size(), 2u);
  struct stat st;
  ASSERT_EQ(stat((root.Path() + "/dev/usb/lp0").c_str(), &st), 0);
  // The group depends on the machine, so it is read back from the file; one without an entry in
  // the group database is shown by its number.
  const group* g = getgrgid(st.st_gid);
  const std::string name = g != nullptr ? g->gr_name : std::to_string(st.st_gid);
  EXPECT_FALSE(found[0].access.writable);
  EXPECT_EQ(found[0].access.fix,
            "join group " + name + " (sudo usermod -aG " + name + " alice), then log in again");
  EXPECT_TRUE(found[1].access.writable) << found[1].access.fix;
}

TEST(WriteAccess, AsTheKernelDecidesWithTheFix) {
  struct Device {
    uid_t owner;
    gid_t group;
    mode_t mode;
  };
  constexpr uid_t kAlice = 4001;
  constexpr gid_t kAlices = 4001, kPrinters = 0, kJoinedSince = 4003;  // group 0 is "root"
  DeviceUser alice;
  alice.uid = kAlice;
  alice.name = "alice";
  alice.groups = {kAlices};
  // groups decides the access, while listed_in only changes the advice: 4003 is in listed_in
  // alone, so writing is refused, but the fix is to log in again rather than to join.
  alice.listed_in = {kAlices, kJoinedSince};
  const std::string joined = getgrgid(kJoinedSince) != nullptr ? getgrgid(kJoinedSince)->gr_name
                                                               : std::to_string(kJoinedSince);
  const TestCase<Device, std::string> cases[] = {
      {{0, kPrinters, 0660},
       "join group root (sudo usermod -aG root alice), then log in again",
       "not_in_its_group"},
      {{0, kAlices, 0660}, "", "in_its_group"},
      {{0, kJoinedSince, 0660},
       "log in again: you were added to group " + joined + " since this session began",
       "joined_since_login"},
      {{0, kPrinters, 0662}, "", "anyone_may"},
      // Its group's bits hold for its group, whatever the others may.
      {{0, kAlices, 0602}, "only its owner, root, may write to it", "its_group_may_not"},
      {{kAlice, kPrinters, 0600}, "", "owned"},
      {{kAlice, kPrinters, 0460},
       "its owner, you, may not write to it (chmod u+w)",
       "owned_read_only"},
      {{0, kPrinters, 0600}, "only its owner, root, may write to it", "owner_only"},
      {{0, kPrinters, 0444}, "no one may write to it", "read_only"},
  };
  // Hands back the fix for comparison with the table, and checks on the way that writable and an
  // empty fix go together.
  ExpectEach(cases, [&](const Device& d) {
    struct stat st {};
    st.st_uid = d.owner;
    st.st_gid = d.group;
    st.st_mode = S_IFCHR | d.mode;
    const DeviceAccess access = WriteAccess(st, alice);
    EXPECT_EQ(access.writable, access.fix.empty()) << access.fix;
    return access.fix;
  });
  // Root may write to anything.
  DeviceUser root;
  // The same device as in the read_only case, owned by user 0 with no write bit at all, which is
  // refused to alice.
  struct stat st {};
  st.st_mode = S_IFCHR | 0444;
  EXPECT_TRUE(WriteAccess(st, root).writable);
}

// Maker and model are joined, as in OKI ML 320, unless the model names the maker itself. Without a
// model the description is used, and a maker alone gives no name. Keys match in any case, and
// spaces around a value are dropped.
TEST(Ieee1284Id, ThePrintersOwnName) {
  const TestCase<const char*, std::string> cases[] = {
      {"MFG:EPSON;CMD:ESCPL2,BDC;MDL:LQ-590;CLS:PRINTER;DES:EPSON LQ-590;", "EPSON LQ-590", "usb"},
      {"MANUFACTURER:OKI;\nMODEL:ML 320;\n", "OKI ML 320", "parallel_probe"},
      {"MFG:Hewlett-Packard;MDL:HP LaserJet 1020;", "HP LaserJet 1020", "model_names_maker"},
      {"manufacturer:Star;model:NX-1000;", "Star NX-1000", "keys_in_any_case"},
      {"MDL: LX-300 ;", "LX-300", "model_alone_trimmed"},
      {"MFG:EPSON;DES:EPSON LX-300+;", "EPSON LX-300+", "description_without_model"},
      {"MFG:EPSON;", "", "maker_alone"},
      {"", "", "none"},
      {"garbage without pairs", "", "no_pairs"},
  };
  ExpectEach(cases, [](const char* id) { return PrinterName(id); });
}

}  // namespace
}  // namespace vpc
