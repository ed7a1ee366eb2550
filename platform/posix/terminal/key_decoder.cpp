#include "platform/posix/terminal/key_decoder.h"

#include <algorithm>

namespace vpc {
namespace {

constexpr uint8_t kEsc = 0x1B;

bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }
bool IsFinal(uint8_t b) { return b >= 0x40 && b <= 0x7E; }
bool IsIntermediate(uint8_t b) { return b >= 0x20 && b <= 0x2F; }

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8). Meta is
// taken as Alt; higher bits (Super, Hyper ...) have no PC key.
uint8_t ModBits(uint16_t param) {
  if (param <= 1) return 0;
  unsigned v = param - 1u;
  uint8_t mods = static_cast<uint8_t>(v & (kModShift | kModAlt | kModCtrl));
  if (v & 8u) mods |= kModAlt;
  return mods;
}

}  // namespace

KeyDecoder::KeyDecoder(DecoderSink& sink, int esc_timeout_ms) : sink_(sink), esc_timeout_ms_(0) {
  SetEscTimeout(esc_timeout_ms);
}

void KeyDecoder::SetEscTimeout(int ms) {
  esc_timeout_ms_ = ms < 0 ? 0 : ms > kEscDelayMaxMs ? kEscDelayMaxMs : ms;
}

void KeyDecoder::SetAnswerDue(int64_t until_ms, int64_t rest_ms) {
  answer_due_ = until_ms;
  answer_rest_ms_ = rest_ms;
  if (deadline_ >= 0) SetDeadline();  // an answer taken whole elsewhere ends the wait
}

void KeyDecoder::SetDeadline() {
  deadline_ = state_ == State::kGround ? -1 : now_ + Timeout();
  if (deadline_ < 0 || answer_due_ < 0) return;
  const int64_t rest = std::min(now_ + answer_rest_ms_, answer_due_);
  if (rest > deadline_) deadline_ = rest;
}

void KeyDecoder::Feed(const uint8_t* data, size_t size, int64_t now_ms) {
  if (size == 0) return;
  Arrive(now_ms);
  Decode(data, size);
}

void KeyDecoder::Arrive(int64_t now_ms) {
  // Bytes of one read arrived together; only a gap between reads can end
  // a lone Esc or an unfinished sequence.
  if (deadline_ >= 0 && now_ms >= deadline_) Expire(now_ms);
  now_ = now_ms;
}

void KeyDecoder::Decode(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    while (!Step(data[i])) {
    }
  }
  SetDeadline();
}

void KeyDecoder::Expire(int64_t now_ms) {
  if (deadline_ < 0 || now_ms < deadline_) return;
  switch (state_) {
    case State::kEscape:
      EmitKey(Key::kEscape, 0);  // Alt-Esc after ESC ESC
      break;
    case State::kCsiEntry:
      EmitChar('[', kModAlt);
      break;
    case State::kSs3:
      if (length_ == 0) EmitChar('O', kModAlt);
      break;
    default:
      break;  // an unfinished sequence: dropped
  }
  Reset();
  deadline_ = -1;
}

int64_t KeyDecoder::Timeout() const {
  switch (state_) {
    case State::kEscape:
    case State::kCsiEntry:
      return esc_timeout_ms_;
    case State::kSs3:
      return length_ == 0 ? esc_timeout_ms_ : kSequenceTimeoutMs;
    default:
      return kSequenceTimeoutMs;
  }
}

bool KeyDecoder::Step(uint8_t b) {
  switch (state_) {
    case State::kGround:
      return Ground(b);
    case State::kEscape:
      return Escape(b);
    case State::kCsiEntry:
      return CsiEntry(b);
    case State::kCsiParam:
      return CsiParam(b);
    case State::kCsiIgnore:
      return CsiIgnore(b);
    case State::kSs3:
      return Ss3(b);
    case State::kLinuxFKey:
      return LinuxFKey(b);
    case State::kX10Mouse:
      return X10Mouse(b);
    case State::kUtf8:
      return Utf8(b);
  }
  Reset();
  return true;
}

