/*
 * Empties one folder into another by renaming entries relative to two open directory descriptors.
 * moveFolderContents collects the names first, then checks the type of each entry and passes files
 * and folders to moveWithoutReplacing; a name refused at either step is handed back to the caller.
 */
#include "platform/folder_move.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {

namespace {

// Renames without replacing; where the file system cannot promise that, a file is
// linked under its new name (which fails on a taken name) and its old name dropped.
bool moveWithoutReplacing(int fromDir, const std::string& name, int intoDir, bool regularFile) {
  if (renameat2(fromDir, name.c_str(), intoDir, name.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL is the answer of a file system without RENAME_NOREPLACE. A folder cannot be
  // hard-linked, so it has no second way and stays.
  if (errno != EINVAL || !regularFile) return false;
  if (linkat(fromDir, name.c_str(), intoDir, name.c_str(), 0) != 0) return false;
  unlinkat(fromDir, name.c_str(), 0);
  return true;
}

}  // namespace

std::vector<std::string> moveFolderContents(const std::string& from, const std::string& into) {
  std::vector<std::string> left;
  int fromDir = ::open(from.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fromDir < 0) return left;
  int intoDir = ::open(into.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // closedir also closes the descriptor given to fdopendir, so it gets a duplicate and fromDir
  // stays open for the moves.
  int listed = intoDir < 0 ? -1 : ::dup(fromDir);
  DIR* d = listed < 0 ? nullptr : ::fdopendir(listed);
  if (!d) {
    if (listed >= 0) ::close(listed);
    if (intoDir >= 0) ::close(intoDir);
    ::close(fromDir);
    return left;
  }
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(d);
  for (const auto& n : names) {
    struct stat st {};
    bool movable = ::fstatat(fromDir, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                   (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
    if (!movable || !moveWithoutReplacing(fromDir, n, intoDir, S_ISREG(st.st_mode))) left.push_back(n);
  }
  ::close(intoDir);
  ::close(fromDir);
  // rmdir refuses a folder that is not empty, so an entry added since the listing is not lost.
  if (left.empty()) ::rmdir(from.c_str());
  return left;
}

}  // namespace platform
