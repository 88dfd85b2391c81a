#pragma once
// The two folders the game reads and writes: the packaged resources and the
// player's documents directory.
#include <optional>
#include <string>

namespace platform {

void setResourceDir(const std::string& dir);
// The resource folder: set explicitly, else $<prefix>RESOURCES, else "resources" beside
// the binary, else the folder the build generated.
const std::string& resourceDir();
std::string resourcePath(const std::string& relative);

void setDocumentsDir(const std::string& dir);
// The documents directory: set explicitly, else $<prefix>USERDIR, else SDL's pref path
// (prefix and folder name from the program's identity).
const std::string& documentsDir();
std::string documentsPath(const std::string& relative);

std::optional<std::string> readTextFile(const std::string& fullPath);
// Writes through a temporary file in the same folder, flushed to disk, then renamed
// over the old file, so a crash mid-save leaves the previous file whole.
bool writeTextFileAtomic(const std::string& fullPath, const std::string& text);
bool fileExists(const std::string& fullPath);

}  // namespace platform