void KeyDecoder::Reset() {
  state_ = State::kGround;
  alt_ = false;
}

void KeyDecoder::StartSequence(State state) {
  state_ = state;
  length_ = 0;
  private_ = 0;
  intermediate_ = 0;
  subparam_ = false;
  param_count_ = 0;
  more_params_ = false;
  for (uint16_t& p : params_) p = 0;
}

bool KeyDecoder::Ground(uint8_t b) {
  text_size_ = 0;
  if (b == kEsc) {
    state_ = State::kEscape;
    return true;
  }
  if (b < 0x80) {
    if (!alt_) Typed(b);
    EmitByte(b, 0);
    return true;
  }
  // A UTF-8 lead byte, with the range its first continuation byte must keep
  // to (no overlong forms, no surrogates, nothing above U+10FFFF).
  utf8_low_ = 0x80;
  utf8_high_ = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    utf8_left_ = 1;
    utf8_code_ = b & 0x1Fu;
  } else if (b >= 0xE0 && b <= 0xEF) {
    utf8_left_ = 2;
    utf8_code_ = b & 0x0Fu;
    if (b == 0xE0) utf8_low_ = 0xA0;
    if (b == 0xED) utf8_high_ = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    utf8_left_ = 3;
    utf8_code_ = b & 0x07u;
    if (b == 0xF0) utf8_low_ = 0x90;
    if (b == 0xF4) utf8_high_ = 0x8F;
  } else {
    alt_ = false;  // a stray continuation byte or one no UTF-8 text has
    return true;
  }
  if (!alt_) Typed(b);
  state_ = State::kUtf8;
  return true;
}

bool KeyDecoder::Utf8(uint8_t b) {
  if (b < utf8_low_ || b > utf8_high_) {
    Reset();
    return false;
  }
  if (text_size_ > 0) Typed(b);
  utf8_code_ = (utf8_code_ << 6) | (b & 0x3Fu);
  utf8_low_ = 0x80;
  utf8_high_ = 0xBF;
  if (--utf8_left_ == 0) {
    state_ = State::kGround;
    EmitChar(static_cast<char32_t>(utf8_code_), 0);
  }
  return true;
}

bool KeyDecoder::Escape(uint8_t b) {
  if (b == kEsc) {
    if (!alt_) {
      alt_ = true;  // ESC ESC: Alt with whatever follows
    } else {
      EmitKey(Key::kEscape, 0);  // a third ESC: Alt-Esc, and a new ESC begins
    }
    return true;
  }
  if (b == '[') {
    StartSequence(State::kCsiEntry);
    return true;
  }
  if (b == 'O') {
    StartSequence(State::kSs3);
    return true;
  }
  state_ = State::kGround;
  if (b == 0x09) {  // the Linux console's Shift-Tab
    alt_ = true;
    return Ground(b);
  }
  // Any other key typed at once after Esc (a multiplexer passes the two on
  // together) is Esc and that key: no list binds Alt, and Esc must end it.
  EmitKey(Key::kEscape, 0);
  return false;
}

bool KeyDecoder::CsiEntry(uint8_t b) {
  if (b == '[') {
    state_ = State::kLinuxFKey;
    return true;
  }
  if (b == 'M') {
    state_ = State::kX10Mouse;
    x10_count_ = 0;
    return true;
  }
  if (b >= 0x3C && b <= 0x3F) {
    private_ = b;
    ++length_;
    state_ = State::kCsiParam;
    return true;
  }
  if (b >= 0x20 && b <= 0x7E) {
    state_ = State::kCsiParam;
    return CsiParam(b);
  }
  // Nothing of a sequence follows: ESC [ was Alt-[.
  EmitChar('[', kModAlt);
  Reset();
  return false;
}

