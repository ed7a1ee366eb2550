/*
 * Builds the --help text from templates with keys between '@' signs. HelpText picks one of two
 * option texts by whether the program takes its catalogue from a file, adds the shared key list
 * and the host's lines, then has Replace fill in the keys over the whole string. The caller gets
 * the finished text and writes it out.
 */
#include "apps/options/help_text.h"

#include <string_view>

#include "catalogues/catalogue.h"

namespace options {
namespace {

// @NAME@, @MODEL@ and @COUNT@ are filled in.
constexpr std::string_view kHelp =
    R"(Usage: @NAME@ [--help | --version | --list | --ports | --send ENTRY...]
Shows the @COUNT@ control commands of the @MODEL@ dot-matrix printer in a
full-screen list; the tagged ones' bytes go to LPT1 in list order at its end.

  --help           show this help and exit
  --version        show the version and exit
  --list           show every command: number, label, bytes in hex (tabs)
  --ports          show where LPT1 can go here, and what is known of each
  --send ENTRY...  send these commands to LPT1 in the order given, and exit;
                   ENTRY: a number or a label (or its start) as --list shows

)";

// printermenu's: its catalogue is a file.
constexpr std::string_view kFileHelp = R"(Usage: @NAME@ FILE [--list | --send ENTRY...]
       @NAME@ --help | --version | --ports
Shows the commands of a printer of your own, read from the catalogue file
FILE, in a full-screen list; the tagged ones' bytes go to LPT1 in list order
at its end.

  FILE             a line a command, NUMBER<TAB>LABEL<TAB>BYTES in hex;
                   <TAB>TITLE names the list ('p2200menu --list > mine.txt'
                   writes a start)
  --list           show FILE as the list numbers it: title row, commands
  --send ENTRY...  send these commands to LPT1 in the order given, and exit;
                   ENTRY: a number or a label (or its start) as --list shows
  --help           show this help and exit
  --version        show the version and exit
  --ports          show where LPT1 can go here, and what is known of each

)";

constexpr std::string_view kKeys =
    R"(Keys: Up/Down move, PgUp/PgDn a page, Home/End first/last, Space tags,
Enter tags and sends, Esc sends what is tagged, Ctrl-C stops and sends nothing.

)";

void Replace(std::string& text, std::string_view key, const std::string& value) {
  // The search goes on after the inserted value, so a value that itself holds the key is not
  // expanded again and the loop ends.
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
    text.replace(at, key.size(), value);
    at += value.size();
  }
}

}  // namespace

std::string HelpText(const Program& program, const HostServices& host) {
  std::string help(program.file != nullptr ? kFileHelp : kHelp);
  help += kKeys;
  // Added before the replacing, because the host's text may hold @NAME@ too.
  help += host.HelpHost();
  Replace(help, "@NAME@", program.name);
  // Of the two option texts only kHelp has these keys. With a catalogue file, --help can be
  // answered before the file is read, so program.catalogue is left alone in that case.
  if (program.file == nullptr) {
    Replace(help, "@MODEL@", program.catalogue->Model);
    Replace(help, "@COUNT@", std::to_string(program.catalogue->Count));
  }
  return help;
}

}  // namespace options
