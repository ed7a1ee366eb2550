// The CUPS scheduler's queues, for the list of where LPT1 can go: each as
// cups:QUEUE names it, whether it is raw (passes the bytes through
// untouched), whether it is the default destination (what cups: names) and
// whether it takes jobs. Asked on a connection of our own whose every call
// is bounded (cups_connection.h); libcups is loaded only here.
#pragma once

#include <string>
#include <vector>

namespace vpc {

struct CupsQueue {
  std::string name;
  std::string model;  // the make and model its driver is for; "" for none
  bool raw = false;
  bool is_default = false;
  bool accepting = true;
};

struct CupsQueues {
  std::vector<CupsQueue> queues;  // by name
  // Why the queues could not be asked for, in plain words ("" when they
  // were): no libcups, no scheduler, a scheduler that does not answer.
  std::string trouble;
};

// Waits `limit_ms` at most, in all.
CupsQueues ListCupsQueues(int limit_ms);

}  // namespace vpc