bool KeyDecoder::Param(uint8_t b) {
  if (param_count_ == 0) param_count_ = 1;
  if (b == ';') {
    subparam_ = false;
    if (param_count_ == kMaxParams) {
      more_params_ = true;  // not kept: no key has so many
    } else {
      ++param_count_;
    }
    return true;
  }
  if (b == ':') {
    subparam_ = true;  // sub-parameters carry nothing we use
    return true;
  }
  if (!subparam_ && !more_params_) {
    uint16_t& p = params_[param_count_ - 1];
    unsigned v = p * 10u + (b - '0');
    p = static_cast<uint16_t>(v > 0xFFFFu ? 0xFFFFu : v);
  }
  return true;
}

bool KeyDecoder::CsiParam(uint8_t b) {
  if (++length_ > kMaxSequence) {
    state_ = State::kCsiIgnore;
    return CsiIgnore(b);
  }
  if (IsDigit(b) || b == ';' || b == ':') {
    if (intermediate_ != 0 || !Param(b)) state_ = State::kCsiIgnore;
    return true;
  }
  if (b >= 0x3C && b <= 0x3F) {  // a private marker after the start
    state_ = State::kCsiIgnore;
    return true;
  }
  if (b == '$' && private_ == 0 && intermediate_ == 0) {
    Dispatch(Form::kCsi, b);  // rxvt ends Shift keys with '$'
    Reset();
    return true;
  }
  if (IsIntermediate(b)) {
    if (intermediate_ != 0) state_ = State::kCsiIgnore;
    intermediate_ = b;
    return true;
  }
  if (IsFinal(b)) {
    Dispatch(Form::kCsi, b);
    Reset();
    return true;
  }
  Reset();
  return false;
}

bool KeyDecoder::CsiIgnore(uint8_t b) {
  if (b >= 0x20 && b <= 0x3F) return true;
  if (IsFinal(b)) {
    Reset();
    return true;
  }
  Reset();
  return false;
}

bool KeyDecoder::Ss3(uint8_t b) {
  if (IsDigit(b) || b == ';') {
    if (++length_ > kMaxSequence || !Param(b)) state_ = State::kCsiIgnore;
    return true;
  }
  if (IsFinal(b)) {
    Dispatch(Form::kSs3, b);
    Reset();
    return true;
  }
  if (length_ == 0) EmitChar('O', kModAlt);  // ESC O alone was Alt-O
  Reset();
  return false;
}

bool KeyDecoder::LinuxFKey(uint8_t b) {
  const Sequence* seq = IsFinal(b) ? FindSequence(Form::kCsi, '[', b, -1) : nullptr;
  if (seq) {
    Act(*seq, Form::kCsi, b, 0);
    Reset();
    return true;
  }
  bool part_of_it = b >= 0x20 && b <= 0x7E;
  Reset();
  return part_of_it;
}

bool KeyDecoder::X10Mouse(uint8_t b) {
  if (b < 0x20) {  // no report has control bytes
    Reset();
    return false;
  }
  x10_[x10_count_++] = b;
  if (x10_count_ == 3) {
    DispatchLegacyMouse(x10_[0] - 32, x10_[1] - 32, x10_[2] - 32);
    Reset();
  }
  return true;
}

// A finished CSI or SS3 sequence, by its row in the table.
void KeyDecoder::Dispatch(Form form, uint8_t f) {
  // rxvt ends the VT220 codes with $ ^ @ for Shift, Ctrl and both.
  uint8_t final_mods = 0;
  uint8_t look_up = f;
  if (form == Form::kCsi && (f == '$' || f == '^' || f == '@')) {
    final_mods = f == '$' ? kModShift : f == '^' ? kModCtrl : kModCtrl | kModShift;
    look_up = '~';
  }
  const Sequence* seq = intermediate_ != 0 ? nullptr
                                           : FindSequence(form, private_, look_up,
                                                          param_count_ > 0 ? params_[0] : -1);
  if (seq) {
    Act(*seq, form, f, final_mods);
  } else if (private_ != 0 || intermediate_ != 0) {
    EscBeforeReport();  // another answer, or a report of the terminal's
  }
}

