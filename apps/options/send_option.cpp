/*
 * Resolves the words after --send to entry numbers, then hands the complete list to RunSendProgram
 * through the host, a call that control is not expected to come back from.
 */
#include "apps/options/send_option.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "apps/options/entry_names.h"
#include "apps/send_main.h"
#include "catalogues/catalogue.h"

namespace options {
namespace {

constexpr int kBadEntryExit = 1;

}  // namespace

int SendEntries(const Program& program, std::span<const std::string> entries, HostServices& host) {
  if (entries.empty()) {
    return Refuse(program,
                  "--send needs the entries to send, by number or label as --list shows them");
  }
  std::vector<uint8_t> numbers;
  bool refused = false;
  for (const std::string& entry : entries) {
    const EntryMatch match = FindEntry(*program.catalogue, entry);
    // Entry numbers start at 1, so 0 is free to mean no single match; a repeated entry is added
    // again and sent again.
    if (match.number != 0) {
      numbers.push_back(match.number);
      continue;
    }
    std::fprintf(stderr, "%s: --send: %s\n", program.name.c_str(),
                 EntryRefusal(*program.catalogue, host.Shown(entry), match).c_str());
    // The loop goes on, so two bad entries out of three give two lines before the summary.
    refused = true;
  }
  if (refused) {
    std::fprintf(stderr, "%s: nothing was sent. '%s --list' shows the entries.\n",
                 program.name.c_str(), program.name.c_str());
    return kBadEntryExit;
  }
  // The count is cast to uint16_t below: 65536 entries would become 0 and send nothing.
  if (numbers.size() > UINT16_MAX) {
    return Refuse(program, "--send takes at most " + std::to_string(UINT16_MAX) + " entries");
  }
  const CommandCatalogue& catalogue = *program.catalogue;
  host.RunWithoutScreen([&catalogue, &numbers] {
    RunSendProgram(catalogue, numbers.data(), static_cast<uint16_t>(numbers.size()));
  });
  std::abort();  // the run ends the process
}

}  // namespace options
