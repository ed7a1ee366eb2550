// The terminal's input decoder: one automaton fed the bytes the terminal
// sends, byte by byte, that reads ESC, CSI and SS3 sequences up to their
// final byte and looks each one up in the one table of sequences
// (input_sequences.h): the keys of xterm (with its modifier forms), VTE,
// rxvt, the Linux console, tmux and screen, the keyboard protocol's key
// reports (CSI code ; mods u, its keypad codes too), SGR mouse reports (and
// the older X10 and urxvt ones, so they never turn into keys), the answers
// to our requests, and UTF-8 characters. Keys and mouse actions go to the
// sink as the machine takes them; answers, and the key reports that stand
// for signals, as events of their own.
//
// ESC before a sequence means Alt (ESC ESC [ A is Alt-Up), and before Tab
// is Shift-Tab (the Linux console); before any other key it is Esc and that
// key, as when Esc and the next key are passed on together (tmux, screen),
// since no list binds Alt and Esc must end it. A lone Esc is the Esc key
// once its timeout has passed with nothing after it. A sequence may
// arrive split over any number of Feed calls. An unknown or broken sequence
// is dropped, and a byte that cannot belong to it is decoded afresh. Memory
// is fixed, nothing is allocated (the end of a run decodes in a signal
// handler): an overlong sequence is skipped up to its end, not stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/machine/esc_delay.h"
#include "platform/machine/key_event.h"
#include "platform/posix/terminal/input_sequences.h"

namespace vpc {

// The terminal's answers to our requests.
enum class Answer : uint8_t {
  kAttributes,     // to the device attributes request (every terminal answers it)
  kKeyboardFlags,  // to the keyboard protocol query (a terminal that speaks it)
};

// A key that, reported by the keyboard protocol with Ctrl alone, stands for
// a signal: the tty's own Ctrl-C, Ctrl-\, Ctrl-Z, as its modes say.
struct SignalKey {
  uint32_t code = 0;  // the key's code in a report ('c' for Ctrl-C)
  int sig = 0;
};
struct SignalKeys {
  static constexpr size_t kMost = 3;
  SignalKey keys[kMost];
  size_t count = 0;
};

// Where the decoder delivers what it has recognised, in arrival order.
class DecoderSink : public InputSink {
 public:
  virtual void OnAnswer(Answer answer) { (void)answer; }
  virtual void OnSignalKey(int sig) { (void)sig; }

 protected:
  ~DecoderSink() = default;
};

class KeyDecoder {
 public:
  // How long a sequence already under way (ESC [ 1 ; ...) waits for its
  // next byte before it is dropped. Longer than the Esc timeout: nobody types
  // such bytes by hand, and a slow link may split a sequence.
  static constexpr int kSequenceTimeoutMs = 100;

  explicit KeyDecoder(DecoderSink& sink, int esc_timeout_ms = kEscDelayDefaultMs);
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;

  // Milliseconds, clamped to 0..kEscDelayMaxMs.
  void SetEscTimeout(int ms);
  int EscTimeout() const { return esc_timeout_ms_; }
  // While the terminal may still answer a request of ours (until until_ms,
  // on the Feed clock; -1: nothing is due), what is under way, a lone ESC
  // too, waits rest_ms for its rest, never past until_ms: a slow link may
  // split an answer anywhere, and its ESC is no Esc key.
  void SetAnswerDue(int64_t until_ms, int64_t rest_ms);
  // The key reports that stand for signals from now on (none at first).
  void SetSignalKeys(const SignalKeys& keys) { signal_keys_ = keys; }

  // Bytes that arrived at now_ms (a monotonic clock). When a deadline has
  // already passed by then, what was waiting is settled first.
  void Feed(const uint8_t* data, size_t size, int64_t now_ms);
  // Feed in two steps, for a reader that decodes one read in parts: the
  // read's time, then its bytes in as many parts as it likes.
  void Arrive(int64_t now_ms);
  void Decode(const uint8_t* data, size_t size);
  // The time at which Expire settles what is waiting (a lone Esc, Alt-[ ...,
  // or an unfinished sequence to drop); -1 when nothing waits.
  int64_t Deadline() const { return deadline_; }
  // Settles what is waiting when now_ms has reached the deadline.
  void Expire(int64_t now_ms);
  // While a key is reported: the bytes it came as when it was typed as plain
  // text (a character, a control byte), so that what the program never read
  // can go back to the shell; empty for a key from a sequence.
  std::string_view Text() const { return {reinterpret_cast<const char*>(text_), text_size_}; }

