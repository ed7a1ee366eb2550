/*
 * Turns the text of LPT1 into a form and a target, and hands the target to the one opener that
 * serves the form. ParseLpt1 tries the host's prefixes from kForms; text with none of them is a
 * path, which LooksLikeAForm then checks for a misspelt prefix or a scheme, while a socket's
 * target is taken apart by ParseSocketAddress. A refusal travels as the Fault in
 * Lpt1Name::refused, and OpenLpt1Form returns it before any opener is called. Nothing is kept
 * between calls.
 */
#include "platform/machine/lpt1_forms.h"

#include <cstring>

#include "platform/machine/dos_error_numbers.h"

namespace vpc {
namespace {

// kPath has no row: it is what is left when no prefix matches, and Lpt1Prefix gives "" for it.
struct FormRow {
  Lpt1Form form;
  const char* posix;  // the prefix on each host
  const char* windows;
};

// In the order the refusal names them.
constexpr FormRow kForms[] = {
    {Lpt1Form::kQueue, "cups:", "printer:"},
    {Lpt1Form::kSocket, "socket://", "socket://"},
    {Lpt1Form::kCommand, "|", "|"},
};

// Names Windows takes for its devices wherever they stand, a colon after
// them or not (COMn and LPTn end in a digit, so no scheme is seen in them).
constexpr const char* kWindowsDevices[] = {"aux", "con", "nul", "prn"};

constexpr const char* kBlanks = " \t";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsLetter(char c) { return Lower(c) >= 'a' && Lower(c) <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool SameIgnoringCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

const char* Prefix(const FormRow& row, HostKind host) {
  return host == HostKind::kPosix ? row.posix : row.windows;
}

// "c:" is a drive on Windows, "prn:" a device: paths there, not schemes.
bool WindowsPathAhead(const std::string& path, size_t at, size_t end) {
  if (end - at == 1) return true;
  for (const char* device : kWindowsDevices) {
    // The lengths must agree before the text is compared, so "printer:" is not taken for "prn",
    // and the comparison stays inside both strings.
    if (end - at == std::strlen(device) && SameIgnoringCase(path.c_str() + at, device, end - at)) {
      return true;
    }
  }
  return false;
}

// ParseLpt1 asks this only when no prefix matched exactly, so a prefix found here has blanks
// before it or letters in the wrong case.
bool LooksLikeAForm(const std::string& path, HostKind host) {
  const size_t at = path.find_first_not_of(kBlanks);
  if (at == std::string::npos) return false;
  for (const FormRow& row : kForms) {
    const char* prefix = Prefix(row, host);
    const size_t n = std::strlen(prefix);
    if (path.size() - at >= n && SameIgnoringCase(path.c_str() + at, prefix, n)) return true;
  }
  size_t end = at;
  while (end < path.size() && IsLetter(path[end])) ++end;
  if (end == at || end == path.size() || path[end] != ':') return false;
  return host == HostKind::kPosix || !WindowsPathAhead(path, at, end);
}

// "not a form LPT1 knows (cups:, socket:// and | are written so, ...)"
std::string NotAForm(HostKind host) {
  std::string prefixes;
  const size_t count = sizeof kForms / sizeof kForms[0];
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) prefixes += i + 1 == count ? " and " : ", ";
    prefixes += Prefix(kForms[i], host);
  }
  return "not a form LPT1 knows (" + prefixes +
         " are written so, in lower case, at the start); a file of that name is written " +
         (host == HostKind::kPosix ? "./NAME" : ".\\NAME");
}

Fault Refusal(std::string why) { return {dos_error::kFileNotFound, std::move(why)}; }

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// HOST[:PORT] or [V6][:PORT], with a slash at the end allowed, as a URI has.
Fault ParseSocketAddress(const std::string& text, SocketAddress& address) {
  std::string rest = text;
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  std::string port;
  bool port_given = false;
  // An IPv6 address has colons of its own, so the brackets are matched before a port is looked
  // for: "[::1]:9101" gives the host "::1" and leaves ":9101".
  if (!rest.empty() && rest.front() == '[') {
    const size_t close = rest.find(']');
    if (close == std::string::npos) return Refusal("no closing ]");
    address.host = rest.substr(1, close - 1);
    address.numeric = true;
    rest.erase(0, close + 1);
    if (!rest.empty() && rest.front() != ':') return Refusal("not HOST[:PORT]");
    port_given = !rest.empty();
    if (port_given) port = rest.substr(1);
  } else {
    // The first colon ends the host, so an IPv6 address without brackets is refused: "::1" has an
    // empty host, and "fe80::1" leaves ":1", which is no number.
    const size_t colon = rest.find(':');
    address.host = rest.substr(0, colon);
    port_given = colon != std::string::npos;
    if (port_given) port = rest.substr(colon + 1);
  }
  if (address.host.empty()) return Refusal("no host named");
  // Without a colon the address keeps its default port; a colon with nothing after it goes on and
  // is refused.
  if (!port_given) return {};
  unsigned long number = 0;
  // At most five digits reach stoul, so it can neither throw nor overflow. Anything else leaves 0,
  // which the range check below refuses along with values such as 70000.
  if (AllDigits(port) && port.size() <= 5) number = std::stoul(port);
  if (number < 1 || number > 65535) return Refusal("not a port number: " + port);
  address.port = static_cast<uint16_t>(number);
  return {};
}

}  // namespace

const char* Lpt1Prefix(Lpt1Form form, HostKind host) {
  for (const FormRow& row : kForms) {
    if (row.form == form) return Prefix(row, host);
  }
  return "";
}

Lpt1Name ParseLpt1(const std::string& lpt1, HostKind host) {
  Lpt1Name name;
  name.target = lpt1;
  for (const FormRow& row : kForms) {
    const std::string prefix = Prefix(row, host);
    // Exact case, at the very start. Text shorter than the prefix simply compares unequal.
    if (lpt1.compare(0, prefix.size(), prefix) == 0) {
      name.form = row.form;
      name.target = lpt1.substr(prefix.size());
      break;
    }
  }
  switch (name.form) {
    case Lpt1Form::kPath:
      if (LooksLikeAForm(name.target, host)) name.refused = Refusal(NotAForm(host));
      break;
    case Lpt1Form::kSocket:
      name.refused = ParseSocketAddress(name.target, name.address);
      break;
    case Lpt1Form::kCommand:
      if (name.target.find_first_not_of(kBlanks) == std::string::npos) {
        name.refused = Refusal("no command after |");
      }
      break;
    case Lpt1Form::kQueue:
      break;
  }
  return name;
}

DestinationOpening OpenLpt1Form(const std::string& lpt1, HostKind host, Lpt1Openers& openers) {
  const Lpt1Name name = ParseLpt1(lpt1, host);
  DestinationOpening opened;
  if (name.refused.Failed()) {
    opened.fault = name.refused;
    return opened;
  }
  switch (name.form) {
    case Lpt1Form::kPath:
      opened = openers.OpenPath(name.target);
      break;
    case Lpt1Form::kQueue:
      opened = openers.OpenQueue(name.target);
      break;
    case Lpt1Form::kSocket:
      opened = openers.OpenSocket(name.address);
      break;
    case Lpt1Form::kCommand:
      opened = openers.OpenCommand(name.target);
      break;
  }
  // The others hand the bytes on at the end, and that may take a while.
  opened.finish_waits = name.form != Lpt1Form::kPath;
  // Set after the switch, because the opener's result replaces the whole of `opened`.
  return opened;
}

}  // namespace vpc
