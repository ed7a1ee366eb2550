#include "platform/posix/terminal/renderer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/posix/terminal/cp437.h"

namespace vpc {
namespace {

// A display cell is what one terminal cell shows, packed in 32 bits:
// character (CP437 code, 0 = not known), foreground, background, attributes.
// A pen is a display cell without its character. Colours are BIOS numbers.
constexpr uint32_t kUnknown = 0;
constexpr uint8_t kDefault = 0xFF;  // the terminal's own colour
constexpr uint8_t kAny = 0xFE;      // foreground of a blank: does not show
enum : uint8_t { kBold = 1, kUnderline = 2, kBlink = 4, kReverse = 8 };

constexpr uint32_t MakeCell(uint8_t ch, uint8_t fg, uint8_t bg, uint8_t flags) {
  return ch | uint32_t{fg} << 8 | uint32_t{bg} << 16 | uint32_t{flags} << 24;
}
constexpr uint8_t Ch(uint32_t c) { return c & 0xFF; }
constexpr uint8_t Fg(uint32_t c) { return (c >> 8) & 0xFF; }
constexpr uint8_t Bg(uint32_t c) { return (c >> 16) & 0xFF; }
constexpr uint8_t Flags(uint32_t c) { return c >> 24; }
constexpr uint32_t PenOf(uint32_t c) { return c & 0xFFFFFF00u; }

// A blank that shows only its background (no underline, no reverse).
constexpr bool IsPlainBlank(uint32_t c) {
  return Ch(c) == ' ' && (Flags(c) & (kUnderline | kReverse)) == 0;
}
constexpr uint32_t Blank(uint8_t bg, uint8_t flags = 0) { return MakeCell(' ', kAny, bg, flags); }
constexpr uint32_t kDefaultBlank = Blank(kDefault);

// Where blink stands for a bright background (8-colour terminals), blink
// shows on a blank too; elsewhere a blank's foreground, bold and blink do not.
uint32_t Normalize(uint32_t c, bool blink_shows) {
  if (!IsPlainBlank(c)) return c;
  return Blank(Bg(c), Flags(c) & (blink_shows ? kBlink : 0));
}

// What an erase (EL, ECH, ED, scrolling) leaves with this pen: the pen's
// background where the terminal erases in the current colour (bce), else
// the terminal's own. Pens whose erase differs between terminals are not used.
uint32_t ErasedCell(uint32_t pen, bool blink_shows, bool bce) {
  if (!bce) return kDefaultBlank;
  uint8_t flags = Flags(pen);
  if (flags & (kUnderline | kReverse)) return kUnknown;
  if (blink_shows && (flags & kBlink)) return kUnknown;
  return Blank(Bg(pen));
}
// Whether an erase can leave this cell.
bool Erasable(uint32_t c, bool bce) {
  return IsPlainBlank(c) && (Flags(c) & kBlink) == 0 && (bce || Bg(c) == kDefault);
}

// Whether a glyph written with `pen` looks like the display cell `c`.
bool Shows(uint32_t pen, uint32_t c, bool blink_shows) {
  if (!IsPlainBlank(c)) return PenOf(pen) == PenOf(c);
  if (Flags(pen) & (kUnderline | kReverse)) return false;
  if (Bg(pen) != Bg(c)) return false;
  return !blink_shows || ((Flags(pen) ^ Flags(c)) & kBlink) == 0;
}

// A video word (attr << 8 | char) as the terminal shows it.
uint32_t ToDisplay(uint16_t word, bool monochrome, bool blink, bool eight_colours) {
  uint8_t ch = word & 0xFF;
  const uint8_t attr = word >> 8;
  if (ch == 0 || ch == 255) ch = ' ';
  uint8_t fg, bg, flags = 0;
  if (monochrome) {
    // MDA: 00/08/80/88 invisible, background 7 reverse, foreground 1
    // underline, bit 3 intensity, bit 7 blink (or nothing shown).
    fg = bg = kDefault;
    if ((attr & 0x77) == 0) return kDefaultBlank;
    if ((attr & 0x70) == 0x70) {
      flags |= kReverse;
    } else if ((attr & 0x07) == 1) {
      flags |= kUnderline;
    }
    if (attr & 0x08) flags |= kBold;
    if ((attr & 0x80) && blink) flags |= kBlink;
  } else {
    fg = attr & 0x0F;
    bg = (attr >> 4) & 0x07;
    if (attr & 0x80) {
      if (blink) {
        flags |= kBlink;
      } else {
        bg |= 0x08;
      }
    }
    if (eight_colours) {
      if (fg & 0x08) flags |= kBold;
      if (bg & 0x08) flags |= kBlink;
      fg &= 0x07;
      bg &= 0x07;
    }
  }
  return Normalize(MakeCell(ch, fg, bg, flags), eight_colours);
}

// A BIOS colour's ANSI number: red and blue change places.
constexpr int Ansi(int colour) { return (colour & 0x0A) | (colour & 1) << 2 | (colour & 4) >> 2; }

struct Glyph {
  char bytes[4];
  uint8_t len;
  bool unsure = false;  // some fonts draw it as a wide emoji
};

// Codes whose glyphs also have an emoji form (U+263A, U+2665, ...): where a
// terminal draws one wide, the cursor is placed afresh after it.
constexpr uint8_t kEmojiCapable[] = {1, 3, 4, 5, 6, 11, 12, 18, 19, 29};

struct GlyphTables {
  Glyph utf8[256], ascii[256];
  GlyphTables() {
    for (int i = 0; i < 256; ++i) {
      ascii[i] = Glyph{{kCp437ToAscii[i]}, 1};
      char32_t u = kCp437ToUnicode[i];
      Glyph& g = utf8[i];
      if (u < 0x80) {
        g = Glyph{{static_cast<char>(u)}, 1};
      } else if (u < 0x800) {
        g = Glyph{{static_cast<char>(0xC0 | u >> 6), static_cast<char>(0x80 | (u & 0x3F))}, 2};
      } else {
        g = Glyph{{static_cast<char>(0xE0 | u >> 12), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                   static_cast<char>(0x80 | (u & 0x3F))},
                  3};
      }
    }
    for (uint8_t code : kEmojiCapable) utf8[code].unsure = true;
  }
};

const Glyph* Glyphs(bool utf8) {
  static const GlyphTables tables;
  return utf8 ? tables.utf8 : tables.ascii;
}

void AppendNum(std::string& s, int n) {
  char buf[12];
  auto end = std::to_chars(buf, buf + sizeof buf, n).ptr;
  s.append(buf, end);
}

// CSI n <final>, with n left out when it is the default 1.
void AppendCsi(std::string& s, int n, char final) {
  s += "\x1b[";
  if (n != 1) AppendNum(s, n);
  s += final;
}

// A frame's row hash, to find rows that moved.
uint64_t RowHash(const uint32_t* row, int cols) {
  uint64_t h = 1469598103934665603ull;
  for (int c = 0; c < cols; ++c) h = (h ^ row[c]) * 1099511628211ull;
  return h;
}

struct ScrollOp {
  int top = 0, bottom = 0;   // terminal rows, inclusive
  int shift = 0;             // > 0: contents move up by shift rows; < 0: down
  uint32_t fill = kUnknown;  // the blank wanted in the rows it opens, if any
  int score = 0;             // rows it brings into place
};

struct Plan {
  bool clear = false;
  uint32_t clear_blank = kDefaultBlank;
  std::vector<ScrollOp> scrolls;
};

// The most common erasable blank among cells, and how many there are; the
// terminal's own blank when there is none.
uint32_t CommonBlank(const uint32_t* cells, size_t n, bool bce, size_t* count = nullptr) {
  size_t counts[17] = {};  // backgrounds 0..15, then the default
  for (size_t i = 0; i < n; ++i) {
    if (Erasable(cells[i], bce)) ++counts[Bg(cells[i]) == kDefault ? 16 : Bg(cells[i])];
  }
  const int top = static_cast<int>(std::max_element(counts, counts + 17) - counts);
  if (count != nullptr) *count = counts[top];
  return counts[top] == 0 || top == 16 ? kDefaultBlank : Blank(static_cast<uint8_t>(top));
}

// Blocks of consecutive rows that the target shows shifted from where the
// model has them, best (most rows brought into place) first.
std::vector<ScrollOp> FindScrolls(const uint32_t* target, const uint32_t* model, int cols, int rows,
                                  size_t most) {
  std::vector<uint64_t> ht(rows), hm(rows);
  for (int r = 0; r < rows; ++r) {
    ht[r] = RowHash(target + r * cols, cols);
    hm[r] = RowHash(model + r * cols, cols);
  }
  auto same = [&](int tr, int mr) {
    return ht[tr] == hm[mr] &&
           std::memcmp(target + tr * cols, model + mr * cols, sizeof(uint32_t) * cols) == 0;
  };
  std::vector<ScrollOp> found;
  for (int k = 1; k < rows; ++k) {
    for (int dir = 1; dir >= -1; dir -= 2) {
      // Target rows i showing the model's row i + dir * k.
      const int lo = dir > 0 ? 0 : k, hi = dir > 0 ? rows - k : rows;
      for (int i = lo; i < hi;) {
        if (!same(i, i + dir * k)) {
          ++i;
          continue;
        }
        const int first = i;
        int score = 0;
        for (; i < hi && same(i, i + dir * k); ++i) score += !same(i, i);
        if (score == 0) continue;
        ScrollOp op;
        op.shift = dir * k;
        op.top = dir > 0 ? first : first - k;
        op.bottom = dir > 0 ? i - 1 + k : i - 1;
        op.score = score;
        found.push_back(op);
      }
    }
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const ScrollOp& x, const ScrollOp& y) { return x.score > y.score; });
  if (found.size() > most) found.resize(most);
  return found;
}

}  // namespace

