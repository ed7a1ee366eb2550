// What g++ expects from a C and C++ run-time that is not there in real mode:
// the memory routines it calls for copies and clears, and the hooks of the
// C++ ABI for pure virtual calls, static destructors and operator delete.
#include <stddef.h>
#include <stdint.h>

#include "platform/pc.h"

// ES equals DS throughout, so the string instructions see our data.
extern "C" void* memcpy(void* dest, const void* src, size_t n) {
  void* d = dest;
  asm volatile("rep movsb" : "+D"(d), "+S"(src), "+c"(n) : : "memory");
  return dest;
}

extern "C" void* memmove(void* dest, const void* src, size_t n) {
  auto* d = static_cast<uint8_t*>(dest);
  const auto* s = static_cast<const uint8_t*>(src);
  if (d <= s || d >= s + n) return memcpy(dest, src, n);
  // Overlapping with the destination above: copy from the end down.
  d += n - 1;
  s += n - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
  return dest;
}

extern "C" void* memset(void* dest, int c, size_t n) {
  void* d = dest;
  asm volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(c) : "memory");
  return dest;
}

extern "C" int memcmp(const void* a, const void* b, size_t n) {
  const auto* p = static_cast<const uint8_t*>(a);
  const auto* q = static_cast<const uint8_t*>(b);
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != q[i]) return p[i] < q[i] ? -1 : 1;
  }
  return 0;
}

// Exit code of a call to a pure virtual function (cannot happen in a correct
// build; ends the program rather than run wild).
extern "C" void __cxa_pure_virtual() { pc::Terminate(211); }

// Static destructors never run: the program ends through DOS.
extern "C" int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }
extern "C" {
void* __dso_handle = nullptr;
}

// No heap: nothing is ever allocated, so nothing is freed.
void operator delete(void*) noexcept {}
void operator delete(void*, size_t) noexcept {}
