// What the machine needs from the host it runs on, and nothing more: a POSIX
// terminal and its LPT1 destinations (platform/posix/), a Windows console
// and its printers (platform/windows/). Frames go out, keys, mouse actions,
// size changes and breaks come in; the host keeps the clock, does the waits
// that Ctrl-C ends, and opens LPT1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/break_exit.h"
#include "platform/machine/key_event.h"
#include "platform/machine/notice_text.h"

namespace vpc {

// How a run that Ctrl-C ended shows and ends, as the system's code ends it.
using pc::kBreakEcho;
using pc::kBreakExitCode;

// One frame as the PC shows it.
struct Frame {
  const uint16_t* cells = nullptr;  // rows * 80 video words: attr << 8 | char
  int rows = 25;                    // 25, 43 or 50
  bool monochrome = false;          // MDA attributes
  bool blink = true;                // attribute bit 7: blink (true) or bright background
  bool cursor_visible = false;
  int cursor_row = 0, cursor_col = 0;  // 0-based
  // A line shown in reverse video on the host's last row, over the PC
  // screen (empty: none).
  std::string_view notice;
};

// How a host shows text from outside (what LPT1 names), and what it calls
// its screen.
struct HostText {
  TextForm notices;                 // the lines shown once the screen is given back
  TextForm last_row;                // the screen's last row: what DOS waits for
  const char* screen = "terminal";  // in "80x25 needed: terminal too small"
};

// What a host's wait brought besides keys and mouse actions.
struct HostEvents {
  int breaks = 0;       // Ctrl-C (or Ctrl-Break) presses since the last wait
  bool redraw = false;  // resized or back from a stop: the screen must be drawn anew
};

// Where a host delivers keys and mouse actions: the PC's keyboard and
// mouse. Ctrl-C comes as the key it is (Ctrl + 'c') and is the PC's
// Ctrl-Break.
class KeyInput : public InputSink {
 public:
  // Keystrokes the type-ahead buffer can still take. A host delivers no more
  // than that and keeps the rest of its input until there is room, so that
  // no key is dropped.
  virtual size_t Room() const = 0;
  // Keystrokes in the type-ahead buffer that the program has not read yet.
  virtual size_t Queued() const = 0;

 protected:
  ~KeyInput() = default;
};

// The screen, the keyboard and mouse, and the clock.
class Host {
 public:
  // Frames out: brings the host's screen to `frame`. `redraw`: what the
  // host shows is not known (the start, after a resize or a stop), so all
  // of it is drawn.
  virtual void Show(const Frame& frame, bool redraw) = 0;
  // The host's screen now, in cells: a PC screen that does not fit gets a
  // notice.
  virtual int Rows() const = 0;
  virtual int Cols() const = 0;
  // Events in: waits up to timeout_ms (0: only looks, -1: no limit) for
  // input or an event, and delivers to `input` the keys and mouse actions
  // that came, as far as it has room. A lone Esc the host holds back bounds
  // the wait by itself.
  virtual HostEvents Wait(int timeout_ms, KeyInput& input) = 0;
  // Ctrl-Break empties the type-ahead buffer: input taken in but not yet
  // delivered is dropped too.
  virtual void DropInput() = 0;
  // The program has asked the keyboard since the last Ctrl-C, so it is not
  // stuck; presses may be counted from here.
  virtual void KeyboardAsked() = 0;
  // On while the program is in a wait that Ctrl-C ends at once (a send to
  // the printer) or is ending: presses then never count as it being stuck.
  virtual void WatchBreaks(bool on) = 0;
  // Milliseconds of a monotonic clock: every wait is measured by it.
  virtual int64_t NowMs() = 0;
  // How text from outside is shown.
  virtual HostText Text() const = 0;
  // Gives the screen back, shows the program's standard output and the
  // notices, and ends the process with `code`.
  [[noreturn]] virtual void End(uint8_t code, const std::string& output,
                                const std::vector<std::string>& notices) = 0;

 protected:
  ~Host() = default;
};

// Where breaks come from: the machine, which has them from its host.
class Breaks {
 public:
  // Whether a break has come. Looks, never waits, and takes in whatever
  // input is there.
  virtual bool Broken() = 0;
  // On while a wait that a break ends is under way.
  virtual void Watching(bool on) = 0;

 protected:
  ~Breaks() = default;
};

// What holds a wait for the printer to take bytes.
enum class Holding { kBytes, kConnect };

// Where a send that the printer holds is told.
class Stalls {
 public:
  // A send has gone a while without progress, held by `what`.
  virtual void Stalled(Holding what) = 0;
  // Bytes are taken again, or a new send begins.
  virtual void Moving() = 0;

 protected:
  ~Stalls() = default;
};

// The machine's side of every LPT1 wait: a break ends it, and a send that
// the printer holds is shown.
class Lpt1Waits : public Breaks, public Stalls {
 protected:
  ~Lpt1Waits() = default;
};

// A failure in DOS terms (dos_error_numbers.h), with the plain words for
// the notice.
struct Fault {
  uint16_t dos_error = 0;  // 0: none
  std::string reason;
  bool stopped = false;  // Ctrl-C came while it waited, or before it sent

  bool Failed() const { return dos_error != 0 || stopped; }
  // A send or a finish that Ctrl-C ended.
  static Fault Stopped() { return {0, "", true}; }
};

// Where LPT1 leads once opened: a device, a file, a queue, a connection, a
// command. Every wait of one is ended at once by a break, which it reports
// as `stopped` having sent nothing more.
class Destination {
 public:
  virtual ~Destination() = default;
  // Every byte, or a failure. The first call makes the job, the connection
  // or the command (or empties the file). Bytes taken are never sent again.
  virtual Fault Send(const uint8_t* data, size_t size) = 0;
  // The program ends normally: the job is finished and handed on, and what
  // can only fail now (the job, the peer, the command's exit) is reported.
  virtual Fault Finish() = 0;
  // The program ends otherwise: whatever can still be stopped is not
  // printed (a job is cancelled, a command ended without end-of-input, a
  // connection closed without a clean finish).
  virtual void Cancel() = 0;
  // After Cancel: what the user must be told of it ("" when nothing), as
  // when a scheduler could not be told and the job may still print.
  virtual std::string CancelNotice() const { return {}; }
};

struct DestinationOpening {
  std::unique_ptr<Destination> destination;  // null on failure
  Fault fault;
  // Finish may take a while (a spooler, a printer on the network, a
  // command): the screen says what the program waits for meanwhile.
  bool finish_waits = false;
};

// The LPT1 opening.
class Lpt1Host {
 public:
  // What LPT1 is mapped to: the variable LPT1, or the host's own printer
  // device when it is unset or empty.
  virtual std::string Lpt1Path() = 0;
  // Opens what `lpt1` (a Lpt1Path()) names. Answers at once; nothing is made,
  // connected, started or emptied before the first Send. Its waits end at a
  // break from `waits` and tell it of stalls; it must outlive the
  // destination.
  virtual DestinationOpening OpenLpt1(const std::string& lpt1, Lpt1Waits& waits) = 0;
  // What the screen's last row says from the opening on when what `lpt1`
  // names cannot take bytes as things stand (`opened`: how OpenLpt1 went),
  // in a few words with the fix ("no such device; p2200menu --ports lists
  // printers"); "" when nothing is known to be wrong. Answers at once, and
  // makes, empties, connects or sends nothing.
  virtual std::string OpenNotice(const std::string& lpt1, const Fault& opened) {
    (void)lpt1;
    (void)opened;
    return {};
  }

 protected:
  ~Lpt1Host() = default;
};

}  // namespace vpc
