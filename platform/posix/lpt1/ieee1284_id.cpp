/*
 * Builds one display name from a printer's device ID string. PrinterName reads the fields through
 * Value, which scans the ID from the start for each key, and NamesMaker decides whether the maker
 * goes in front of the model. The description is read only when there is no model, so a maker on
 * its own is never shown.
 */
#include "platform/posix/lpt1/ieee1284_id.h"

#include <strings.h>

namespace vpc {
namespace {

struct Key {
  const char* short_name;
  const char* long_name;
};
constexpr Key kMaker = {"MFG", "MANUFACTURER"};
constexpr Key kModel = {"MDL", "MODEL"};
constexpr Key kDescription = {"DES", "DESCRIPTION"};

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The value of `key` in the ID, "" when it is not there.
std::string Value(const std::string& id, const Key& key) {
  size_t from = 0;
  while (from < id.size()) {
    size_t end = id.find_first_of(";\n", from);
    if (end == std::string::npos) end = id.size();
    const std::string pair = id.substr(from, end - from);
    // After a last pair with no separator this is one past the size, which ends the loop.
    from = end + 1;
    const size_t colon = pair.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = Trimmed(pair.substr(0, colon));
    if (strcasecmp(name.c_str(), key.short_name) == 0 ||
        strcasecmp(name.c_str(), key.long_name) == 0) {
      // The first matching key wins even when its value is empty; a later long form is then not
      // looked at.
      return Trimmed(pair.substr(colon + 1));
    }
  }
  return "";
}

// The first letters of the maker's words ("HP" for "Hewlett-Packard").
std::string Initials(const std::string& maker) {
  std::string initials;
  bool start = true;
  for (char c : maker) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (letter && start) initials += c;
    // A hyphen, space or digit lets the next letter count, an apostrophe does not: "O'Neil" gives
    // "O".
    start = !letter && c != '\'';
  }
  return initials;
}

// Whether the model begins with the maker's name or its initials.
bool NamesMaker(const std::string& model, const std::string& maker) {
  if (maker.empty()) return false;
  const std::string first = model.substr(0, model.find(' '));
  const std::string initials = Initials(maker);
  // A single initial proves too little: maker "EPSON" with model "E 200" gives "EPSON E 200".
  return strncasecmp(model.c_str(), maker.c_str(), maker.size()) == 0 ||
         (initials.size() > 1 && strcasecmp(first.c_str(), initials.c_str()) == 0);
}

}  // namespace

std::string PrinterName(const std::string& device_id) {
  const std::string maker = Value(device_id, kMaker);
  const std::string model = Value(device_id, kModel);
  if (!model.empty()) {
    return maker.empty() || NamesMaker(model, maker) ? model : maker + " " + model;
  }
  return Value(device_id, kDescription);
}

}  // namespace vpc
