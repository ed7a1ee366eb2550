// LPT1's forms as each host reads them: the same table of cases, built into
// the POSIX tests and into the Windows tests run under wine.
#include "platform/machine/lpt1_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vpc {
namespace {

// The values are bits, so kBoth is 1 | 2 = 3 and a row marked with it matches either host.
enum On : uint8_t { kPosix = 1, kWindows = 2, kBoth = kPosix | kWindows };

// The host is an argument of ParseLpt1, not a build setting, so either build can check the rules
// of both hosts.
constexpr HostKind kHosts[] = {HostKind::kPosix, HostKind::kWindows};

// Picks the bit of the host and tests it in the row's mask: a kWindows row on POSIX gives 2 & 1 =
// 0 and is skipped.
bool Applies(On on, HostKind host) { return (on & (host == HostKind::kPosix ? kPosix : kWindows)); }

const char* HostName(HostKind host) { return host == HostKind::kPosix ? "POSIX" : "Windows"; }

// Text the host opens as `form` with `target` after the prefix.
struct Opened {
  const char* lpt1;
  On on;
  Lpt1Form form;
  const char* target;
};

// A colon alone does not make text a form: "1st:x" and "./cups:x" stay paths, and a path keeps its
// whole text as the target. Other forms lose their prefix, so "cups:epson" leaves "epson". A bare
// "cups:" or "printer:" is accepted with an empty queue name, unlike an empty socket host or an
// empty command, which the next table refuses.
const Opened kOpened[] = {
    {"/dev/usb/lp0", kBoth, Lpt1Form::kPath, "/dev/usb/lp0"},
    {"./cups:x", kBoth, Lpt1Form::kPath, "./cups:x"},
    {"printed-CUPS:x", kBoth, Lpt1Form::kPath, "printed-CUPS:x"},
    {"out.bin", kBoth, Lpt1Form::kPath, "out.bin"},
    {"1st:x", kBoth, Lpt1Form::kPath, "1st:x"},
    {"_usb:x", kBoth, Lpt1Form::kPath, "_usb:x"},
    {"\\\\.\\LPT1", kBoth, Lpt1Form::kPath, "\\\\.\\LPT1"},
    {"LPT1:", kBoth, Lpt1Form::kPath, "LPT1:"},
    {"C:\\out.prn", kWindows, Lpt1Form::kPath, "C:\\out.prn"},
    {"c:out.bin", kWindows, Lpt1Form::kPath, "c:out.bin"},
    {"PRN:", kWindows, Lpt1Form::kPath, "PRN:"},
    {"nul:", kWindows, Lpt1Form::kPath, "nul:"},
    {".\\ipp:x", kWindows, Lpt1Form::kPath, ".\\ipp:x"},
    {"cups:epson", kPosix, Lpt1Form::kQueue, "epson"},
    {"cups:", kPosix, Lpt1Form::kQueue, ""},
    {"printer:Epson LQ", kWindows, Lpt1Form::kQueue, "Epson LQ"},
    {"printer:", kWindows, Lpt1Form::kQueue, ""},
    {"socket://10.0.0.5", kBoth, Lpt1Form::kSocket, "10.0.0.5"},
    {"socket://[::1]:9101", kBoth, Lpt1Form::kSocket, "[::1]:9101"},
    {"|lp -d epson -o raw", kBoth, Lpt1Form::kCommand, "lp -d epson -o raw"},
    {"|copy con prn", kBoth, Lpt1Form::kCommand, "copy con prn"},
};

TEST(Lpt1Forms, TheFormIsItsPrefixAndAnythingElseIsAPath) {
  for (HostKind host : kHosts) {
    for (const Opened& c : kOpened) {
      // Some text means different things to the two hosts: "cups:epson" is a queue on POSIX and is
      // refused on Windows, so a row must not be tried on a host it does not name.
      if (!Applies(c.on, host)) continue;
      // Every row shares the same assertions, so the trace is what tells which host and text
      // failed.
      SCOPED_TRACE(std::string(HostName(host)) + ": " + c.lpt1);
      const Lpt1Name name = ParseLpt1(c.lpt1, host);
      EXPECT_EQ(name.form, c.form);
      EXPECT_EQ(name.target, c.target);
      EXPECT_FALSE(name.refused.Failed()) << name.refused.reason;
    }
  }
}

// Text refused at the open with 2, before anything is made or looked up.
struct Refused {
  const char* lpt1;
  // A kBoth row with an empty reason still expects two different sentences, one for each host.
  On on;
  const char* reason;  // the whole reason, or "" for the host's "not a form" sentence
};

// Ports 0 and 65536 lie just outside the accepted range; its ends, 1 and 65535, are among the
// accepted addresses further down. The refused port is quoted as written, so "091000" keeps its
// leading zero and a missing port leaves nothing after the colon and space.
const Refused kRefused[] = {
    // Misspelt forms and a URI's scheme name a printer, not a file.
    {"CUPS:epson", kBoth, ""},
    {"Cups:", kBoth, ""},
    {"SOCKET://10.0.0.5", kBoth, ""},
    {"Socket://h", kBoth, ""},
    {" |lp -o raw", kBoth, ""},
    {"\tcups:epson", kBoth, ""},
    {" cups:epson", kBoth, ""},
    {"socket:127.0.0.1:9100", kBoth, ""},
    {"socket:/host", kBoth, ""},
    {"ipp://printer.local/ipp/print", kBoth, ""},
    {"ipps://printer.local", kBoth, ""},
    {"lpd://host/queue", kBoth, ""},
    {"usb://EPSON/LQ-300", kBoth, ""},
    {"IPP://x", kBoth, ""},
    {" ipp://x", kBoth, ""},
    {"PRINTER:x", kBoth, ""},
    {" printer:", kBoth, ""},
    {"printer:Epson", kPosix, ""},
    {"cups:epson", kWindows, ""},
    {"c:out.bin", kPosix, ""},
    {"PRN:", kPosix, ""},
    // A socket's address, taken apart.
    {"socket://", kBoth, "no host named"},
    {"socket://:9100", kBoth, "no host named"},
    {"socket://127.0.0.1:", kBoth, "not a port number: "},
    {"socket://127.0.0.1:0", kBoth, "not a port number: 0"},
    {"socket://127.0.0.1:65536", kBoth, "not a port number: 65536"},
    {"socket://127.0.0.1:99999", kBoth, "not a port number: 99999"},
    {"socket://127.0.0.1:091000", kBoth, "not a port number: 091000"},
    {"socket://127.0.0.1:91x", kBoth, "not a port number: 91x"},
    {"socket://host:abc", kBoth, "not a port number: abc"},
    {"socket://host:-1", kBoth, "not a port number: -1"},
    {"socket://[::1", kBoth, "no closing ]"},
    {"socket://[::1]x", kBoth, "not HOST[:PORT]"},
    {"socket://[]:9100", kBoth, "no host named"},
    // A command.
    {"|", kBoth, "no command after |"},
    {"| \t ", kBoth, "no command after |"},
};

TEST(Lpt1Forms, WhatCannotBeOpenedIsRefusedWith2InTheHostsWords) {
  for (HostKind host : kHosts) {
    for (const Refused& c : kRefused) {
      if (!Applies(c.on, host)) continue;
      SCOPED_TRACE(std::string(HostName(host)) + ": " + c.lpt1);
      const Lpt1Name name = ParseLpt1(c.lpt1, host);
      EXPECT_EQ(name.refused.dos_error, 2);
      EXPECT_FALSE(name.refused.stopped);
      if (*c.reason != '\0') {
        EXPECT_EQ(name.refused.reason, c.reason);
      } else {
        EXPECT_EQ(name.form, Lpt1Form::kPath);
        EXPECT_EQ(name.refused.reason,
                  host == HostKind::kPosix
                      ? "not a form LPT1 knows (cups:, socket:// and | are written so, in lower "
                        "case, at the start); a file of that name is written ./NAME"
                      : "not a form LPT1 knows (printer:, socket:// and | are written so, in "
                        "lower case, at the start); a file of that name is written .\\NAME");
      }
    }
  }
}

TEST(Lpt1Forms, ASocketsAddressIsTakenApart) {
  struct Case {
    const char* lpt1;
    const char* host;
    uint16_t port;
    bool numeric;
  };
  const Case cases[] = {
      {"socket://10.0.0.5", "10.0.0.5", 9100, false},
      {"socket://printer.lan:9101", "printer.lan", 9101, false},
      {"socket://printer.lan:9101/", "printer.lan", 9101, false},
      {"socket://127.0.0.1:1", "127.0.0.1", 1, false},
      {"socket://127.0.0.1:65535", "127.0.0.1", 65535, false},
      {"socket://[::1]", "::1", 9100, true},
      {"socket://[::1]:9101", "::1", 9101, true},
      {"socket://[fe80::1%eth0]:631/", "fe80::1%eth0", 631, true},
  };
  for (HostKind host : kHosts) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(HostName(host)) + ": " + c.lpt1);
      const Lpt1Name name = ParseLpt1(c.lpt1, host);
      // An assertion that ends the test at once, because the address fields compared next mean
      // nothing for a refused name.
      ASSERT_FALSE(name.refused.Failed()) << name.refused.reason;
      EXPECT_EQ(name.address.host, c.host);
      EXPECT_EQ(name.address.port, c.port);
      EXPECT_EQ(name.address.numeric, c.numeric);
    }
  }
}

