// A command for LPT1's |COMMAND form in the tests: copies its standard
// input, byte for byte, to the file named first, and says on its standard
// output how many bytes it took; then ends with the exit code given second
// (default 0), once the file named third (if any) exists: a job that takes
// as long as the test wants to finish.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  HANDLE out = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) return 3;
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  char buffer[4096];
  DWORD got = 0, total = 0;
  while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    DWORD written = 0;
    WriteFile(out, buffer, got, &written, nullptr);
    total += got;
  }
  CloseHandle(out);
  std::printf("took %lu bytes\n", static_cast<unsigned long>(total));
  std::fflush(stdout);
  if (argc > 3) {
    while (GetFileAttributesW(argv[3]) == INVALID_FILE_ATTRIBUTES) Sleep(20);
  }
  return argc > 2 ? _wtoi(argv[2]) : 0;
}
