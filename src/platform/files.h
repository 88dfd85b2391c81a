#pragma once
// The two folders the game reads and writes: the packaged resources and the
// player's documents directory.
#include <functional>
#include <optional>
#include <string>

namespace platform {

void setResourceDir(const std::string& dir);
// The resource folder: set explicitly, else $<prefix>RESOURCES, else "resources" beside
// the binary, else the folder the build generated.
const std::string& resourceDir();
std::string resourcePath(const std::string& relative);
// Why the resource folder cannot be the program's (it does not exist, or lacks a file its
// manifest lists, or the manifest itself), as one line; empty when it can.
std::string resourceFolderProblem();

void setDocumentsDir(const std::string& dir);
// The documents directory: set explicitly, else $<prefix>USERDIR, else the XDG data
// directory ($XDG_DATA_HOME, else ~/.local/share) and the program's folder there
// (prefix and folder name from the program's identity). Empty variables count as unset.
// In the XDG folder, what an earlier build kept one folder deeper (<name>/<name>) is
// moved up at the first look-up.
const std::string& documentsDir();
std::string documentsPath(const std::string& relative);

std::optional<std::string> readTextFile(const std::string& fullPath);

// What reading a file gave: its text, or that it does not exist, or why it cannot be read.
struct FileRead {
  enum class Status { Read, Missing, Unreadable };
  Status status = Status::Missing;
  std::string text;     // when read
  std::string problem;  // when unreadable
};
// Reads a regular file of at most maxBytes; a folder, a FIFO, a device or a larger file
// is unreadable, and so is a symbolic link at the path unless followLinks. Never waits
// for a writer.
FileRead readRegularFile(const std::string& fullPath, size_t maxBytes, bool followLinks = true);

// Writes through a new temporary file in the same folder (a fresh name, never an existing
// file or link), flushed to disk, then renamed over the old file (a link there is
// replaced, never followed), so a crash mid-save leaves the previous file whole. The new
// file gets `mode` less the umask; an owner-only mode (no bits for group or others) is
// set exactly, so that the owner can always read back a private file. False when any
// step failed, with errno saying why; fullPath is then as it was.
bool writeFileAtomic(const std::string& fullPath, const std::string& bytes, unsigned mode);
// writeFileAtomic with mode 0644.
bool writeTextFileAtomic(const std::string& fullPath, const std::string& text);
// Removes the temporary files that runs killed during writeFileAtomic left beside fullPath.
void removeLeftoverTemporaries(const std::string& fullPath);
// Removes each regular file and link in folder whose name `matches` takes (a link
// itself, never what it points to); folders and other kinds are left alone.
void removeFilesWhere(const std::string& folder, const std::function<bool(const std::string& name)>& matches);
bool fileExists(const std::string& fullPath);
// A name that stays in the folder it is looked up in: not empty, no slash or backslash,
// no "..", no NUL.
bool isPlainFileName(const std::string& name);

}  // namespace platform
