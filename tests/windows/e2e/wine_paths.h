// What every test of the Windows programs under wine needs: the variables
// the Windows build's ctest hands over, and paths as Windows names them.
#pragma once

#include <cstdlib>
#include <string>

namespace e2e {

inline std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// "Z:\tmp\x" for "/tmp/x": the path as the Windows program names it.
inline std::string WindowsPath(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return "Z:" + path;
}

}  // namespace e2e