// Writes the bytes of one frame: the terminal's state and the cells it shows
// are tracked as the bytes are produced.
class Renderer::Painter {
 public:
  struct Context {
    int rows = 0, cols = 0;
    bool blink_shows = false;  // blink is a bright background (8 colours)
    bool scroll_csi = true;    // SU/SD are understood (not on the Linux console)
    bool bce = true;           // erase fills with the SGR background
    const Glyph* glyphs = nullptr;
    const uint32_t* target = nullptr;
  };

  Painter(const Context& ctx, uint32_t* model, TermState& st, std::string& out)
      : ctx_(ctx), model_(model), st_(st), out_(out) {}

  void Clear(uint32_t blank) {
    Sgr(blank, st_, out_);
    out_ += "\x1b[2J";
    std::fill(model_, model_ + ctx_.rows * ctx_.cols,
              ErasedCell(st_.pen, ctx_.blink_shows, ctx_.bce));
  }

  void Scroll(const ScrollOp& op) {
    if (!ctx_.bce) {
      Sgr(kDefaultBlank, st_, out_);  // the same on terminals that do erase in colour
    } else if (op.fill != kUnknown) {
      Sgr(op.fill, st_, out_);
    }
    const bool up = op.shift > 0;
    const int k = up ? op.shift : -op.shift;
    const bool whole = op.top == 0 && op.bottom == ctx_.rows - 1;
    std::string region;
    if (!whole) {
      region = "\x1b[";
      AppendNum(region, op.top + 1);
      region += ';';
      AppendNum(region, op.bottom + 1);
      region += 'r';
    }
    const char* kReset = "\x1b[r";  // also homes the cursor
    std::string best;
    TermState best_st;
    auto consider = [&](std::string s, const TermState& st) {
      if (best.empty() || s.size() < best.size()) {
        best = std::move(s);
        best_st = st;
      }
    };
    // SU / SD.
    if (ctx_.scroll_csi) {
      std::string s = region;
      AppendCsi(s, k, up ? 'S' : 'T');
      TermState st = st_;
      if (!whole) {
        s += kReset;
        st.row = st.col = 0;
      }
      consider(std::move(s), st);
    }
    // IND / RI at the region's edge.
    {
      std::string s = region;
      TermState st = st_;
      if (!whole) st.row = st.col = 0;
      Move(up ? op.bottom : op.top, st.col >= 0 ? st.col : 0, st, s, nullptr);
      for (int i = 0; i < k; ++i) s += up ? "\033D" : "\033M";
      if (!whole) {
        s += kReset;
        st.row = st.col = 0;
      }
      consider(std::move(s), st);
    }
    // DL / IL at the region's top; no margins needed down to the last row.
    {
      const bool margins = op.bottom != ctx_.rows - 1;
      std::string s = margins ? region : std::string();
      TermState st = st_;
      if (margins) st.row = st.col = 0;
      Move(op.top, 0, st, s, nullptr);
      AppendCsi(s, k, up ? 'M' : 'L');
      st.col = -1;  // terminals differ on the column after these
      if (margins) {
        s += kReset;
        st.row = st.col = 0;
      }
      consider(std::move(s), st);
    }
    out_ += best;
    st_.row = best_st.row;
    st_.col = best_st.col;

    const int cols = ctx_.cols;
    const uint32_t fill =
        st_.pen_known ? ErasedCell(st_.pen, ctx_.blink_shows, ctx_.bce) : kUnknown;
    uint32_t* top = model_ + op.top * cols;
    const int moved = op.bottom - op.top + 1 - k;
    if (up) {
      std::memmove(top, top + k * cols, sizeof(uint32_t) * moved * cols);
      std::fill(top + moved * cols, top + (moved + k) * cols, fill);
    } else {
      std::memmove(top + k * cols, top, sizeof(uint32_t) * moved * cols);
      std::fill(top, top + k * cols, fill);
    }
  }

