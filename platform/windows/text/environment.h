// The environment and the command line as Windows keeps them, in UTF-16,
// given as UTF-8: never through the ANSI code page, which loses every
// character it lacks ("café" under code page 437, a Greek name under 1252).
#pragma once

#include <string>
#include <vector>

namespace winpc {

// A variable's value, nullptr when it is not set. What it points to stays
// as it is for the run.
const char* Variable(const char* name);

// The arguments of wmain (the C run-time's reading of the command line,
// which needs no SHELL32), its own name first.
std::vector<std::string> Arguments(int argc, wchar_t** argv);

}  // namespace winpc
