// The catalogue file's form, read: every line checked, every error named by
// its line.
#include <string>

#include "apps/catalogue_file/catalogue_form.h"
#include "apps/catalogue_file/cp437_text.h"
#include "platform/machine/cp437.h"
#include "platform/machine/utf8.h"

namespace catalogue_file {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineForm = "a line is NUMBER<TAB>LABEL<TAB>BYTES, or <TAB>TITLE";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool AllBlank(std::string_view text) {
  for (char c : text) {
    if (!IsBlank(c)) return false;
  }
  return true;
}

// Takes off spaces but keeps tabs, because a tab parts the fields: the leading tab of a title line
// is what says the number was left out.
std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool IsControl(char32_t c) { return (c < 0x20 && c != '\t') || (c >= 0x7F && c < 0xA0); }

// Text of the user's own, quoted as it was written when it is plain ASCII;
// otherwise its first other character described.
std::string Quoted(std::string_view text) {
  size_t at = 0;
  char32_t c = 0;
  while (vpc::NextUtf8(text, at, c)) {
    if (c >= 0x80) return DescribeCharacter(c);
  }
  return "'" + std::string(text) + "'";
}

// Every character well-formed UTF-8, and none a control character but the
// tab: what remains is text a terminal shows.
bool CheckCharacters(std::string_view line, std::string& why) {
  // The column counts characters from 1, not bytes: after "é", two bytes long, the next character
  // is column 2.
  size_t at = 0, column = 1;
  for (char32_t c = 0; at < line.size(); ++column) {
    if (!vpc::NextUtf8(line, at, c)) {
      why = "not UTF-8 text at column " + std::to_string(column) + " (save the file as UTF-8)";
      return false;
    }
    if (IsControl(c)) {
      why = (c == '\r' ? std::string("a carriage return")
                       : "a control character (" + DescribeCharacter(c) + ")") +
            " at column " + std::to_string(column);
      return false;
    }
  }
  return true;
}

// A label or the title as the list shows it: code page 437, `most`
// characters at most.
bool ListText(std::string_view text, size_t most, const char* what, std::string& codes,
              std::string& why) {
  // One code is added for each character and count follows the characters, so the limit does not
  // depend on their UTF-8 length. Length is checked last: a label that is too long and also has a
  // character outside the code page is refused for the character.
  codes.clear();
  size_t at = 0, count = 0;
  for (char32_t c = 0; vpc::NextUtf8(text, at, c); ++count) {
    uint8_t code = 0;
    if (!vpc::UnicodeToCp437(c, code)) {
      why = std::string("the ") + what + "'s character " + DescribeCharacter(c) +
            " is not in code page 437, which the list shows";
      return false;
    }
    codes += static_cast<char>(code);
  }
  if (AllBlank(text)) {
    why = std::string("the ") + what + " is blank";
    return false;
  }
  if (count > most) {
    why = std::string("the ") + what + " is " + std::to_string(count) + " characters long; " +
          std::to_string(most) + " fit";
    return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Splits the field at runs of spaces and tabs and turns each token into one byte, stopping at the
// first bad one. On false, bytes may hold the tokens before it, so the caller uses it only on
// true.
bool ParseBytes(std::string_view field, ControlSequence& bytes, std::string& why) {
  bytes.Clear();
  size_t count = 0;
  for (size_t at = 0; at < field.size();) {
    if (IsBlank(field[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < field.size() && !IsBlank(field[end])) ++end;
    const std::string_view token = field.substr(at, end - at);
    at = end;
    const int high = HexDigit(token[0]);
    // A single digit leaves low at 0 just to pass the check below; the digit alone is then the
    // value. "C" gives 12, "1B" gives 1 * 16 + 11 = 27.
    const int low = token.size() == 2 ? HexDigit(token[1]) : 0;
    if (token.size() > 2 || high < 0 || low < 0) {
      why = Quoted(token) + " is not a byte: each is one or two hex digits, apart by spaces " +
            "(1B 78 01)" +
            (token[0] == '#' ? "; a comment is a line of its own, beginning with '#'" : "");
      return false;
    }
    if (++count > kMaxBytes) {
      why = "more than " + std::to_string(kMaxBytes) + " bytes";
      return false;
    }
    bytes.Append(static_cast<uint8_t>(token.size() == 2 ? high * 16 + low : high));
  }
  if (count == 0) {
    why = "the entry has no bytes: " + std::string(kLineForm);
    return false;
  }
  return true;
}

// Takes the file's lines one at a time, in order and numbered from 1, then End() once. Line() adds
// a title or an entry to out_ only after its fields pass. A failure sets error_ and returns false,
// while what earlier lines added stays in out_ until ReadCatalogue clears it. The name, out_ and
// error_ belong to the caller and must outlive the reader.
class Reader {
 public:
  Reader(std::string_view name, LoadedCatalogue& out, std::string& error)
      : name_(name), out_(out), error_(error) {}

  // One line, its line end taken off.
  bool Line(size_t number, std::string_view line) {
    std::string why;
    // Comes before any parsing and covers comments too. The NextUtf8 loops in Quoted and ListText
    // simply stop at a false return, so they count on malformed bytes having been refused here.
    if (!CheckCharacters(line, why)) return Fail(number, why);
    const std::string_view text = TrimSpaces(line);
    // AllBlank is true of empty text, so front() is reached only when there is a character. A '#'
    // after a leading tab is field text, since TrimSpaces leaves the tab.
    if (AllBlank(text) || text.front() == '#') return true;
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      return Fail(number, std::string("no tab: ") + std::string(kLineForm) +
                              (line.find("  ") != std::string_view::npos
                                   ? " (an editor may have made the tabs spaces)"
                                   : ""));
    }
    const std::string_view digits = TrimSpaces(line.substr(0, tab));
    for (char c : digits) {
      if (c < '0' || c > '9') {
        return Fail(number, Quoted(digits) + " is not an entry number: " + std::string(kLineForm) +
                                " (the number may be left out)");
      }
    }
    // A run of tabs counts as one, so an empty label cannot be written: in "1", two tabs, "0C",
    // the label is "0C" and the bytes are missing.
    std::string_view rest = line.substr(tab);
    while (!rest.empty() && rest.front() == '\t') rest.remove_prefix(1);
    const size_t label_end = rest.find('\t');
    const std::string_view label = rest.substr(0, label_end);
    const std::string_view bytes_field =
        label_end == std::string_view::npos ? std::string_view() : rest.substr(label_end);
    std::string codes;
    // Only a line with neither number nor bytes is the title. With a number and no bytes it goes
    // on as an entry, and ParseBytes refuses it.
    if (digits.empty() && AllBlank(bytes_field)) {
      if (title_line_ != 0) {
        return Fail(number, "a second title: the title is on line " + std::to_string(title_line_) +
                                " (an entry has bytes)");
      }
      if (!ListText(label, kMaxTitle, "title", codes, why)) return Fail(number, why);
      title_line_ = number;
      out_.SetTitle(codes);
      return true;
    }
    // Tested before the entry is added, so Count() stays within 255, the most that Catalogue() can
    // number in a uint8_t.
    if (out_.Count() == kMaxEntries) {
      return Fail(number, "a " + std::to_string(kMaxEntries + 1) + "th entry: at most " +
                              std::to_string(kMaxEntries) + " fit in the list");
    }
    if (!ListText(label, kMaxLabel, "label", codes, why)) return Fail(number, why);
    ControlSequence bytes;
    if (!ParseBytes(bytes_field, bytes, why)) return Fail(number, why);
    out_.AddEntry(codes, bytes);
    return true;
  }

  bool End() {
    if (out_.Count() > 0) return true;
    error_ = std::string(name_) + ": no entries: a catalogue lists 1 to " +
             std::to_string(kMaxEntries) + " commands, one a line, NUMBER<TAB>LABEL<TAB>BYTES";
    return false;
  }

 private:
  bool Fail(size_t line, const std::string& why) {
    error_ = std::string(name_) + ":" + std::to_string(line) + ": " + why;
    return false;
  }

  std::string_view name_;
  LoadedCatalogue& out_;
  std::string& error_;
  size_t title_line_ = 0;
};

}  // namespace

bool ReadCatalogue(std::string_view name, std::string_view text, LoadedCatalogue& out,
                   std::string& error) {
  out.Clear();
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  Reader reader(name, out, error);
  size_t number = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // Past the line feed, or past the end of the text when the last line has none, which ends the
    // loop. A final line feed gives no extra empty line: "a\n" is one line.
    at = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!reader.Line(++number, line)) {
      out.Clear();
      return false;
    }
  }
  if (!reader.End()) {
    out.Clear();
    return false;
  }
  return true;
}

}  // namespace catalogue_file
