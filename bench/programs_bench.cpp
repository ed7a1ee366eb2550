// p2200menu beside `dialog --checklist` and `whiptail --checklist` over the
// same 45 labels, each in an 80x25 pseudo-terminal as TERM=xterm-256color,
// with keys as xterm sends them (made by libvterm, so a program that asks
// for application cursor keys gets those). Per program:
//   first frame    start to the last byte of the first screen; its bytes
//   in-page step   Down within the page (bytes: the most of any; time: median)
//   scroll step    Down past the page end, the page moving by one row
//   PgDn           from there
//   idle           CPU time and wake-ups (voluntary context switches) over
//                  an idle window of three seconds
//   Esc to exit    Esc to the end of the process
//   memory         after the idle window (from /proc/PID/smaps_rollup, the
//                  median of the runs): the memory the program has written
//                  (Anonymous: heap, stack, data and relocations written),
//                  what it costs whatever else runs; and, only shown, PSS,
//                  private memory and VmHWM, which also count the file pages
//                  of the program and its libraries that the kernel happened
//                  to map (fault-around, another process mapping libtinfo;
//                  a binary just built is even counted dirty until written
//                  back), so they move from run to run
// And p2200menu alone in a terminal that speaks the keyboard protocol as
// kitty does: Esc (sent as its key report, CSI 27 u) to the end of the
// process, with no lone-Esc delay to wait out.
// The time of a step is from the key's write to the last byte of the answer.
//
//   programs_bench [--quick] [--runs N] [--program PATH]
//
// --quick is one run instead of three; --program measures another build of
// p2200menu.
//
// Ends with 1 when p2200menu misses a target that does not hang on the
// machine's speed: bytes (its own and against the peers), wake-ups, the
// memory it has written (against a fixed limit). Times, PSS, private memory,
// VmHWM and the memory ratios to the peers are only reported.
#include <stdlib.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "printer_catalogues.h"
#include "tests/support/clock.h"
#include "tests/support/pty_terminal.h"

