#pragma once
// Files that only their owner may read (keys, sealed credentials). Neither function
// follows a symbolic link at the path, and neither blocks on a FIFO put there.
#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// The contents of a regular file owned by this user, readable by nobody else, of at most
// maxBytes; nothing when it is missing or is not such a file.
std::optional<std::string> readPrivateFile(const std::string& path, std::size_t maxBytes);

// Writes a new file of mode 0600 beside path, flushed to disk, then renames it over
// path (a symbolic link there is replaced, never followed); the folder is created with
// mode 0700 when missing. False when any step failed; path is then as it was.
bool writePrivateFileAtomic(const std::string& path, const std::string& bytes);

}  // namespace platform
