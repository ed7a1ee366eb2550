// What the fake hosts of the virtual PC's tests throw where DOS would end
// the program (function 4Ch, a break): the test catches it where a real
// run stops, with what the program left to show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vpc_test {

struct ProgramExit {
  uint8_t code = 0;
  std::string output;                // standard output not yet shown
  std::vector<std::string> notices;  // notices not yet shown
};

}  // namespace vpc_test
