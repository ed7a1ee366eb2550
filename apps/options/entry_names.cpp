#include "apps/options/entry_names.h"

#include <algorithm>
#include <numeric>

#include "catalogues/catalogue.h"

namespace options {
namespace {

// The closest labels named when nothing matches, and the most of those an
// ambiguous beginning could be.
constexpr size_t kClosest = 3;
constexpr size_t kMostNamed = 6;
// A number longer than this is no entry's (there are at most 255).
constexpr size_t kLongestNumber = 3;

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string FoldedText(std::string_view text) {
  std::string folded(text);
  std::transform(folded.begin(), folded.end(), folded.begin(), Folded);
  return folded;
}

std::string Label(const CommandCatalogue& catalogue, uint8_t number) {
  const ShortText<40> label = EntryLabel(catalogue, number);
  return std::string(reinterpret_cast<const char*>(label.chars), label.Length());
}

bool IsNumber(std::string_view arg) {
  return !arg.empty() &&
         std::all_of(arg.begin(), arg.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The edits (a character put in, taken out or changed) from one to other.
size_t Distance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), size_t{0});
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The labels closest to `arg`: to the whole label, or to its beginning as
// long as `arg` (what a user typing a beginning meant), closest first, ties
// in list order; none that would take more than half of `arg` changed.
std::vector<uint8_t> Closest(const CommandCatalogue& catalogue, const std::string& arg) {
  std::vector<std::pair<size_t, uint8_t>> scored;
  for (unsigned i = 1; i <= catalogue.Count; ++i) {
    const auto number = static_cast<uint8_t>(i);
    const std::string label = FoldedText(Label(catalogue, number));
    const size_t whole = Distance(arg, label);
    const size_t beginning = Distance(arg, std::string_view(label).substr(0, arg.size()));
    scored.emplace_back(std::min(whole, beginning + 1), number);
  }
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  const size_t most = std::max<size_t>(2, arg.size() / 2);
  std::vector<uint8_t> closest;
  for (size_t i = 0; i < scored.size() && i < kClosest && scored[i].first <= most; ++i) {
    closest.push_back(scored[i].second);
  }
  return closest;
}

}  // namespace

EntryMatch FindEntry(const CommandCatalogue& catalogue, std::string_view arg) {
  EntryMatch match;
  if (IsNumber(arg)) {
    const unsigned n =
        arg.size() <= kLongestNumber ? static_cast<unsigned>(std::stoul(std::string(arg))) : 0;
    if (n >= 1 && n <= catalogue.Count) match.number = static_cast<uint8_t>(n);
    return match;  // a number is never taken as a label's beginning
  }
  const std::string folded = FoldedText(arg);
  std::vector<uint8_t> whole, beginning;
  for (unsigned i = 1; i <= catalogue.Count && !folded.empty(); ++i) {
    const auto number = static_cast<uint8_t>(i);
    const std::string label = FoldedText(Label(catalogue, number));
    if (label == folded) whole.push_back(number);
    if (label.starts_with(folded)) beginning.push_back(number);
  }
  const std::vector<uint8_t>& found = !whole.empty() ? whole : beginning;
  if (found.size() == 1) {
    match.number = found[0];
  } else if (found.size() > 1) {
    match.ambiguous = true;
    match.candidates = found;
  } else if (!folded.empty()) {
    match.candidates = Closest(catalogue, folded);
  }
  return match;
}

std::string EntryRefusal(const CommandCatalogue& catalogue, std::string_view shown_arg,
                         const EntryMatch& match) {
  std::string why = match.ambiguous ? "'" + std::string(shown_arg) + "' could be"
                                    : "no entry '" + std::string(shown_arg) + "'";
  if (!match.ambiguous && IsNumber(shown_arg)) {
    why += " (the entries are 1 to " + std::to_string(catalogue.Count) + ")";
  }
  const size_t named = std::min(match.candidates.size(), kMostNamed);
  for (size_t i = 0; i < named; ++i) {
    why += i == 0 ? (match.ambiguous ? " " : "; the closest: ") : ", ";
    const uint8_t number = match.candidates[i];
    why += "'" + Label(catalogue, number) + "' (" + std::to_string(number) + ")";
  }
  if (named < match.candidates.size()) {
    why += " or " + std::to_string(match.candidates.size() - named) + " more";
  }
  return why;
}

}  // namespace options
