#pragma once
// A folder's manifest: a file in it listing, one path below the folder a line, every file
// the folder must hold (a build's generated resources). The folder may come from the
// command line, so the manifest is read without following a link and with bounded size,
// and a line that would lead out of the folder makes the whole manifest damaged.
#include <cstddef>
#include <string>

namespace platform {

constexpr std::size_t kMaxManifestBytes = 1024 * 1024;
constexpr std::size_t kMaxManifestEntries = 20000;

struct FolderManifestCheck {
  enum class Outcome {
    Complete,    // every listed file is there as a regular file
    NoManifest,  // the folder has no manifest
    Unreadable,  // a link, a folder, too large...: `problem` says
    Damaged,     // `problem` names the first bad line
    Incomplete,  // `missing` of the `listed` files are not regular files there
  };
  Outcome outcome = Outcome::NoManifest;
  std::string problem;
  std::size_t listed = 0, missing = 0;
  std::string firstMissing;  // in the manifest's order
};

// One lstat per listed file: a link in a file's place does not count as the file.
FolderManifestCheck checkFolderManifest(const std::string& folder, const std::string& manifestName);

}  // namespace platform