  // Sends every cell that differs from the target, row by row.
  void Diff() {
    for (int r = 0; r < ctx_.rows; ++r) DiffRow(r);
  }

  void PlaceCursor(int r, int c) { Move(r, c, st_, out_, model_ + r * ctx_.cols); }

 private:
  const uint32_t* TargetRow(int r) const { return ctx_.target + r * ctx_.cols; }

  void DiffRow(int r) {
    const int cols = ctx_.cols;
    const uint32_t* t = TargetRow(r);
    uint32_t* m = model_ + r * cols;
    // The row's tail of one erasable blank, which EL can produce.
    int tail = cols;
    if (Erasable(t[cols - 1], ctx_.bce)) {
      tail = cols - 1;
      while (tail > 0 && t[tail - 1] == t[cols - 1]) --tail;
    }
    int c = 0;
    while (true) {
      while (c < cols && m[c] == t[c]) ++c;
      if (c == cols) return;
      if (c >= tail) {
        // Erase to the line end, or print what changed if that is less.
        TermState erase_st = st_;
        std::string erase;
        Move(r, c, erase_st, erase, m);
        Sgr(t[c], erase_st, erase);
        erase += "\x1b[K";
        TermState print_st = st_;
        std::string print;
        std::vector<uint32_t> row(m, m + cols);
        PrintRange(r, c, cols, row.data(), print_st, print);
        if (erase.size() <= print.size()) {
          out_ += erase;
          st_ = erase_st;
          std::copy(t + c, t + cols, m + c);
        } else {
          out_ += print;
          st_ = print_st;
          std::copy(row.begin(), row.end(), m);
        }
        return;
      }
      if (Erasable(t[c], ctx_.bce)) {
        int n = 1;
        while (c + n < cols && t[c + n] == t[c]) ++n;
        if (n >= 3) {
          EraseOrPrint(r, c, n, m);
          c += n;
          continue;
        }
      }
      Put(r, c, m, st_, out_);
      ++c;
    }
  }

