// libFuzzer target for the terminal input: the fuzzer's bytes are cut into
// reads (each led by a byte giving its length and the time that passes
// after it), then a pause and Down must decode as Down and nothing else.
#include <cstddef>
#include <cstdint>

#include "tests/posix/joined_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  input_test::JoinedInput in;
  int64_t now = 0;
  size_t i = 0;
  while (i < size) {
    uint8_t lead = data[i++];
    size_t n = lead & 15u;
    if (n > size - i) n = size - i;
    in.Feed(data + i, n, now);
    i += n;
    now += (lead >> 4) * 8;
    if ((lead & 0x80u) && in.Deadline() >= 0 && now >= in.Deadline()) in.Expire(now);
    in.TakeBreak();
    if (in.Keyboard().Size() > 100) in.Keyboard().Clear();
    pc::Registers pos;
    pos.ax = 3;
    in.Mouse().Interrupt33(pos);
    if (pos.cx >= 640 || pos.dx >= 200) __builtin_trap();
  }
  in.ClearTypeAhead();  // what a full buffer held back is not the pause's
  now += 1000;
  in.Expire(now);
  if (in.Deadline() != -1) __builtin_trap();
  in.Keyboard().Clear();
  const uint8_t down[] = {0x1B, '[', 'B'};
  in.Feed(down, sizeof down, now);
  pc::Registers read;
  read.ax = 0;
  in.Keyboard().Interrupt16(read);
  if (read.ax != 0x5000 || in.Keyboard().HasKey() || in.Deadline() != -1) __builtin_trap();
  return 0;
}