TEST(Lpt1Forms, EachHostsPrefixes) {
  EXPECT_STREQ(Lpt1Prefix(Lpt1Form::kQueue, HostKind::kPosix), "cups:");
  EXPECT_STREQ(Lpt1Prefix(Lpt1Form::kQueue, HostKind::kWindows), "printer:");
  for (HostKind host : kHosts) {
    EXPECT_STREQ(Lpt1Prefix(Lpt1Form::kSocket, host), "socket://");
    EXPECT_STREQ(Lpt1Prefix(Lpt1Form::kCommand, host), "|");
    // A path has an empty prefix rather than a null one; EXPECT_STREQ tells the two apart.
    EXPECT_STREQ(Lpt1Prefix(Lpt1Form::kPath, host), "");
  }
}

// The host's openers, as a test sees them: which was asked, with what.
class Openers : public Lpt1Openers {
 public:
  DestinationOpening OpenPath(const std::string& path) override { return Asked("path " + path); }
  DestinationOpening OpenQueue(const std::string& queue) override {
    return Asked("queue " + queue);
  }
  // Host and port are recorded separately, which shows that the opener gets the address already
  // taken apart and not the text after the prefix.
  DestinationOpening OpenSocket(const SocketAddress& address) override {
    return Asked("socket " + address.host + " " + std::to_string(address.port));
  }
  DestinationOpening OpenCommand(const std::string& command) override {
    return Asked("command " + command);
  }
  // Holds one entry per call, in order, so comparing the whole list also catches a second opener
  // being asked.
  std::vector<std::string> asked;

