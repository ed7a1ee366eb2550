// What a |COMMAND writes (its standard output and error): passed on to the
// program's standard error (kept while the screen is up, and shown at the
// end), up to kMostCommandOutput bytes. The rest is read and dropped, so a
// command that writes without end neither fills the disk the kept output
// is in nor is held up, and a line at the end says how much was left out.
//
// A thread of its own, with every signal blocked, reads a pipe whose write
// end the command gets; Stop, once the command has ended, passes on what it
// left in the pipe (no more than was there: something it started may go on
// writing) and ends the thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <thread>

namespace vpc {

constexpr size_t kMostCommandOutput = 64 * 1024;

class CommandOutput {
 public:
  CommandOutput() = default;
  ~CommandOutput() { Stop(); }
  CommandOutput(const CommandOutput&) = delete;
  CommandOutput& operator=(const CommandOutput&) = delete;

  // The pipe made and the thread started. The descriptor the command is to
  // write to (close-on-exec: the command gets it by dup2), or -1 with errno
  // set; then nothing is started.
  int Start();
  // After the command has been started: our copy of its end closed.
  void Started();
  // Once the command has ended: what it left passed on, the thread ended.
  void Stop();

 private:
  void Pass();
  void Take(const char* data, size_t size);
  void SayLeftOut();

  int read_end_ = -1, write_end_ = -1;
  int stop_[2] = {-1, -1};
  int to_ = -1;  // standard error as it was at the start
  uint64_t passed_ = 0, left_out_ = 0;
  bool ends_line_ = true;  // what was passed on ends a line
  std::thread thread_;
};

}  // namespace vpc
