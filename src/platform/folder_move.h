#pragma once
// Moving what a folder holds into another, for a folder the program has moved.
#include <string>
#include <vector>

namespace platform {

// Moves each regular file and folder of `from` into `into` under its own name, by rename
// (so within one file system), never over an entry `into` already has. Links are not
// followed, neither `from` itself nor its entries: a link, and anything but a file or a
// folder, stays where it is. `from` is removed when it is left empty. Returns the names
// left in `from`; nothing when it cannot be opened as a folder.
std::vector<std::string> moveFolderContents(const std::string& from, const std::string& into);

}  // namespace platform
