# Compiles every given source with the real-mode DOS flags (compile only), so
# nothing slips into the system's own code that g++ -m16 cannot build.
separate_arguments(SOURCE_LIST UNIX_COMMAND "${SOURCES}")
set(FLAGS -std=c++20 -m16 -march=i386 -Os -ffreestanding -nostdlib -fno-exceptions -fno-rtti
    -fno-pic -fno-pie -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector
    -fcf-protection=none -fno-threadsafe-statics -fno-tree-loop-distribute-patterns
    -mpreferred-stack-boundary=2 -ffunction-sections -fdata-sections
    -Wall -Wextra -Wpedantic -Werror -I${ROOT})
set(failed 0)
foreach(src IN LISTS SOURCE_LIST)
  execute_process(COMMAND ${CXX} ${FLAGS} -c ${src} -o /dev/null RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(SEND_ERROR "-m16 compile failed: ${src}")
    set(failed 1)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "some sources do not build for real-mode DOS")
endif()
list(LENGTH SOURCE_LIST n)
message(STATUS "${n} sources build with -m16")
