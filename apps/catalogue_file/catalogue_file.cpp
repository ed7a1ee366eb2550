/*
 * Reads an open catalogue file into memory up to a size limit, closes it, and hands the text to
 * ReadCatalogue for parsing.
 */
#include "apps/catalogue_file/catalogue_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "apps/catalogue_file/catalogue_form.h"

namespace catalogue_file {
namespace {

std::string Reason(int error) { return error != 0 ? std::strerror(error) : "read error"; }

}  // namespace

bool LoadCatalogueFile(std::FILE* file, std::string_view shown, LoadedCatalogue& out,
                       std::string& error) {
  // Saved first, because the calls that follow may change errno before the null file is reported.
  const int open_error = errno;
  out.Clear();
  const std::string name(shown);
  if (file == nullptr) {
    error = name + ": cannot open the catalogue: " + Reason(open_error);
    return false;
  }
  std::string text;
  char block[16384];
  size_t got = 0;
  errno = 0;
  // The size is tested before each read, so an endless input such as a device stops at most one
  // block past the limit.
  while (text.size() <= kMaxFileSize && (got = std::fread(block, 1, sizeof block, file)) > 0) {
    text.append(block, got);
  }
  const bool failed = std::ferror(file) != 0;
  // Taken before fclose, which may set errno itself.
  const int read_error = errno;
  std::fclose(file);
  if (failed) {
    error = name + ": cannot read the catalogue: " + Reason(read_error);
    return false;
  }
  if (text.size() > kMaxFileSize) {
    error =
        name + ": larger than " + std::to_string(kMaxFileSize >> 20) + " MiB: not a catalogue file";
    return false;
  }
  return ReadCatalogue(shown, text, out, error);
}

}  // namespace catalogue_file
