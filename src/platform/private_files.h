#pragma once
// Files that only their owner may read (keys, sealed credentials). Neither function
// follows a symbolic link at the path, and neither blocks on a FIFO put there.
#include <cstddef>
#include <optional>
#include <string>

namespace platform {

struct OwnFile {
  std::string bytes;
  bool open = false;  // its mode lets others than its owner read or write it
};

// The contents of a regular file owned by this user, of at most maxBytes, and whether
// its mode lets others in; nothing when it is missing or is not such a file.
std::optional<OwnFile> readOwnFile(const std::string& path, std::size_t maxBytes);

// Writes a new file of mode 0600 beside path, flushed to disk, then renames it over
// path (a symbolic link there is replaced, never followed); the folder is created with
// mode 0700 when missing. False when any step failed; path is then as it was.
bool writePrivateFileAtomic(const std::string& path, const std::string& bytes);

}  // namespace platform