  // A run of n equal blanks from c: ECH, or print the changed ones,
  // whichever costs less counting the move to the next change.
  void EraseOrPrint(int r, int c, int n, uint32_t* m) {
    const int cols = ctx_.cols;
    const uint32_t* t = TargetRow(r);
    int next = c + n;
    while (next < cols && m[next] == t[next]) ++next;

    TermState erase_st = st_;
    std::string erase;
    Move(r, c, erase_st, erase, m);
    Sgr(t[c], erase_st, erase);
    AppendCsi(erase, n, 'X');
    std::vector<uint32_t> erased(m, m + cols);
    std::copy(t + c, t + c + n, erased.begin() + c);

    TermState print_st = st_;
    std::string print;
    std::vector<uint32_t> printed(m, m + cols);
    PrintRange(r, c, c + n, printed.data(), print_st, print);

    size_t erase_cost = erase.size(), print_cost = print.size();
    if (next < cols) {
      std::string tail;
      TermState s = erase_st;
      Move(r, next, s, tail, erased.data());
      erase_cost += tail.size();
      tail.clear();
      s = print_st;
      Move(r, next, s, tail, printed.data());
      print_cost += tail.size();
    }
    if (erase_cost < print_cost) {
      out_ += erase;
      st_ = erase_st;
      std::copy(erased.begin(), erased.end(), m);
    } else {
      out_ += print;
      st_ = print_st;
      std::copy(printed.begin(), printed.end(), m);
    }
  }

  void PrintRange(int r, int from, int to, uint32_t* m, TermState& st, std::string& out) const {
    const uint32_t* t = TargetRow(r);
    for (int c = from; c < to; ++c) {
      if (m[c] != t[c]) Put(r, c, m, st, out);
    }
  }

