/*
 * Builds the texts a menu program prints for its command-line options. DescribeMenuProgram copies
 * the help template into the caller's ProgramAbout, fills in its placeholders through Replace and
 * adds the output of CommandList. Name, model, count and list come from the arguments, so one
 * template serves more than one printer.
 */
#include "platform/posix/menu_about.h"

#include <string_view>

#ifndef PRINTERMENU_VERSION
#error "PRINTERMENU_VERSION is the project's version"
#endif

namespace {

// @NAME@, @MODEL@ and @COUNT@ are filled in.
constexpr std::string_view kHelp = R"(Usage: @NAME@ [--help | --version | --list]
Shows the @COUNT@ control commands of the @MODEL@ dot-matrix printer in a
full-screen list. The bytes of every tagged command are sent, in list order,
to the printer device LPT1 when the list ends.

  --help     show this help and exit
  --version  show the version and exit
  --list     show every command: number, label, bytes in hex (tab-separated)

Keys: Up/Down move, PgUp/PgDn a page, Home/End first/last, Space tags,
Enter tags and sends, Esc sends what is tagged, Ctrl-C stops and sends nothing.

LPT1 (environment) says where the bytes go; default /dev/lp0:
  /dev/usb/lp0, /dev/lp0  a printer device
  FILE                    a regular file, which receives the bytes
  cups:QUEUE, cups:       a CUPS queue (raw), or CUPS's default destination
  socket://HOST[:PORT]    a network printer taking raw bytes (port 9100)
  |COMMAND                a shell command taking the bytes on its input

The virtual PC (environment): VPC_ADAPTER=vga|ega|cga|mono,
VPC_ROWS=25|43|50, VPC_MOUSE=on|off, VPC_BLINK=on|off, VPC_ESC_DELAY=0..50
(ms, default 20), VPC_LPT1_TIMEOUT=seconds a stuck printer is waited for
(default 30, 0 for ever), VPC_TRACE=FILE records what the terminal sends
(for a report). NO_COLOR shows the monochrome adapter.

Exit status: 0 done, also with nothing tagged; 1 no usable terminal, a bad
setting or a bad argument; 2 to 162 the printer refused a command (the DOS
error number, after "Runtime error NNN at EEEE:FFFF."), or LPT1 failed only
at the end (a CUPS job, a connection, a command: the number, with a notice
on standard error); 255 Ctrl-C.

The manual: man @NAME@
)";

// Replaces every occurrence of key, which must not be empty: an empty one is found at each
// position and the loop would not end.
void Replace(std::string& text, std::string_view key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
    text.replace(at, key.size(), value);
    // Searching resumes behind the inserted text, so a value that contains the key is not expanded
    // again.
    at += value.size();
  }
}

}  // namespace

std::string CommandList(const CommandCatalogue& catalogue) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string list;
  // Entries count from 1. The counter is wider than the uint8_t passed on, so a Count of 255 still
  // ends the loop instead of wrapping to 0.
  for (unsigned i = 1; i <= catalogue.Count; ++i) {
    const auto number = static_cast<uint8_t>(i);
    const ShortText<40> label = EntryLabel(catalogue, number);
    const ControlSequence bytes = BuildSequence(catalogue, number);
    list += std::to_string(i) + '\t';
    list.append(reinterpret_cast<const char*>(label.chars), label.Length());
    list += '\t';
    for (uint8_t k = 0; k < bytes.Length(); ++k) {
      if (k > 0) list += ' ';
      // High half first, then low, always two digits: 0x1B gives "1B" and 0x01 gives "01".
      list += kDigits[bytes.chars[k] >> 4];
      list += kDigits[bytes.chars[k] & 15];
    }
    list += '\n';
  }
  return list;
}

void DescribeMenuProgram(const char* name, const CommandCatalogue& catalogue,
                         vpc::ProgramAbout& about) {
  about.name = name;
  about.version = PRINTERMENU_VERSION;
  about.help = kHelp;
  // Needs about.name set above. The template has this key twice, in the usage line and the last
  // line.
  Replace(about.help, "@NAME@", about.name);
  Replace(about.help, "@MODEL@", catalogue.Model);
  Replace(about.help, "@COUNT@", std::to_string(catalogue.Count));
  about.list = CommandList(catalogue);
}
