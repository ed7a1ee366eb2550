// Length-prefixed texts of a declared maximum (at most 255), laid out as one
// length byte followed by Max character bytes, so arrays of them can be read
// back to back with a stride of Max + 1.
#pragma once

#include <stdint.h>

// A read-only reference to any ShortText: points at its length byte.
class TextRef {
 public:
  constexpr explicit TextRef(const uint8_t* length_byte) : p_(length_byte) {}
  constexpr uint8_t Length() const { return p_[0]; }
  constexpr uint8_t operator[](uint8_t i) const { return p_[1 + i]; }
  constexpr const uint8_t* Chars() const { return p_ + 1; }

 private:
  const uint8_t* p_;
};

template <unsigned Max>
struct ShortText {
  static_assert(Max >= 1 && Max <= 255, "a ShortText holds 1 to 255 characters");

  uint8_t length = 0;
  uint8_t chars[Max] = {};

  constexpr ShortText() = default;
  // From a C string; a longer text keeps its first Max characters.
  constexpr ShortText(const char* s) {  // NOLINT: implicit on purpose
    while (s[length] != '\0' && length < Max) {
      chars[length] = static_cast<uint8_t>(s[length]);
      ++length;
    }
  }
  constexpr ShortText(TextRef t) { Assign(t); }  // NOLINT
  template <unsigned M>
  constexpr ShortText(const ShortText<M>& t) {  // NOLINT
    Assign(t.Ref());
  }

  static constexpr uint8_t Capacity() { return static_cast<uint8_t>(Max); }
  constexpr uint8_t Length() const { return length; }
  constexpr bool Empty() const { return length == 0; }
  constexpr uint8_t operator[](uint8_t i) const { return chars[i]; }
  constexpr TextRef Ref() const { return TextRef(&length); }
  constexpr operator TextRef() const { return Ref(); }  // NOLINT

  constexpr void Clear() { length = 0; }
  constexpr void Assign(TextRef t) {
    length = 0;
    Append(t);
  }
  // Appends keep what fits and drop the rest.
  constexpr void Append(uint8_t c) {
    if (length < Max) chars[length++] = c;
  }
  constexpr void Append(TextRef t) {
    for (uint8_t i = 0; i < t.Length(); ++i) Append(t[i]);
  }
  constexpr void Append(const char* s) {
    while (*s != '\0') Append(static_cast<uint8_t>(*s++));
  }
};