  // Writes the target cell (r, c): move, pen, glyph.
  void Put(int r, int c, uint32_t* m, TermState& st, std::string& out) const {
    const uint32_t* t = TargetRow(r);
    const uint32_t cell = t[c];
    Move(r, c, st, out, m);
    if (IsPlainBlank(cell) && !(st.pen_known && Shows(st.pen, cell, ctx_.blink_shows))) {
      // A blank before text: its pen may as well be the text's, if that
      // costs no more than setting the two apart.
      int next = c + 1;
      while (next < ctx_.cols && next < c + 8 && t[next] == cell && m[next] != cell) ++next;
      if (next < ctx_.cols && m[next] != t[next] && !IsPlainBlank(t[next]) &&
          Shows(t[next], cell, ctx_.blink_shows)) {
        TermState apart = st, joint = st;
        std::string a, j;
        Sgr(cell, apart, a);
        Sgr(t[next], apart, a);
        Sgr(t[next], joint, j);
        if (j.size() <= a.size()) {
          out += j;
          st = joint;
        }
      }
    }
    Sgr(cell, st, out);
    const Glyph& g = ctx_.glyphs[Ch(cell)];
    out.append(g.bytes, g.len);
    m[c] = cell;
    // After the last column the cursor waits to wrap: its column is unsure.
    st.col = c + 1 < ctx_.cols && !g.unsure ? c + 1 : -1;
  }

  // The SGR that makes the pen show `cell`: the changes only, or a reset
  // and the whole pen, whichever is shorter.
  void Sgr(uint32_t cell, TermState& st, std::string& out) const {
    if (st.pen_known && Shows(st.pen, cell, ctx_.blink_shows)) return;
    const bool plain = IsPlainBlank(cell);
    const uint8_t care = plain ? (kUnderline | kReverse | (ctx_.blink_shows ? kBlink : 0)) : 0x0F;
    const uint8_t want_flags = Flags(cell) & care;
    const uint8_t want_fg = plain ? kAny : Fg(cell);
    const uint8_t want_bg = Bg(cell);
    static constexpr struct {
      uint8_t flag;
      int on, off;
    } kAttrs[] = {{kBold, 1, 22}, {kUnderline, 4, 24}, {kBlink, 5, 25}, {kReverse, 7, 27}};
    auto fg_code = [&](uint8_t fg) {
      return fg == kDefault ? 39 : fg < 8 ? 30 + Ansi(fg) : 90 + Ansi(fg - 8);
    };
    auto bg_code = [&](uint8_t bg) {
      return bg == kDefault ? 49 : bg < 8 ? 40 + Ansi(bg) : 100 + Ansi(bg - 8);
    };
    auto add = [](std::string& s, int code) {
      if (s.size() > 2) s += ';';
      AppendNum(s, code);
    };

    std::string reset = "\x1b[0";
    for (const auto& a : kAttrs) {
      if (want_flags & a.flag) add(reset, a.on);
    }
    if (want_fg != kAny && want_fg != kDefault) add(reset, fg_code(want_fg));
    if (want_bg != kDefault) add(reset, bg_code(want_bg));
    if (reset.size() == 3) reset = "\x1b[";
    reset += 'm';
    const uint8_t reset_fg = want_fg == kAny ? kDefault : want_fg;

    if (st.pen_known) {
      std::string change = "\x1b[";
      const uint8_t flags = Flags(st.pen);
      for (const auto& a : kAttrs) {
        if ((care & a.flag) && ((flags ^ want_flags) & a.flag)) {
          add(change, (want_flags & a.flag) ? a.on : a.off);
        }
      }
      const uint8_t fg = Fg(st.pen);
      if (want_fg != kAny && want_fg != fg) add(change, fg_code(want_fg));
      if (want_bg != Bg(st.pen)) add(change, bg_code(want_bg));
      change += 'm';
      if (change.size() <= reset.size()) {
        out += change;
        st.pen = MakeCell(0, want_fg == kAny ? fg : want_fg, want_bg, (flags & ~care) | want_flags);
        return;
      }
    }
    out += reset;
    st.pen = MakeCell(0, reset_fg, want_bg, want_flags);
    st.pen_known = true;
  }

