// A Windows parent for the end-to-end tests, run under wine in a console:
//
//   console_driver [--ctrl-c-off] SCREEN PROGRAM [ARG...]
//
// writes a prompt of its own, "console_driver> ", with no line end, as a
// parent may leave a line unfinished; runs PROGRAM in its own console and
// ends with its exit code. Meanwhile
// SCREEN (a file) holds what the console shows, row by row, rewritten
// whenever it changes, so that a test can read a console window it cannot
// see; once PROGRAM has ended, a last line "exit N" follows. --ctrl-c-off:
// Ctrl-C processing is turned off first, as some parents do and their
// children inherit.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// A command line that CommandLineToArgvW reads back as `argv`.
std::wstring CommandLine(int argc, wchar_t** argv) {
  std::wstring line;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) line += L' ';
    line += L'"';
    for (const wchar_t* c = argv[i]; *c != L'\0'; ++c) {
      if (*c == L'"') line += L'\\';
      line += *c;
    }
    line += L'"';
  }
  return line;
}

// The active screen buffer's window as UTF-8 text, a line a row.
std::string Screen() {
  HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) return "";
  std::string text;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(out, &info)) {
    const SMALL_RECT w = info.srWindow;
    const int cols = w.Right - w.Left + 1;
    text = std::to_string(w.Bottom - w.Top + 1) + "x" + std::to_string(cols) + "\n";
    std::wstring row(static_cast<size_t>(cols), L' ');
    for (SHORT r = w.Top; r <= w.Bottom; ++r) {
      DWORD got = 0;
      ReadConsoleOutputCharacterW(out, row.data(), static_cast<DWORD>(cols), COORD{w.Left, r},
                                  &got);
      const int n = WideCharToMultiByte(CP_UTF8, 0, row.data(), static_cast<int>(got), nullptr, 0,
                                        nullptr, nullptr);
      std::string line(static_cast<size_t>(n), '\0');
      WideCharToMultiByte(CP_UTF8, 0, row.data(), static_cast<int>(got), line.data(), n, nullptr,
                          nullptr);
      text += line + "\n";
    }
  }
  CloseHandle(out);
  return text;
}

// Whole or not at all: a reader never sees half a screen.
void Write(const std::wstring& path, const std::string& text) {
  const std::wstring part = path + L".part";
  HANDLE file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int first = 1;
  if (argc > first && std::wstring(argv[first]) == L"--ctrl-c-off") {
    SetConsoleCtrlHandler(nullptr, TRUE);
    ++first;
  }
  if (argc - first < 2) {
    std::fprintf(stderr, "usage: console_driver [--ctrl-c-off] SCREEN PROGRAM [ARG...]\n");
    return 2;
  }
  const std::wstring screen_file = argv[first];
  DWORD written = 0;
  WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), L"console_driver> ", 16, &written, nullptr);
  std::wstring line = CommandLine(argc - first - 1, argv + first + 1);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                      &process)) {
    Write(screen_file, "exit cannot start\n");
    return 120;
  }
  std::string shown;
  while (WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT) {
    const std::string now = Screen();
    if (now != shown) Write(screen_file, shown = now);
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  Write(screen_file, Screen() + "exit " + std::to_string(code) + "\n");
  return static_cast<int>(code);
}
