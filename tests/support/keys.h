// Keys and mouse reports as xterm sends them, for tests that type into a
// program in a pseudo-terminal.
#pragma once

#include <string>

namespace tests {

constexpr char kUp[] = "\x1b[A";
constexpr char kDown[] = "\x1b[B";
constexpr char kHome[] = "\x1b[H";
constexpr char kEnd[] = "\x1b[F";
constexpr char kPgUp[] = "\x1b[5~";
constexpr char kPgDn[] = "\x1b[6~";
constexpr char kEsc[] = "\x1b";
constexpr char kEnter[] = "\r";
constexpr char kSpace[] = " ";
constexpr char kBackspace[] = "\x7f";
constexpr char kCtrlC[] = "\x03";

// `key` n times over.
inline std::string Times(int n, const std::string& key) {
  std::string s;
  for (int i = 0; i < n; ++i) s += key;
  return s;
}

// An SGR mouse report (mode 1006): button 0 left, 1 middle, 2 right, 64/65
// wheel up/down, 32 added for motion; row and column from 0.
inline std::string SgrMouse(int button, int col, int row, bool press) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col + 1) + ";" +
         std::to_string(row + 1) + (press ? "M" : "m");
}

}  // namespace tests
