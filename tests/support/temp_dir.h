// Files of a test: a directory of its own for one run, removed with all
// it holds when the test is done, and small file reads.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace tests {

class TempDir {
 public:
  // A new directory named after `prefix` in `parent`, by default $TMPDIR
  // or /tmp. Path() is empty when it cannot be made.
  explicit TempDir(const std::string& prefix = "menu-test", const std::string& parent = "") {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = parent.empty() ? std::string(tmp && *tmp ? tmp : "/tmp") : parent;
    pattern += "/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  // A file or directory inside it.
  std::string At(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tests
