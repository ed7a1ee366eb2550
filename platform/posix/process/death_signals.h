// The signals a run dies of by their default action, which its handlers
// see first (to kill a fed command, cancel a held print job, give the
// terminal back): every such signal but SIGPROF and SIGTRAP, which
// profilers and debuggers keep for themselves, and SIGXFSZ, which is
// ignored so that a file-size limit is a write that fails (EFBIG).
#pragma once

#include <signal.h>

namespace vpc {

inline constexpr int kDeathSignals[] = {SIGTERM, SIGHUP,  SIGQUIT,   SIGSEGV, SIGBUS,
                                        SIGFPE,  SIGILL,  SIGABRT,   SIGUSR1, SIGUSR2,
                                        SIGALRM, SIGXCPU, SIGVTALRM, SIGSYS};

}  // namespace vpc
