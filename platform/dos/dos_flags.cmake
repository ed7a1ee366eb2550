# The compiler flags of real-mode DOS code (g++ -m16): the .COM build and the
# check that the system's own code builds for DOS both take them from here.
set(DOS_CXX_FLAGS
    -std=c++20 -m16 -march=i386 -Os -ffreestanding -nostdlib -fno-exceptions -fno-rtti
    -fno-pic -fno-pie -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector
    -fcf-protection=none -fno-threadsafe-statics -fno-tree-loop-distribute-patterns
    -mpreferred-stack-boundary=2 -ffunction-sections -fdata-sections
    -Wall -Wextra -Wpedantic)