 private:
  // Records the request and returns a fault with no destination set. Its code, 162, differs from
  // the parser's 2, so a test can tell an opener's failure from text refused before any opener was
  // asked.
  DestinationOpening Asked(std::string what) {
    asked.push_back(std::move(what));
    DestinationOpening opened;
    opened.fault = {162, "the test opens nothing"};
    return opened;
  }
};

// The opening asks the form's opener, never one for refused text, and says
// which forms are finished by a wait.
TEST(Lpt1Forms, TheOpeningAsksTheFormsOpener) {
  struct Case {
    const char* lpt1;
    HostKind host;
    const char* asked;  // "" when no opener may be asked
    // Expected true for queues, sockets and commands, and false for paths. In the refused rows the
    // value is not compared.
    bool finish_waits;
  };
  const Case cases[] = {
      {"out.bin", HostKind::kPosix, "path out.bin", false},
      {"C:\\out.prn", HostKind::kWindows, "path C:\\out.prn", false},
      {"cups:", HostKind::kPosix, "queue ", true},
      {"printer:Epson", HostKind::kWindows, "queue Epson", true},
      {"socket://[::1]:9101", HostKind::kPosix, "socket ::1 9101", true},
      {"socket://printer.lan", HostKind::kWindows, "socket printer.lan 9100", true},
      {"|lp", HostKind::kPosix, "command lp", true},
      {"|more", HostKind::kWindows, "command more", true},
      {"socket://127.0.0.1:99999", HostKind::kWindows, "", false},
      {"ipp://printer", HostKind::kWindows, "", false},
      {"|", HostKind::kPosix, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(HostName(c.host)) + ": " + c.lpt1);
    // Made anew for each row, so that the list holds only what this row asked for.
    Openers openers;
    const DestinationOpening opened = OpenLpt1Form(c.lpt1, c.host, openers);
    // Null for every row: refused text opens nothing, and the test's openers never set a
    // destination.
    EXPECT_EQ(opened.destination, nullptr);
    if (*c.asked == '\0') {
      EXPECT_TRUE(openers.asked.empty());
      EXPECT_EQ(opened.fault.dos_error, 2);
      // The parser's reason must reach the caller unchanged, so it is compared with a second parse
      // of the same text.
      EXPECT_EQ(opened.fault.reason, ParseLpt1(c.lpt1, c.host).refused.reason);
    } else {
      EXPECT_EQ(openers.asked, std::vector<std::string>{c.asked});
      EXPECT_EQ(opened.fault.dos_error, 162);
      // The openers here never set finish_waits, so a value that varies by form has to come from
      // OpenLpt1Form, which fills it in even when the opener reports a fault.
      EXPECT_EQ(opened.finish_waits, c.finish_waits);
    }
  }
}

}  // namespace
}  // namespace vpc
