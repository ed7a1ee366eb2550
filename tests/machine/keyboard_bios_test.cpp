// The keyboard BIOS (int 16h): read, peek, store, shift flags, and a full
// type-ahead buffer.
#include "platform/machine/keyboard_bios.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

TEST(KeyboardBios, ReadPeekStoreAndAFullBuffer) {
  vpc::KeyboardBios kb;
  pc::Registers peek;
  peek.ax = 0x0100;
  kb.Interrupt16(peek);
  EXPECT_TRUE(peek.zero);

  pc::Registers store;
  store.ax = 0x0500;
  store.cx = 0x4800;  // Up
  kb.Interrupt16(store);
  EXPECT_EQ(store.Al(), 0);
  kb.Push({0x1C, 0x0D});

  peek.ax = 0x1100;
  kb.Interrupt16(peek);
  EXPECT_FALSE(peek.zero);
  EXPECT_EQ(peek.ax, 0x4800);
  pc::Registers read;
  read.ax = 0x0000;
  kb.Interrupt16(read);
  EXPECT_EQ(read.ax, 0x4800);
  read.ax = 0x1000;
  kb.Interrupt16(read);
  EXPECT_EQ(read.ax, 0x1C0D);
  EXPECT_FALSE(kb.HasKey());

  for (size_t i = 0; i < vpc::KeyboardBios::kCapacity; ++i) kb.Push({0x1E, 'a'});
  EXPECT_TRUE(kb.Full());
  store.ax = 0x0500;
  kb.Interrupt16(store);
  EXPECT_EQ(store.Al(), 1);  // the program's own store is refused
  kb.Push({0x1C, 0x0D});     // one from the terminal is kept
  EXPECT_EQ(kb.Size(), vpc::KeyboardBios::kCapacity + 1);
  pc::Registers flags;
  flags.ax = 0x02FF;
  kb.Interrupt16(flags);
  EXPECT_EQ(flags.Al(), 0);
}

}  // namespace
