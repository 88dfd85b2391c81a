/*
 * Checks a folder against the list of files it must hold. checkFolderManifest reads the manifest
 * through readRegularFile, walks its text line by line, passes each line to isPathBelow before the
 * path reaches the file system, and counts the entries that lstat does not show as regular files.
 * The first bad line ends the walk, so a result speaks for the whole list or for none of it.
 */
#include "platform/folder_manifest.h"

#include <sys/stat.h>

#include <string_view>

#include "platform/files.h"

namespace platform {

namespace {

constexpr std::size_t kMaxEntryBytes = 1024;

// A path that stays below the folder: components that are neither empty, "." nor "..",
// without control characters or backslashes.
bool isPathBelow(std::string_view path) {
  if (path.empty() || path.size() > kMaxEntryBytes) return false;
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7f || c == '\\') return false;
  // A leading, doubled or trailing slash shows up as an empty part: "a/" gives "a", then "" from
  // position 2, and is refused.
  for (std::size_t start = 0;;) {
    std::size_t end = path.find('/', start);
    std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

}  // namespace

FolderManifestCheck checkFolderManifest(const std::string& folder, const std::string& manifestName) {
  FolderManifestCheck check;
  using Outcome = FolderManifestCheck::Outcome;
  FileRead file = readRegularFile(folder + "/" + manifestName, kMaxManifestBytes, /*followLinks=*/false);
  if (file.status == FileRead::Status::Missing) return check;
  if (file.status == FileRead::Status::Unreadable) {
    check.outcome = Outcome::Unreadable;
    check.problem = file.problem;
    return check;
  }
  // Entries before the bad line may already be counted, so the counts go back to zero.
  auto damaged = [&](const std::string& why) {
    check.outcome = Outcome::Damaged;
    check.problem = why;
    check.listed = check.missing = 0;
    check.firstMissing.clear();
    return check;
  };
  std::string_view text = file.text;
  // Only one final newline is dropped; a second one leaves an empty last entry, which counts as
  // damage.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (text.empty()) return damaged("it lists no file");
  std::size_t line = 0;
  for (std::size_t start = 0; start <= text.size(); ++line) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view entry = text.substr(start, end - start);
    start = end + 1;
    if (!isPathBelow(entry)) return damaged("line " + std::to_string(line + 1) + " is not a file below the folder");
    if (line + 1 > kMaxManifestEntries)
      return damaged("it lists more than " + std::to_string(kMaxManifestEntries) + " files");
    ++check.listed;
    const std::string path = folder + "/" + std::string(entry);
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) continue;
    // The count is tested before it grows, so only the first missing entry is kept.
    if (check.missing++ == 0) check.firstMissing = entry;
  }
  check.outcome = check.missing ? Outcome::Incomplete : Outcome::Complete;
  return check;
}

}  // namespace platform