namespace {

// The targets of p2200menu.
constexpr size_t kFirstFrameBytes = 1100;
constexpr double kFirstFrameMs = 5;
constexpr size_t kStepBytes = 100;
constexpr size_t kScrollBytes = 150;
constexpr size_t kPgDnBytes = 500;
constexpr double kEscMs = 30;
constexpr double kEscKeyReportMs = 5;
constexpr double kWakeupsPerSecond = 2;
// The memory it has written, well outside its spread from run to run
// (308-312 KiB). PSS and private memory are not held to: with the file
// pages in them, private memory moved from 810 to 1160 KiB between runs of
// one build.
// Beside the peers the ratios are shown but not held to either: a peer's
// memory moves with what else on the machine maps its libraries.
constexpr long kWrittenKiB = 512;

constexpr int kRows = 25, kCols = 80;
constexpr int kFirstQuietMs = 300;  // the first screen is complete after this much quiet
constexpr int kStepQuietMs = 80;
constexpr int kIdleMs = 3000;

using tests::Burst;
using tests::NowMs;

// A key as xterm would send it, and the answer to it.
Burst Key(tests::PtyTerminal& s, VTermKey key, double& sent_ms) {
  const std::string bytes = s.KeyBytes(key);
  sent_ms = NowMs();
  s.Send(bytes);
  return s.Settle(kStepQuietMs, 2000);
}

// Sends Esc and waits for the process to end; the time it took, or -1.
double EscToExit(tests::PtyTerminal& s) {
  const std::string bytes = s.KeyBytes(VTERM_KEY_ESCAPE);
  const double sent = NowMs();
  s.Send(bytes);
  if (!s.WaitForEnd(5000)) return -1;
  return NowMs() - sent;
}

// p2200menu in a terminal that speaks the keyboard protocol: Esc as a key
// report to the end of the process, or -1 (and why) when the protocol was
// not pushed and popped again.
double EscReportToExit(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& env, const std::string& first,
                       std::string& why) {
  tests::PtyTerminal s;
  tests::RunOptions options;
  options.rows = kRows;
  options.cols = kCols;
  options.env = env;
  options.keyboard_protocol = true;
  if (!s.Start(argv, options)) {
    why = "cannot start";
    return -1;
  }
  if (!s.WaitFor([&] { return s.ScreenContains(first) && s.Keyboard().Flags() == 1; }, 10000)) {
    why = "the keyboard protocol was not pushed";
    return -1;
  }
  s.Settle(kFirstQuietMs, 10000);
  const double sent = NowMs();
  s.Send("\x1b[27u");
  if (!s.WaitForEnd(5000)) {
    why = "Esc did not end it";
    return -1;
  }
  const double ms = NowMs() - sent;
  if (s.Keyboard().Flags() != 0) {
    why = "the keyboard protocol was left pushed";
    return -1;
  }
  return ms;
}

struct Figures {
  double first_ms = 0;
  size_t first_bytes = 0;
  double step_ms = 0;
  size_t step_bytes = 0;
  double scroll_ms = 0;
  size_t scroll_bytes = 0;
  double pgdn_ms = 0;
  size_t pgdn_bytes = 0;
  int page_rows = 0;  // list rows on a page: the in-page steps and one
  double idle_cpu_ms = 0;
  double wakeups = 0;  // per second
  size_t idle_bytes = 0;
  double esc_ms = 0;
  double written_kib = 0;  // Anonymous
  double pss_kib = 0;
  double private_kib = 0;
  double peak_kib = 0;  // VmHWM
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One run; nullopt (and why) when the program did not behave as a checklist.
std::optional<Figures> Measure(const std::vector<std::string>& argv,
                               const std::map<std::string, std::string>& env,
                               const std::string& first, std::string& why) {
  tests::PtyTerminal s;
  tests::RunOptions options;
  options.rows = kRows;
  options.cols = kCols;
  options.env = env;
  if (!s.Start(argv, options)) {
    why = "cannot start";
    return std::nullopt;
  }
  Figures f;
  // Quiet, with the list shown (a busy machine may pause between writes).
  Burst b;
  for (double end = NowMs() + 10000; NowMs() < end && s.Running() && !s.ScreenContains(first);) {
    Burst more = s.Settle(kFirstQuietMs, 10000);
    b.bytes += more.bytes;
    if (more.bytes > 0) b.last_ms = more.last_ms;
  }
  if (!s.ScreenContains(first) || !s.Running()) {
    why = "no first screen";
    return std::nullopt;
  }
  f.first_bytes = b.bytes;
  f.first_ms = b.last_ms - s.StartMs();

  // Down until the first label leaves the screen: the steps before it are
  // within the page; that one and two more scroll.
  std::vector<double> step_ms, scroll_ms;
  for (int i = 0; i < 60 && scroll_ms.size() < 3; ++i) {
    double sent;
    b = Key(s, VTERM_KEY_DOWN, sent);
    if (b.bytes == 0) {
      why = "no answer to Down";
      return std::nullopt;
    }
    if (scroll_ms.empty() && s.ScreenContains(first)) {
      step_ms.push_back(b.last_ms - sent);
      f.step_bytes = std::max(f.step_bytes, b.bytes);
    } else {
      scroll_ms.push_back(b.last_ms - sent);
      f.scroll_bytes = std::max(f.scroll_bytes, b.bytes);
    }
  }
  if (step_ms.empty() || scroll_ms.empty()) {
    why = "the list did not scroll";
    return std::nullopt;
  }
  f.page_rows = static_cast<int>(step_ms.size()) + 1;
  f.step_ms = Median(step_ms);
  f.scroll_ms = Median(scroll_ms);

  double sent;
  b = Key(s, VTERM_KEY_PAGEDOWN, sent);
  f.pgdn_bytes = b.bytes;
  f.pgdn_ms = b.last_ms - sent;

  const long switches = s.Status("voluntary_ctxt_switches");
  const double cpu = s.CpuMs(), t0 = NowMs();
  while (NowMs() - t0 < kIdleMs) f.idle_bytes += s.Settle(kIdleMs, kIdleMs - (NowMs() - t0)).bytes;
  const double window = NowMs() - t0;
  f.idle_cpu_ms = s.CpuMs() - cpu;
  f.wakeups = (s.Status("voluntary_ctxt_switches") - switches) * 1000.0 / window;
  f.written_kib = static_cast<double>(s.MemoryRollup("Anonymous"));
  f.pss_kib = static_cast<double>(s.MemoryRollup("Pss"));
  f.private_kib =
      static_cast<double>(s.MemoryRollup("Private_Clean") + s.MemoryRollup("Private_Dirty"));
  f.peak_kib = static_cast<double>(s.Status("VmHWM"));

  f.esc_ms = EscToExit(s);
  if (f.esc_ms < 0) {
    why = "Esc did not end it";
    return std::nullopt;
  }
  return f;
}

// The median of each time and of its own memory, and the most of each
// count over the runs.
Figures Combine(const std::vector<Figures>& runs) {
  Figures c;
  auto med = [&](double Figures::*field) {
    std::vector<double> v;
    for (const Figures& r : runs) v.push_back(r.*field);
    return Median(v);
  };
  auto most = [&](auto Figures::*field) {
    auto m = runs.front().*field;
    for (const Figures& r : runs) m = std::max(m, r.*field);
    return m;
  };
  c.first_ms = med(&Figures::first_ms);
  c.step_ms = med(&Figures::step_ms);
  c.scroll_ms = med(&Figures::scroll_ms);
  c.pgdn_ms = med(&Figures::pgdn_ms);
  c.idle_cpu_ms = med(&Figures::idle_cpu_ms);
  c.esc_ms = med(&Figures::esc_ms);
  c.written_kib = med(&Figures::written_kib);
  c.pss_kib = med(&Figures::pss_kib);
  c.private_kib = med(&Figures::private_kib);
  c.first_bytes = most(&Figures::first_bytes);
  c.step_bytes = most(&Figures::step_bytes);
  c.scroll_bytes = most(&Figures::scroll_bytes);
  c.pgdn_bytes = most(&Figures::pgdn_bytes);
  c.idle_bytes = most(&Figures::idle_bytes);
  c.wakeups = most(&Figures::wakeups);
  c.peak_kib = most(&Figures::peak_kib);
  c.page_rows = most(&Figures::page_rows);
  return c;
}

struct Subject {
  std::string name;
  std::vector<std::string> argv;
  std::map<std::string, std::string> env;
  bool step_compares = true;  // its current entry is marked by a bar, as ours is
  std::optional<Figures> figures = {};
};

bool OnPath(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// One line of the table: each program's value, the peers' ratios to ours,
// the target. Lower is better for every figure.
struct Row {
  const char* name;
  const char* unit;
  double (*value)(const Figures&);
  double target = -1;       // < 0: none
  bool under = false;       // the target is "under", else "at most"
  bool counted = false;     // a count, not a time: the same on any machine
  bool step = false;        // compares only with a peer that marks the entry by a bar
  double slack = 0;         // what the measurement may add
  bool shown_only = false;  // beside the peers: shown, not held to (pages of other heights,
                            // memory that moves with the machine)
};

// A window of W seconds sees up to rate x W + 1 wake-ups of a program that
// wakes `rate` times a second: one at each edge.
constexpr double kWakeupSlack = 1000.0 / kIdleMs;

const Row kTable[] = {
    {"first frame", "ms", [](const Figures& f) { return f.first_ms; }, kFirstFrameMs, true},
    {"first frame", "B", [](const Figures& f) { return double(f.first_bytes); }, kFirstFrameBytes,
     false, true},
    {"in-page Down", "ms", [](const Figures& f) { return f.step_ms; }, -1, false, false, true},
    {"in-page Down", "B", [](const Figures& f) { return double(f.step_bytes); }, kStepBytes, false,
     true, true},
    {"scrolling Down", "ms", [](const Figures& f) { return f.scroll_ms; }},
    {"scrolling Down", "B", [](const Figures& f) { return double(f.scroll_bytes); }, kScrollBytes,
     false, true},
    {"PgDn", "ms", [](const Figures& f) { return f.pgdn_ms; }},
    {"PgDn", "B", [](const Figures& f) { return double(f.pgdn_bytes); }, kPgDnBytes, false, true,
     false, 0, true},
    {"PgDn per row", "B", [](const Figures& f) { return double(f.pgdn_bytes) / f.page_rows; }, -1,
     false, true},
    {"rows on a page", "", [](const Figures& f) { return double(f.page_rows); }, -1, false, false,
     false, 0, true},
    {"idle CPU in 3 s", "ms", [](const Figures& f) { return f.idle_cpu_ms; }},
    {"idle wake-ups", "/s", [](const Figures& f) { return f.wakeups; }, kWakeupsPerSecond, false,
     true, false, kWakeupSlack},
    {"idle output", "B", [](const Figures& f) { return double(f.idle_bytes); }, -1, false, true},
    {"Esc to exit", "ms", [](const Figures& f) { return f.esc_ms; }, kEscMs},
    {"memory written", "KiB", [](const Figures& f) { return f.written_kib; }, kWrittenKiB, false,
     true, false, 0, true},
    {"memory PSS (shown)", "KiB", [](const Figures& f) { return f.pss_kib; }},
    {"memory private (shown)", "KiB", [](const Figures& f) { return f.private_kib; }},
    {"VmHWM (shown)", "KiB", [](const Figures& f) { return f.peak_kib; }},
};

std::string Number(double v, const char* unit) {
  char buf[32];
  if (std::strcmp(unit, "KiB") == 0 || std::strcmp(unit, "") == 0 || v == static_cast<long>(v)) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
  } else {
    std::snprintf(buf, sizeof buf, "%.2f", v);
  }
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  std::string program = P2200MENU;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) runs = 1;
    if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) program = argv[++i];
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
  }

  // The same labels for all three: the P2200XE catalogue's.
  std::vector<std::string> list;
  for (uint8_t i = 1; i <= P2200xeCatalogue.Count; ++i) {
    ShortText<40> label = EntryLabel(P2200xeCatalogue, i);
    list.emplace_back(reinterpret_cast<const char*>(label.chars), label.Length());
    list.emplace_back("off");
  }
  const std::string first = list.front();
  char lpt1_template[] = "/tmp/programs-bench-XXXXXX";
  int lpt1_fd = mkstemp(lpt1_template);
  if (lpt1_fd >= 0) close(lpt1_fd);

  std::vector<Subject> subjects;
  subjects.push_back({"p2200menu", {program}, {{"LPT1", lpt1_template}}});
  std::vector<std::string> dialog = {"dialog", "--no-items", "--title", "P2200XE", "--checklist",
                                     "",       "0",          "0",       "20"};
  dialog.insert(dialog.end(), list.begin(), list.end());
  subjects.push_back({"dialog", dialog, {}});
  std::vector<std::string> whiptail = {"whiptail", "--noitem", "--title", "P2200XE", "--checklist",
                                       "",         "0",        "0",       "20"};
  whiptail.insert(whiptail.end(), list.begin(), list.end());
  subjects.push_back({"whiptail", whiptail, {}, false});

  bool ok = true;
  for (Subject& s : subjects) {
    if (!OnPath(s.argv[0])) {
      std::printf("%s: not installed, left out\n", s.name.c_str());
      continue;
    }
    std::vector<Figures> got;
    for (int r = 0; r < runs; ++r) {
      std::string why;
      std::optional<Figures> f = Measure(s.argv, s.env, first, why);
      if (!f) {
        std::printf("%s: %s\n", s.name.c_str(), why.c_str());
        if (&s == &subjects.front()) ok = false;
        break;
      }
      got.push_back(*f);
    }
    if (got.size() == static_cast<size_t>(runs)) s.figures = Combine(got);
  }
  // The keyboard protocol's Esc, ours alone (the peers do not ask for it).
  std::vector<double> esc_report_ms;
  for (int r = 0; r < runs; ++r) {
    std::string why;
    const double ms = EscReportToExit(subjects[0].argv, subjects[0].env, first, why);
    if (ms < 0) {
      std::printf("p2200menu with the keyboard protocol: %s\n", why.c_str());
      ok = false;
      break;
    }
    esc_report_ms.push_back(ms);
  }
  unlink(lpt1_template);

  std::printf(
      "\n80x25, TERM=xterm-256color, %d run%s; times and own memory are medians, other counts the "
      "most seen\n",
      runs, runs == 1 ? "" : "s");
  std::printf("%-16s %-4s %10s %10s %10s %9s %9s  %-10s\n", "", "", "p2200menu", "dialog",
              "whiptail", "dialog/", "whiptail/", "target");
  std::printf("%-16s %-4s %10s %10s %10s %9s %9s\n", "", "", "", "", "", "ours", "ours");
  const Subject& ours = subjects[0];
  for (const Row& row : kTable) {
    std::string cells[3], ratios[2], target;
    for (int i = 0; i < 3; ++i) {
      if (subjects[i].figures) cells[i] = Number(row.value(*subjects[i].figures), row.unit);
    }
    if (ours.figures) {
      const double v = row.value(*ours.figures);
      for (int p = 1; p < 3; ++p) {
        const Subject& peer = subjects[p];
        if (!peer.figures || row.unit[0] == '\0') continue;
        if (row.step && !peer.step_compares) {
          ratios[p - 1] = "n/c";
          continue;
        }
        const double pv = row.value(*peer.figures);
        char buf[32] = "=";
        if (v > 0 && pv > 0) {
          std::snprintf(buf, sizeof buf, "%.1fx", pv / v);
        } else if (pv > 0) {
          std::snprintf(buf, sizeof buf, "ahead");
        } else if (v > 0) {
          std::snprintf(buf, sizeof buf, "-");
        }
        ratios[p - 1] = buf;
        if (v > pv + row.slack && !row.shown_only) {
          ratios[p - 1] += " BEHIND";
          if (row.counted) ok = false;
        }
      }
      if (row.target >= 0) {
        const double limit = row.target + row.slack;
        const bool within = row.under ? v < limit : v <= limit;
        target = std::string(row.under ? "< " : "<= ") + Number(row.target, row.unit) +
                 (within ? " met" : " MISSED");
        if (row.counted && !row.shown_only) target += ", peers/ours >= 1x";
        if (!within && row.counted) ok = false;
      }
    }
    std::printf("%-16s %-4s %10s %10s %10s %9s %9s  %s\n", row.name, row.unit, cells[0].c_str(),
                cells[1].c_str(), cells[2].c_str(), ratios[0].c_str(), ratios[1].c_str(),
                target.c_str());
  }
  if (!esc_report_ms.empty()) {
    const double ms = Median(esc_report_ms);
    std::printf("%-16s %-4s %10s %43s  < %s %s\n", "Esc, kbd proto", "ms", Number(ms, "ms").c_str(),
                "(terminal as kitty: CSI 27 u)", Number(kEscKeyReportMs, "ms").c_str(),
                ms < kEscKeyReportMs ? "met" : "MISSED");
  }
  if (!ours.figures) ok = false;
  std::printf("\nbytes, wake-ups and memory: %s\n", ok ? "targets met" : "a target MISSED");
  return ok ? 0 : 1;
}
