// The terminal side of the progressive keyboard protocol, as kitty speaks
// it, for a pseudo-terminal driver: reads the program's output for the
// query (CSI ? u), pushes (CSI > FLAGS u), pops (CSI < N u) and sets
// (CSI = FLAGS ; MODE u), keeps the stack, and has the answer to each
// query ready (CSI ? FLAGS u), to be sent before the device attributes
// answer that follows it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tests {

class KeyboardProtocol {
 public:
  // Output of the program, in order, split anyhow.
  void Feed(std::string_view bytes);
  // The answers to the queries seen so far, taken.
  std::string TakeAnswers();
  // The flags in force: the top of the stack, 0 when it is empty.
  int Flags() const { return stack_.empty() ? 0 : stack_.back(); }
  int Pushes() const { return pushes_; }
  int Pops() const { return pops_; }

 private:
  void Dispatch();

  std::vector<int> stack_;
  std::string answers_;
  std::string sequence_;  // a CSI under way, from its ESC
  int pushes_ = 0, pops_ = 0;
};

}  // namespace tests
