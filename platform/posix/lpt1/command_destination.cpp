// LPT1 as |COMMAND: COMMAND run by /bin/sh at the first send, in a session
// of its own (no controlling terminal), taking the bytes on its standard input. Its standard
// output and error go where the virtual PC's standard error goes, which is
// kept while the screen is up and shown after the terminal is given back,
// up to a limit (command_output.h).
// At the end its input is closed and its exit is waited for; a cancel ends
// it by a signal while its input is still open, so `lp` submits nothing.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/posix/lpt1/command_output.h"
#include "platform/posix/lpt1/destination_forms.h"
#include "platform/posix/lpt1/dos_errors.h"
#include "platform/posix/lpt1/printer_port.h"
#include "platform/posix/process/child_groups.h"

extern char** environ;

namespace vpc {
namespace {

constexpr const char* kShell = "/bin/sh";
constexpr int kNotFoundStatus = 127;  // the shell's exit when there is no such command
// A command that has stopped reading has usually ended, or soon will.
constexpr int kAfterBrokenPipeMs = 2000;
// How long a command may take to end after SIGTERM before SIGKILL.
constexpr int kTermGraceMs = 1000;

// Words the shell runs itself: such a command need not be on PATH.
constexpr const char* kShellWords[] = {
    "!",    "{",        "}",       ".",        ":",       "[",     "alias", "bg",     "break",
    "case", "cd",       "command", "continue", "do",      "done",  "echo",  "elif",   "else",
    "esac", "eval",     "exec",    "exit",     "export",  "false", "fc",    "fg",     "fi",
    "for",  "getopts",  "hash",    "if",       "jobs",    "kill",  "local", "printf", "pwd",
    "read", "readonly", "return",  "set",      "shift",   "test",  "then",  "times",  "trap",
    "true", "type",     "ulimit",  "umask",    "unalias", "unset", "until", "wait",   "while",
};

bool IsShellWord(const std::string& word) {
  for (const char* w : kShellWords) {
    if (word == w) return true;
  }
  return false;
}

bool Executable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The command's first word when it is a plain name the shell would look up
// on PATH and will not find; "" when it is there, or when the shell alone can
// tell (quoting, assignments, redirections, functions).
std::string MissingProgram(const std::string& command) {
  const size_t start = command.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  const size_t end = command.find_first_of(" \t\n", start);
  const std::string word = command.substr(start, end == std::string::npos ? end : end - start);
  for (char c : word) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-' || c == '+' || c == '/';
    if (!plain) return "";
  }
  if (IsShellWord(word)) return "";
  if (word.find('/') != std::string::npos) return Executable(word) ? "" : word;
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t from = 0;
  for (;;) {
    const size_t colon = dirs.find(':', from);
    std::string dir = dirs.substr(from, colon == std::string::npos ? colon : colon - from);
    if (dir.empty()) dir = ".";
    if (Executable(dir + "/" + word)) return "";
    if (colon == std::string::npos) return word;
    from = colon + 1;
  }
}

// In the child, between fork and exec: only what is safe there. A session
// of its own, so a group of its own: Ctrl-C reaches the program, which
// decides, and a cancel reaches whatever the command started. Without a
// controlling terminal it cannot stop the run to ask for a password at a
// screen it does not own: /dev/tty fails for it. Killed should the program
// die (by SIGKILL too, which no death path of ours sees), so that it never
// goes on to take the end of input that death makes for a finished job.
[[noreturn]] void RunCommand(const char* const* argv, int input, int output, int exec_fd,
                             pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) kill(getpid(), SIGKILL);  // it died before the line above
  setsid();
  // The program's handlers are not the command's (every signal is held
  // until they are gone), nor what the program ignores.
  struct sigaction by_default;
  std::memset(&by_default, 0, sizeof by_default);
  by_default.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction now;
    if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_DFL &&
        now.sa_handler != SIG_IGN) {
      sigaction(sig, &by_default, nullptr);
    }
  }
  for (int sig : {SIGPIPE, SIGXFSZ, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
    sigaction(sig, &by_default, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (dup2(input, STDIN_FILENO) >= 0 && dup2(output, STDOUT_FILENO) >= 0 &&
      dup2(output, STDERR_FILENO) >= 0) {
    execve(kShell, const_cast<char* const*>(argv), environ);
  }
  const int err = errno;
  (void)!write(exec_fd, &err, sizeof err);
  _exit(kNotFoundStatus);
}

class CommandDestination : public Destination {
 public:
  CommandDestination(std::string command, PortWait& wait)
      : command_(std::move(command)), wait_(wait) {}
  ~CommandDestination() override { Cancel(); }
  CommandDestination(const CommandDestination&) = delete;
  CommandDestination& operator=(const CommandDestination&) = delete;

  Fault Send(const uint8_t* data, size_t size) override {
    if (pid_ < 0) {
      if (ended_) return {DosError(DestinationFailure::kWriteFault), "the command has ended"};
      if (wait_.Broken()) return Fault::Stopped();  // nothing started, nothing sent
      Fault f = Start();
      if (f.Failed()) return f;
    }
    const int err = WritePort(input_, data, size, wait_);
    if (err == 0) return {};
    if (err != EPIPE) return SendFault(err, wait_);
    // It stopped reading: say why, when it has ended.
    int status = 0;
    const WaitResult w = wait_.ChildEnded(pid_, kAfterBrokenPipeMs, status);
    if (w == WaitResult::kBroken) return Fault::Stopped();
    if (w != WaitResult::kReady)
      return {DosWriteError(err), "the command stopped reading its input"};
    Reaped();
    Fault f = FromStatus(status);
    return f.Failed() ? f : Fault{DosWriteError(err), "the command stopped reading its input"};
  }

  Fault Finish() override {
    if (pid_ < 0) return {};
    close(input_);
    input_ = -1;
    int status = 0;
    const WaitResult w = wait_.ChildEnded(pid_, kNoLimit, status);
    if (w == WaitResult::kBroken) return Fault::Stopped();  // ended by the cancel that follows
    if (w != WaitResult::kReady) {
      const int err = errno;
      ForgetChildGroup(pid_);
      pid_ = -1;
      output_.Stop();
      return {DosError(DestinationFailure::kGeneral), std::strerror(err)};
    }
    Reaped();
    return FromStatus(status);
  }

  void Cancel() override {
    if (pid_ > 0) {
      // Its input stays open until it has gone: it must not see an end.
      kill(-pid_, SIGTERM);
      kill(-pid_, SIGCONT);  // a stopped one could not act on the SIGTERM
      // Not cut short by the Ctrl-C that may have brought us here.
      PortWait grace(0, nullptr);
      int status = 0;
      if (grace.ChildEnded(pid_, kTermGraceMs, status) != WaitResult::kReady) {
        kill(-pid_, SIGKILL);
        grace.ChildEnded(pid_, kNoLimit, status);
      }
      Reaped();
    }
    if (input_ >= 0) close(input_);
    input_ = -1;
  }

 private:
  Fault Start() {
    // An ignored SIGCHLD, inherited from whoever started us, would have the
    // kernel reap the command before its exit status could be read.
    struct sigaction child;
    if (sigaction(SIGCHLD, nullptr, &child) == 0 && child.sa_handler == SIG_IGN) {
      signal(SIGCHLD, SIG_DFL);
    }
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return {DosOpenError(errno), std::strerror(errno)};
    const int output = output_.Start();
    if (output < 0) {
      const int err = errno;
      close(pipe_fds[0]);
      close(pipe_fds[1]);
      return {DosOpenError(err), std::strerror(err)};
    }
    int exec_fds[2];  // the exec's failure, or nothing when it ran
    if (pipe2(exec_fds, O_CLOEXEC) != 0) {
      const int err = errno;
      output_.Stop();
      close(pipe_fds[0]);
      close(pipe_fds[1]);
      return {DosOpenError(err), std::strerror(err)};
    }
    const char* argv[] = {"sh", "-c", command_.c_str(), nullptr};
    const pid_t parent = getpid();
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    const pid_t pid = fork();
    if (pid == 0) RunCommand(argv, pipe_fds[0], output, exec_fds[1], parent);
    const int forked = errno;
    // Kept before any signal can end us, and before the command runs: a
    // death from here on kills its group (its parent-death signal covers
    // the moment before its setsid).
    if (pid > 0) KeepChildGroup(pid);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    close(exec_fds[1]);
    close(pipe_fds[0]);
    output_.Started();
    int err = pid < 0 ? forked : 0;
    if (pid > 0) {
      ssize_t n;
      while ((n = read(exec_fds[0], &err, sizeof err)) < 0 && errno == EINTR) {
      }
      if (n != sizeof err) err = 0;
      if (err != 0) {
        waitpid(pid, nullptr, 0);
        ForgetChildGroup(pid);
      }
    }
    close(exec_fds[0]);
    if (err != 0) {
      output_.Stop();
      close(pipe_fds[1]);
      return {DosOpenError(err), std::string(kShell) + ": " + std::strerror(err)};
    }
    pid_ = pid;
    input_ = pipe_fds[1];
    return {};
  }

  void Reaped() {
    ForgetChildGroup(pid_);
    pid_ = -1;
    ended_ = true;
    output_.Stop();  // all it wrote is in the pipe
  }

  static Fault FromStatus(int status) {
    if (WIFEXITED(status)) {
      const int code = WEXITSTATUS(status);
      if (code == 0) return {};
      // Most often the shell's own, but a command (ssh passing on the
      // remote one's) may end so too: the status is said as it is.
      if (code == kNotFoundStatus)
        return {DosError(DestinationFailure::kNotFound),
                "the command ended with exit status 127 (command not found)"};
      return {DosError(DestinationFailure::kWriteFault),
              "the command ended with exit status " + std::to_string(code)};
    }
    const int sig = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return {DosError(DestinationFailure::kWriteFault),
            "the command was ended by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")"};
  }

  std::string command_;
  PortWait& wait_;
  pid_t pid_ = -1;
  int input_ = -1;
  CommandOutput output_;
  bool ended_ = false;
};

}  // namespace

DestinationOpening OpenCommandDestination(const std::string& command, PortWait& wait) {
  DestinationOpening result;
  const std::string missing = MissingProgram(command);
  if (!missing.empty()) {
    result.fault = {DosError(DestinationFailure::kNotFound), missing + ": command not found"};
    return result;
  }
  result.destination = std::make_unique<CommandDestination>(command, wait);
  return result;
}

}  // namespace vpc