void KeyDecoder::Act(const Sequence& seq, Form form, uint8_t f, uint8_t final_mods) {
  const bool keys = !more_params_;
  switch (seq.is) {
    case Is::kLetterKey:
      if (param_count_ > 0 && params_[0] > 1) return;  // a cursor position report (CSI 12;40R)
      [[fallthrough]];
    case Is::kKey: {
      if (!keys) return;
      uint8_t mods = final_mods;
      if (form == Form::kSs3) {
        if (param_count_ > 0) mods = ModBits(params_[param_count_ - 1]);
      } else if (param_count_ > 1 && final_mods == 0) {
        mods = ModBits(params_[1]);
      }
      mods = static_cast<uint8_t>(mods | seq.mods);
      if (seq.key == Key::kChar) {
        EmitChar(static_cast<char32_t>(seq.ch), mods);
      } else {
        EmitKey(seq.key, mods);
      }
      return;
    }
    case Is::kBareKey:
      if (param_count_ == 0) EmitKey(seq.key, seq.mods);
      return;
    case Is::kKeyReport:
      if (keys) KeyReport();
      return;
    case Is::kOtherKeys:
      if (keys && f == '~' && param_count_ == 3) CodeKey(params_[2], ModBits(params_[1]));
      return;
    case Is::kSgrPress:
    case Is::kSgrRelease:
      DispatchSgrMouse(seq.is == Is::kSgrRelease);
      return;
    case Is::kUrxvtMouse:  // CSI b ; x ; y M
      if (keys && param_count_ == 3) DispatchLegacyMouse(params_[0] - 32, params_[1], params_[2]);
      return;
    case Is::kAttributes:
      EscBeforeReport();
      sink_.OnAnswer(Answer::kAttributes);
      return;
    case Is::kKeyboardFlags:
      EscBeforeReport();
      if (param_count_ > 0) sink_.OnAnswer(Answer::kKeyboardFlags);
      return;
  }
}

// CSI code ; mods u. Ctrl alone (locks aside) with a key the tty makes a
// signal of is that signal.
void KeyDecoder::KeyReport() {
  const unsigned code = params_[0];
  const unsigned mods = param_count_ > 1 ? params_[1] : 0;
  if (mods != 0 && ((mods - 1) & 0x3Fu) == kModCtrl) {
    for (size_t i = 0; i < signal_keys_.count; ++i) {
      if (signal_keys_.keys[i].code != code) continue;
      alt_ = false;
      sink_.OnSignalKey(signal_keys_.keys[i].sig);
      return;
    }
  }
  CodeKey(code, ModBits(static_cast<uint16_t>(mods)));
}

// A key report's code: a key with a code of its own, or the character.
void KeyDecoder::CodeKey(uint32_t code, uint8_t mods) {
  const Sequence* seq = FindSequence(Form::kCsi, 0, 'u', static_cast<int>(code));
  if (seq && seq->is == Is::kKey) {
    if (seq->key == Key::kChar) {
      EmitChar(static_cast<char32_t>(seq->ch), mods);
    } else {
      EmitKey(seq->key, mods);
    }
    return;
  }
  const bool text = (code >= 0x20 && code < 0x7F) ||
                    (code >= 0xA0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF));
  if (text) EmitChar(static_cast<char32_t>(code), mods);
}

// A report the terminal makes (a mouse report, an answer) is never typed
// with Alt: an ESC waiting before it (the Esc delay stretched while an
// answer is due) was the Esc key.
void KeyDecoder::EscBeforeReport() {
  if (!alt_) return;
  alt_ = false;
  EmitKey(Key::kEscape, 0);
}

// SGR (mode 1006): CSI < b ; x ; y M on press and motion, m on release.
void KeyDecoder::DispatchSgrMouse(bool release) {
  if (param_count_ == 3) DispatchMouse(params_[0], true, release, params_[1], params_[2]);
}

