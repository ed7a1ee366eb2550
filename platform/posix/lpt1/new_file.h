// A missing file that LPT1 names: found makeable when DOS opens LPT1, made
// only at the first write, so that a run that sends nothing leaves no file.
//
// Its folder is opened once, when it is found, and every check and the
// create go through that descriptor: the folder must be one the program may
// write in, and not inside /dev, which is asked of the opened folder itself
// (its ".." walked up to the root), not of its name. So a folder (or a link
// on the way to it) swapped for a link into /dev after the check cannot
// lead the file there. Links on the way to the folder are followed as the
// user meant them; the file itself is never made through a link.
#pragma once

#include <string>

namespace vpc {

class NewFile {
 public:
  NewFile() = default;
  ~NewFile();
  NewFile(NewFile&& other) noexcept;
  NewFile& operator=(NewFile&& other) noexcept;
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Whether `path` can be made: 0, or the errno that says why not (ENOENT
  // also for a folder inside `devices` and for a name that is a dangling
  // link). `devices` is the tree nothing is ever made in.
  int Find(const std::string& path, const char* devices = "/dev");
  bool Found() const { return folder_ >= 0; }

  // Opens the file with `flags`, making it now; one that another program
  // has made since it was found is opened as it is (a dangling link still
  // gives ENOENT). A descriptor, or -1 with errno set.
  int Open(int flags) const;

 private:
  int folder_ = -1;
  std::string name_;
};

}  // namespace vpc