  // The cheapest way from the cursor to (r, c): CUP, CR, relative moves,
  // CHA/VPA, or printing again the cells in between when they show as the
  // pen would draw them (m: the shown row r, or null).
  void Move(int r, int c, TermState& st, std::string& out, const uint32_t* m) const {
    if (st.row == r && st.col == c) return;
    std::string best = "\x1b[";
    if (r != 0 || c != 0) AppendNum(best, r + 1);  // row 1 spelt out before a column
    if (c != 0) {
      best += ';';
      AppendNum(best, c + 1);
    }
    best += 'H';
    if (st.row >= 0) {
      std::string v;
      if (r != st.row) {
        std::string vpa;
        AppendCsi(vpa, r + 1, 'd');
        if (r < st.row) {
          AppendCsi(v, st.row - r, 'A');
        } else {
          AppendCsi(v, r - st.row, 'B');
        }
        if (vpa.size() < v.size()) v = vpa;
      }
      auto consider = [&](std::string s) {
        if (s.size() < best.size()) best = std::move(s);
      };
      consider(v + Horizontal(r, st.col, c, st, m));
      if (c < st.col || st.col < 0) consider("\r" + v + Horizontal(r, 0, c, st, m));
    }
    out += best;
    st.row = r;
    st.col = c;
  }

  std::string Horizontal(int r, int from, int to, const TermState& st, const uint32_t* m) const {
    std::string best;
    AppendCsi(best, to + 1, 'G');
    if (from < 0) return best;
    if (from == to) return std::string();
    auto consider = [&](std::string s) {
      if (s.size() < best.size()) best = std::move(s);
    };
    if (to > from) {
      std::string s;
      AppendCsi(s, to - from, 'C');
      consider(std::move(s));
      // Reprint the cells between when they already show and the pen fits.
      if (m != nullptr && st.pen_known && to - from <= 8) {
        const uint32_t* t = TargetRow(r);
        std::string text;
        bool ok = true;
        for (int c = from; c < to && ok; ++c) {
          const Glyph& g = ctx_.glyphs[Ch(t[c])];
          ok = m[c] == t[c] && Shows(st.pen, t[c], ctx_.blink_shows) && !g.unsure;
          text.append(g.bytes, g.len);
        }
        if (ok) consider(std::move(text));
      }
    } else {
      std::string s;
      AppendCsi(s, from - to, 'D');
      consider(std::move(s));
      if (from - to < 4) consider(std::string(from - to, '\b'));
    }
    return best;
  }

  const Context& ctx_;
  uint32_t* model_;
  TermState& st_;
  std::string& out_;
};

Renderer::Renderer(TerminalTraits traits) : traits_(traits) { Resize(traits.rows, traits.cols); }

void Renderer::Invalidate() { valid_ = false; }

void Renderer::Resize(int rows, int cols) {
  traits_.rows = std::max(rows, 0);
  traits_.cols = std::max(cols, 0);
  shown_.assign(static_cast<size_t>(traits_.rows) * traits_.cols, kUnknown);
  valid_ = false;
}

Renderer::Layout Renderer::BuildTarget(const Frame& frame) {
  const int rows = traits_.rows, cols = traits_.cols;
  constexpr int kPcCols = 80;
  const bool eight = traits_.colours <= 8;
  // The PC screen in the top-left corner, the terminal's blanks around it.
  const int pc_rows = frame.cells != nullptr ? std::clamp(frame.rows, 0, rows) : 0;
  const int pc_cols = std::min(kPcCols, cols);
  target_.assign(static_cast<size_t>(rows) * cols, kDefaultBlank);
  for (int r = 0; r < pc_rows; ++r) {
    for (int c = 0; c < pc_cols; ++c) {
      target_[r * cols + c] =
          ToDisplay(frame.cells[r * kPcCols + c], frame.monochrome, frame.blink, eight);
    }
  }
  Layout layout;
  layout.scroll_rows = pc_rows;
  if (frame.rows > rows || cols < kPcCols) {
    // Too small: say so on the last row.
    std::string msg = "Terminal too small: 80x";
    AppendNum(msg, frame.rows);
    msg += " needed";
    uint32_t* row = &target_[(rows - 1) * cols];
    for (int c = 0; c < cols; ++c) {
      const uint8_t ch = c < static_cast<int>(msg.size()) ? msg[c] : ' ';
      row[c] = MakeCell(ch, kDefault, kDefault, kReverse);
    }
    layout.scroll_rows = std::min(layout.scroll_rows, rows - 1);
  }
  layout.cursor = frame.cursor_visible && frame.cursor_row >= 0 && frame.cursor_col >= 0 &&
                  frame.cursor_row < layout.scroll_rows && frame.cursor_col < pc_cols;
  return layout;
}