// X10 (ESC [ M and three bytes, each value + 32) and urxvt (CSI b;x;y M, b
// + 32): the same button code, but a release does not say which button.
void KeyDecoder::DispatchLegacyMouse(int code, int x, int y) {
  if (code >= 0) DispatchMouse(static_cast<unsigned>(code), false, false, x, y);
}

// The button code all encodings share: buttons 0 left, 1 middle, 2 right
// (3: released, in the encodings that do not say which); +4 Shift, +8 Meta,
// +16 Ctrl; +32 motion; 64/65 wheel up/down (66/67 sideways); +128 buttons
// 8 and up. `sgr`: the release is told by `release`, not by button 3.
// x and y from 1.
//
// Motion is any report of a new position, whatever its button and modifier
// bits: xterm sends 32 while the left button is held, urxvt 31..34 after the
// last button used (31: none yet, which SGR can only mean as motion).
void KeyDecoder::DispatchMouse(unsigned code, bool sgr, bool release, int x, int y) {
  EscBeforeReport();
  MouseEvent e;
  e.col = x > 1 ? x - 1 : 0;
  e.row = y > 1 ? y - 1 : 0;
  const bool motion = (code & 32u) != 0 || (sgr && !release && (code & (3u | 64u | 128u)) == 3u);
  if (motion) {
    e.kind = MouseEvent::Kind::kMotion;
  } else if (code & 128u) {
    return;
  } else if (code & 64u) {
    if (release || (code & 3u) > 1) return;
    e.kind = (code & 3u) == 0 ? MouseEvent::Kind::kWheelUp : MouseEvent::Kind::kWheelDown;
  } else if ((code & 3u) == 3) {
    if (sgr) return;
    e.kind = MouseEvent::Kind::kRelease;
    e.button = -1;
  } else {
    static constexpr int8_t kButton[3] = {0, 2, 1};  // left, middle, right
    e.kind = release ? MouseEvent::Kind::kRelease : MouseEvent::Kind::kPress;
    e.button = kButton[code & 3u];
  }
  sink_.OnMouse(e);
}

void KeyDecoder::EmitKey(Key key, uint8_t mods, char32_t ch) {
  KeyEvent e;
  e.key = key;
  e.mods = static_cast<uint8_t>(mods | (alt_ ? kModAlt : 0));
  e.ch = ch;
  alt_ = false;
  sink_.OnKey(e);
  text_size_ = 0;
}

void KeyDecoder::Typed(uint8_t b) {
  if (text_size_ < sizeof text_) text_[text_size_++] = b;
}

void KeyDecoder::EmitChar(char32_t ch, uint8_t mods) { EmitKey(Key::kChar, mods, ch); }

// A single byte below 80h: a control character, or printable ASCII.
void KeyDecoder::EmitByte(uint8_t b, uint8_t mods) {
  switch (b) {
    case 0x0D:
      EmitKey(Key::kEnter, mods);
      return;
    case 0x09:
      // The Linux console sends ESC Tab for Shift-Tab; Alt-Tab never reaches
      // a terminal program anyway.
      if (alt_) {
        alt_ = false;
        mods |= kModShift;
      }
      EmitKey(Key::kTab, mods);
      return;
    case 0x08:
    case 0x7F:
      EmitKey(Key::kBackspace, mods);
      return;
    case 0x00:
      EmitChar('@', static_cast<uint8_t>(mods | kModCtrl));
      return;
    default:
      break;
  }
  if (b >= 0x01 && b <= 0x1A) {
    EmitChar(static_cast<char32_t>(b + 0x60), static_cast<uint8_t>(mods | kModCtrl));
  } else if (b >= 0x1C && b <= 0x1F) {
    EmitChar(static_cast<char32_t>(b + 0x40), static_cast<uint8_t>(mods | kModCtrl));
  } else if (b >= 0x20 && b < 0x7F) {
    EmitChar(static_cast<char32_t>(b), mods);
  }
}

}  // namespace vpc
