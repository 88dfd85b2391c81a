/*
 * Reads a file only when the opened descriptor passes every check, and writes one through
 * writeFileAtomic once its folders exist.
 */
#include "platform/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/files.h"

namespace platform {

namespace {
// Recurses towards the root until a path exists, then makes the missing folders on the way back.
// EEXIST counts as success because another process may create the folder between stat and mkdir.
bool makeFolders(const std::filesystem::path& dir) {
  if (dir.empty()) return true;
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (!makeFolders(dir.parent_path())) return false;
  return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}
}  // namespace

std::optional<OwnFile> readOwnFile(const std::string& path, std::size_t maxBytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // Asked of the descriptor, not the path, so the file checked is the file read.
  bool fits = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
              static_cast<unsigned long long>(st.st_size) <= maxBytes;
  OwnFile file;
  // Mode 0640 leaves 040 here, so open is true; 0600 leaves 0.
  file.open = (st.st_mode & 077) != 0;
  std::string& out = file.bytes;
  if (fits) {
    char buf[4096];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      // Checked again while reading, since the file may grow after fstat.
      if (n < 0 || out.size() + static_cast<size_t>(n) > maxBytes) {
        fits = false;
        break;
      }
      if (n == 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  if (!fits) return std::nullopt;
  return file;
}

bool writePrivateFileAtomic(const std::string& path, const std::string& bytes) {
  return makeFolders(std::filesystem::path(path).parent_path()) && writeFileAtomic(path, bytes, 0600);
}

}  // namespace platform