// Paints the frame by a few plans (from a clear; from what is shown, with
// none or some scrolls first) and keeps the shortest bytes.
std::string Renderer::Render(const Frame& frame) {
  const int rows = traits_.rows, cols = traits_.cols;
  if (rows == 0 || cols == 0) return std::string();
  const bool eight = traits_.colours <= 8;

  const Layout layout = BuildTarget(frame);
  const bool cursor = layout.cursor;

  Painter::Context ctx;
  ctx.rows = rows;
  ctx.cols = cols;
  ctx.blink_shows = eight;
  ctx.scroll_csi = !eight;
  ctx.bce = traits_.back_colour_erase;
  ctx.glyphs = Glyphs(traits_.utf8);
  ctx.target = target_.data();

  TermState start = state_;
  if (!valid_) {
    start = TermState{};
    std::fill(shown_.begin(), shown_.end(), kUnknown);
  }

  struct Result {
    std::string bytes;
    std::vector<uint32_t> model;
    TermState st;
  };
  auto apply_ops = [&](const Plan& plan, Result& res) {
    res.model = shown_;
    res.st = start;
    Painter p(ctx, res.model.data(), res.st, res.bytes);
    if (!cursor && res.st.cursor_shown != 0) {
      res.bytes += "\x1b[?25l";
      res.st.cursor_shown = 0;
    }
    if (plan.clear) p.Clear(plan.clear_blank);
    for (const ScrollOp& op : plan.scrolls) p.Scroll(op);
  };
  auto evaluate = [&](const Plan& plan) {
    Result res;
    apply_ops(plan, res);
    Painter p(ctx, res.model.data(), res.st, res.bytes);
    p.Diff();
    if (cursor) {
      p.PlaceCursor(frame.cursor_row, frame.cursor_col);
      if (res.st.cursor_shown != 1) {
        res.bytes += "\x1b[?25h";
        res.st.cursor_shown = 1;
      }
    }
    return res;
  };

  // A clear gives the most common blank for free.
  size_t changed = 0;
  for (size_t i = 0; i < target_.size(); ++i) changed += shown_[i] != target_[i];
  size_t blanks = 0;
  const uint32_t dominant = CommonBlank(target_.data(), target_.size(), ctx.bce, &blanks);
  const size_t ink = target_.size() - blanks;

  std::vector<Plan> clears;
  if (!valid_ || ink < changed) {
    Plan p;
    p.clear = true;
    p.clear_blank = dominant;
    clears.push_back(p);
    if (dominant != kDefaultBlank) {
      p.clear_blank = kDefaultBlank;
      clears.push_back(p);
    }
  }

  Result best;
  bool have = false;
  auto keep = [&](Result&& r) {
    if (!have || r.bytes.size() < best.bytes.size()) {
      best = std::move(r);
      have = true;
      return true;
    }
    return false;
  };
  for (const Plan& p : clears) keep(evaluate(p));

  if (valid_) {
    Plan plan;
    keep(evaluate(plan));
    // Rows that moved together: try the best few scrolls, one after another
    // while each makes the frame shorter.
    for (int round = 0; round < 3 && changed > 0; ++round) {
      Result pre;
      apply_ops(plan, pre);
      std::vector<ScrollOp> cands =
          FindScrolls(target_.data(), pre.model.data(), cols, layout.scroll_rows, 3);
      bool better = false;
      Plan best_plan;
      for (ScrollOp& op : cands) {
        // Open the new rows with the blank they mostly want.
        const int k = op.shift > 0 ? op.shift : -op.shift;
        const int first = op.shift > 0 ? op.bottom - k + 1 : op.top;
        size_t n = 0;
        const uint32_t fill = CommonBlank(&target_[first * cols], k * cols, ctx.bce, &n);
        if (n > 0) op.fill = fill;
        Plan p = plan;
        p.scrolls.push_back(op);
        if (keep(evaluate(p))) {
          better = true;
          best_plan = p;
        }
      }
      if (!better) break;
      plan = best_plan;
    }
  }

  shown_ = std::move(best.model);
  state_ = best.st;
  valid_ = true;
  return std::move(best.bytes);
}

}  // namespace vpc