 private:
  enum class State : uint8_t {
    kGround,
    kEscape,     // ESC seen
    kCsiEntry,   // ESC [
    kCsiParam,   // ESC [ with parameters, private marker or intermediates
    kCsiIgnore,  // a broken or overlong CSI, skipped up to its final byte
    kSs3,        // ESC O, perhaps with parameters
    kLinuxFKey,  // ESC [ [ (Linux console F1..F5)
    kX10Mouse,   // ESC [ M and three raw bytes
    kUtf8,       // inside a multi-byte character
  };
  static constexpr int kMaxParams = 4;     // kept; an answer may have more
  static constexpr int kMaxSequence = 48;  // bytes of one CSI before it is skipped

  // Handles one byte; false when the byte ended a broken sequence and must
  // be decoded again from the ground state.
  bool Step(uint8_t b);
  bool Ground(uint8_t b);
  bool Escape(uint8_t b);
  bool CsiEntry(uint8_t b);
  bool CsiParam(uint8_t b);
  bool CsiIgnore(uint8_t b);
  bool Ss3(uint8_t b);
  bool LinuxFKey(uint8_t b);
  bool X10Mouse(uint8_t b);
  bool Utf8(uint8_t b);

  void StartSequence(State state);
  bool Param(uint8_t b);  // a digit, ';' or ':'
  void Dispatch(Form form, uint8_t final_byte);
  void Act(const Sequence& seq, Form form, uint8_t final_byte, uint8_t final_mods);
  void KeyReport();
  void CodeKey(uint32_t code, uint8_t mods);  // a key report's code, as a key
  void DispatchSgrMouse(bool release);
  void DispatchLegacyMouse(int code, int x, int y);
  void DispatchMouse(unsigned code, bool sgr, bool release, int x, int y);
  void EscBeforeReport();  // an ESC waiting before a report was Esc

  void EmitKey(Key key, uint8_t mods, char32_t ch = 0);
  void EmitChar(char32_t ch, uint8_t mods);
  void EmitByte(uint8_t b, uint8_t mods);
  void Typed(uint8_t b);  // one more byte of the plain key under way
  void Reset();
  int64_t Timeout() const;
  void SetDeadline();  // for what is under way, from now_

  DecoderSink& sink_;
  int esc_timeout_ms_;
  State state_ = State::kGround;
  bool alt_ = false;  // an ESC prefix is waiting for its key
  int64_t now_ = 0;
  int64_t deadline_ = -1;
  int64_t answer_due_ = -1;
  int64_t answer_rest_ms_ = 0;
  SignalKeys signal_keys_;

  // The sequence under way.
  uint8_t length_ = 0;
  uint8_t private_ = 0;       // '<', '=', '>' or '?' right after ESC [
  uint8_t intermediate_ = 0;  // 0x20..0x2F
  bool subparam_ = false;     // after ':' until the next ';'
  uint8_t param_count_ = 0;   // parameters started, up to kMaxParams
  bool more_params_ = false;  // more than kMaxParams: no key, but an answer
  uint16_t params_[kMaxParams] = {};

  uint8_t x10_[3] = {};
  uint8_t x10_count_ = 0;

  uint32_t utf8_code_ = 0;
  uint8_t utf8_left_ = 0;     // continuation bytes still to come
  uint8_t utf8_low_ = 0x80;   // range of the next continuation byte
  uint8_t utf8_high_ = 0xBF;  // (narrower after E0, ED, F0, F4)

  uint8_t text_[4] = {};  // the plain key under way, as typed
  uint8_t text_size_ = 0;
};

}  // namespace vpc
