/*
 * Turns the VPC_* variables into a Settings, then fits and checks it against the terminal.
 * ReadSettings goes first and stops at the first bad value; FitAdapterToTerminal may then swap an
 * adapter the user did not choose for mono; CheckRowsFitAdapter comes last, as it judges the rows
 * against whichever adapter resulted. Values quoted in ReadSettings's errors pass through Bad,
 * which escapes them for the terminal.
 */
#include "platform/machine/settings.h"

#include <cstdlib>
#include <cstring>

#include "platform/machine/notice_text.h"

namespace vpc {
namespace {

struct AdapterWord {
  const char* word;
  Adapter adapter;
};
constexpr int kMaxLpt1TimeoutS = 86400;  // a day; 0 is for ever

// Words match exactly, in lower case: "VGA" is refused. An adapter added here also needs its name
// in AdapterName and its word in ReadSettings's error text.
constexpr AdapterWord kAdapters[] = {{"vga", Adapter::kVga},
                                     {"ega", Adapter::kEga},
                                     {"cga", Adapter::kCga},
                                     {"mono", Adapter::kMono}};

const char* AdapterWordOf(Adapter adapter) {
  for (const AdapterWord& a : kAdapters) {
    if (a.adapter == adapter) return a.word;
  }
  return "";
}

const char* Value(const Environment& env, const char* name) {
  const char* v = env(name);
  return (v != nullptr && *v != '\0') ? v : nullptr;
}

bool ReadNumber(const char* text, int low, int high, int& out) {
  // Digits only: strtol alone would also take " 5" and "+5".
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  // Trailing text such as "50x" leaves end short of the terminator. A number too large for long
  // comes back as LONG_MAX, which the high bound refuses while it lies below that, so errno is not
  // needed. On failure out keeps its old value.
  if (end == text || *end != '\0' || n < low || n > high) return false;
  out = static_cast<int>(n);
  return true;
}

bool ReadSwitch(const char* text, bool& out) {
  if (std::strcmp(text, "on") == 0) {
    out = true;
  } else if (std::strcmp(text, "off") == 0) {
    out = false;
  } else {
    return false;
  }
  return true;
}

std::string Bad(const char* name, const char* value, const char* allowed, TextForm form) {
  return std::string(name) + "=" + NoticeText(value, form) + " is not understood; use " + allowed;
}

}  // namespace

bool ReadSettings(const Environment& env, TextForm form, Settings& s, std::string& error) {
  // Whatever s held is dropped. After a failure it keeps the values read before the bad one.
  s = Settings{};
  if (const char* v = Value(env, "VPC_ADAPTER")) {
    bool found = false;
    for (const AdapterWord& a : kAdapters) {
      if (std::strcmp(v, a.word) == 0) {
        s.adapter = a.adapter;
        found = true;
      }
    }
    if (!found) {
      error = Bad("VPC_ADAPTER", v, "vga, ega, cga or mono", form);
      return false;
    }
    s.adapter_chosen = true;
  }
  if (const char* v = Value(env, "VPC_ROWS")) {
    int rows = 0;
    // The range alone would let 30 through. Whether the adapter can show the rows is not asked
    // here, since the adapter may still change.
    if (!ReadNumber(v, 25, 50, rows) || (rows != 25 && rows != 43 && rows != 50)) {
      error = Bad("VPC_ROWS", v, "25, 43 or 50", form);
      return false;
    }
    s.rows = rows;
  }
  if (const char* v = Value(env, "VPC_MOUSE")) {
    if (!ReadSwitch(v, s.mouse)) {
      error = Bad("VPC_MOUSE", v, "on or off", form);
      return false;
    }
  }
  if (const char* v = Value(env, "VPC_ESC_DELAY")) {
    if (!ReadNumber(v, 0, kEscDelayMaxMs, s.esc_delay_ms)) {
      const std::string range =
          "a number of milliseconds from 0 to " + std::to_string(kEscDelayMaxMs);
      error = Bad("VPC_ESC_DELAY", v, range.c_str(), form);
      return false;
    }
  }
  if (const char* v = Value(env, "VPC_BLINK")) {
    if (!ReadSwitch(v, s.blink)) {
      error = Bad("VPC_BLINK", v, "on or off", form);
      return false;
    }
  }
  if (const char* v = Value(env, "VPC_LPT1_TIMEOUT")) {
    if (!ReadNumber(v, 0, kMaxLpt1TimeoutS, s.lpt1_timeout_s)) {
      error = Bad("VPC_LPT1_TIMEOUT", v, "a number of seconds from 0 (for ever) to 86400", form);
      return false;
    }
  }
  if (const char* v = Value(env, "VPC_TRACE")) s.trace_path = v;
  return true;
}

void FitAdapterToTerminal(Settings& s, int terminal_colours, bool no_color) {
  // A VPC_ADAPTER given by the user wins even over NO_COLOR. A negative colour count also leads to
  // mono.
  if (!s.adapter_chosen && (terminal_colours < 8 || no_color)) s.adapter = Adapter::kMono;
}

bool CheckRowsFitAdapter(const Settings& s, std::string& error) {
  // This wording mirrors the test below; the two must change together.
  const char* allowed = s.adapter == Adapter::kVga   ? "25, 43 or 50"
                        : s.adapter == Adapter::kEga ? "25 or 43"
                                                     : "25";
  if (s.rows == 25 || s.adapter == Adapter::kVga || (s.adapter == Adapter::kEga && s.rows == 43))
    return true;
  const char* article = s.adapter == Adapter::kEga ? "an " : "a ";
  const std::string adapter = std::string(article) + AdapterName(s.adapter) + " adapter";
  error = "VPC_ROWS=" + std::to_string(s.rows) + " cannot be shown on " + adapter;
  // For cga with 43 rows the whole reads "VPC_ROWS=43 cannot be shown on a CGA adapter
  // (VPC_ADAPTER=cga); use 25".
  if (s.adapter_chosen) {
    error += std::string(" (VPC_ADAPTER=") + AdapterWordOf(s.adapter) + "); use " + allowed;
  } else {
    // Chosen by itself: say why, and how to have the rows.
    error +=
        ", chosen as the terminal shows no colour or NO_COLOR is set; use 25, or "
        "VPC_ADAPTER=vga";
  }
  return false;
}

const char* AdapterName(Adapter adapter) {
  switch (adapter) {
    case Adapter::kVga:
      return "VGA";
    case Adapter::kEga:
      return "EGA";
    case Adapter::kCga:
      return "CGA";
    case Adapter::kMono:
      return "monochrome";
  }
  return "";
}

}  // namespace vpc
