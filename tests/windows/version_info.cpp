// Reads a program's version information back as Windows shows it in the
// file's properties: the fixed file version, then each string, a line
// NAME=VALUE each.
#include <windows.h>

#include <cstdio>
#include <vector>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
  if (size == 0) return 1;
  std::vector<BYTE> info(size);
  if (!GetFileVersionInfoW(argv[1], 0, size, info.data())) return 1;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length)) {
    std::printf("FILEVERSION=%lu,%lu,%lu,%lu\n", fixed->dwFileVersionMS >> 16,
                fixed->dwFileVersionMS & 0xFFFF, fixed->dwFileVersionLS >> 16,
                fixed->dwFileVersionLS & 0xFFFF);
  }
  for (const wchar_t* name : {L"ProductName", L"ProductVersion", L"FileVersion", L"FileDescription",
                              L"OriginalFilename", L"LegalCopyright"}) {
    wchar_t path[64];
    swprintf(path, 64, L"\\StringFileInfo\\040904B0\\%ls", name);
    wchar_t* value = nullptr;
    if (VerQueryValueW(info.data(), path, reinterpret_cast<void**>(&value), &length)) {
      std::printf("%ls=%ls\n", name, value);
    }
  }
  return 0;
}
