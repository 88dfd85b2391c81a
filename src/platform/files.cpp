/*
 * Finds the program's resource and documents folders and reads, writes and tidies files in them.
 * Both folders are worked out on first use from the environment, platform defaults and the app
 * identity, then kept in two globals that the setters can fill beforehand. Writes go to a fresh
 * temporary beside the target, which is flushed and renamed over it, so a reader finds the old
 * content or the new, never a part. The name given to a temporary and the test that later
 * recognises leftovers must agree.
 */
#include "platform/files.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "platform/app_identity.h"
#include "platform/folder_manifest.h"
#include "platform/folder_move.h"
#include "platform/xdg_folders.h"

namespace fs = std::filesystem;

namespace platform {

namespace {
std::string g_resources;
std::string g_documents;

// A variable that is unset or empty gives nothing.
const char* variable(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v && *v ? v : nullptr;
}

// The program's environment variable <prefix><name>, or nullptr.
const char* programEnv(const char* name) {
  // With an empty prefix no variable is read at all, so a plain RESOURCES or USERDIR in the
  // environment has no effect.
  const std::string& prefix = appIdentity().envPrefix;
  return prefix.empty() ? nullptr : variable(prefix + name);
}

// The temporary shares the target's folder, because rename cannot cross file systems. For
// save.json and process 4321 the name looks like save.json.tmp-4321-0000beef. The tail needs at
// most 5 + 20 + 1 + 8 characters and the terminator, 35 in all, so it fits the buffer.
std::string temporaryNameFor(const std::string& fullPath) {
  static std::random_device random;
  char tail[40];
  std::snprintf(tail, sizeof tail, ".tmp-%ld-%08x", static_cast<long>(::getpid()), static_cast<unsigned>(random()));
  return fullPath + tail;
}

// write may accept fewer bytes than asked, so the loop goes on from where the last call stopped.
// On failure errno holds the reason for the caller.
bool writeAll(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;  // nothing written and no reason given
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Earlier builds kept the documents one folder deeper, in a folder of the same name:
// what it holds moves up, never over what is already there.
void moveEarlierDocuments(const std::string& earlier, const std::string& now) {
  // lstat does not follow a link, so a link in the earlier folder's place is left alone, as is a
  // missing folder.
  struct stat st {};
  if (::lstat(earlier.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  auto left = moveFolderContents(earlier, now);
  if (left.empty()) {
    std::cerr << "Documents moved from " << earlier << " to " << now << "\n";
    return;
  }
  std::string names;
  for (const auto& n : left) names += (names.empty() ? "" : ", ") + n;
  std::cerr << "Documents: " << names << " stay in " << earlier << " (a name taken in " << now
            << ", or not a plain file or folder)\n";
}

// For the base save.json, both save.json.tmp and save.json.tmp-4321-0000beef match, but
// save.json.tmpl does not: the prefix must end the name or be followed by a dash.
bool isTemporaryOf(const std::string& name, const std::string& base) {
  const std::string prefix = base + ".tmp";
  return name.compare(0, prefix.size(), prefix) == 0 && (name.size() == prefix.size() || name[prefix.size()] == '-');
}
}  // namespace

void setResourceDir(const std::string& dir) { g_resources = dir; }

// The first source that answers is kept: a folder set earlier, the environment variable, an
// existing resources folder beside the executable, then the build's own folder.
const std::string& resourceDir() {
  if (g_resources.empty()) {
    if (const char* env = programEnv("RESOURCES")) {
      g_resources = env;
    } else {
      char* base = SDL_GetBasePath();
      std::string beside = base ? std::string(base) + "resources" : "";
      // SDL hands over ownership of this string, and it may be null.
      if (base) SDL_free(base);
      g_resources = (!beside.empty() && fs::exists(beside)) ? beside : appIdentity().builtResources;
    }
  }
  return g_resources;
}

std::string resourcePath(const std::string& relative) { return resourceDir() + "/" + relative; }

// Returns a sentence to show the user, or an empty string when nothing is wrong. Without a
// manifest name in the app identity, an existing folder is enough.
std::string resourceFolderProblem() {
  const std::string& dir = resourceDir();
  const std::string folder = "the resource folder '" + dir + "'";
  std::error_code ec;
  if (!fs::exists(dir, ec)) return folder + " does not exist";
  if (!fs::is_directory(dir, ec)) return folder + " is not a folder";
  const AppIdentity& app = appIdentity();
  if (app.resourceManifest.empty()) return {};
  const std::string where = app.builtResources.empty() ? "" : "; the build writes them to " + app.builtResources;
  const std::string& manifest = app.resourceManifest;
  FolderManifestCheck check = checkFolderManifest(dir, manifest);
  using Outcome = FolderManifestCheck::Outcome;
  switch (check.outcome) {
    case Outcome::Complete: return {};
    case Outcome::NoManifest:
      return folder + " lacks " + app.title + "'s generated fonts and pictures (no " + manifest + ")" + where;
    case Outcome::Unreadable: return folder + " has a " + manifest + " that cannot be read (" + check.problem + ")";
    case Outcome::Damaged: return folder + " has a damaged " + manifest + " (" + check.problem + ")" + where;
    case Outcome::Incomplete:
      return folder + " lacks " + std::to_string(check.missing) + " of the " + std::to_string(check.listed) +
             " generated files " + app.title + " needs (the first: " + check.firstMissing + ")" + where;
  }
  return {};
}

void setDocumentsDir(const std::string& dir) {
  g_documents = dir;
  std::error_code ec;
  fs::create_directories(dir, ec);
}

const std::string& documentsDir() {
  if (g_documents.empty()) {
    if (const char* env = programEnv("USERDIR")) {
      setDocumentsDir(env);
    } else if (auto base = xdgDataHome()) {
      const std::string& name = appIdentity().title;
      setDocumentsDir(name.empty() ? *base : *base + "/" + name);
      // With the title Foo, documents once in <base>/Foo/Foo move up to <base>/Foo. This comes
      // after setDocumentsDir, which creates folders as needed.
      if (!name.empty()) moveEarlierDocuments(g_documents + "/" + name, g_documents);
    } else {
      std::cerr << "No documents folder: neither $XDG_DATA_HOME nor $HOME names one; "
                   "saving in the working directory\n";
      setDocumentsDir(".");
    }
  }
  return g_documents;
}

std::string documentsPath(const std::string& relative) { return documentsDir() + "/" + relative; }

// An empty file gives an empty string; only a file that cannot be opened gives nullopt.
std::optional<std::string> readTextFile(const std::string& fullPath) {
  std::ifstream f(fullPath, std::ios::binary);
  if (!f) return std::nullopt;
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

FileRead readRegularFile(const std::string& fullPath, size_t maxBytes, bool followLinks) {
  FileRead r;
  auto unreadable = [&](const std::string& why) {
    r.status = FileRead::Status::Unreadable;
    r.problem = why;
    r.text.clear();
    return r;
  };
  // Non-blocking, so that a FIFO in the file's place does not wait for a writer.
  int fd = ::open(fullPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    // A missing file is not reported as Unreadable: r goes back as it was constructed, with no
    // problem text.
    if (errno == ENOENT) return r;
    return unreadable(errno == ELOOP && !followLinks ? "it is a link" : std::strerror(errno));
  }
  struct stat st {};
  // Asking the open descriptor rather than the path means that the file checked is the very one
  // read below.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    return unreadable(folder ? "it is a folder" : "it is not a regular file");
  }
  const std::string tooLarge = "it is larger than " + std::to_string(maxBytes) + " bytes";
  // Checked before the reserve, so the size a file claims cannot make it allocate more than
  // maxBytes. A file of exactly maxBytes is accepted.
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    return unreadable(tooLarge);
  }
  r.text.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::string why = std::strerror(errno);
      ::close(fd);
      return unreadable(why);
    }
    if (n == 0) break;
    r.text.append(buf, static_cast<size_t>(n));
    if (r.text.size() > maxBytes) {  // it grew while being read
      ::close(fd);
      return unreadable(tooLarge);
    }
  }
  ::close(fd);
  r.status = FileRead::Status::Read;
  return r;
}

// Mode 0600 has no group or other bits (0600 & 077 is 0), so it is set exactly; 0644 leaves 044
// and stays subject to the umask.
bool writeFileAtomic(const std::string& fullPath, const std::string& bytes, unsigned mode) {
  // A fresh name, created here: nothing someone put there beforehand (a file, a link
  // to another file) is ever opened.
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tmp = temporaryNameFor(fullPath);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    // Only a name already taken is worth another try; any other error would come back each time.
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  // The umask can only take bits away, so an owner-only mode set exactly opens nothing up.
  bool ok = (mode & 077) != 0 || ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  ok = ok && writeAll(fd, bytes) && ::fsync(fd) == 0;
  // close stands first in the condition so that the descriptor is released even when an earlier
  // step failed.
  ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(tmp.c_str(), fullPath.c_str()) == 0;
  if (!ok) {
    const int failed = errno;  // the step's reason, not the clean-up's
    ::unlink(tmp.c_str());
    errno = failed;
    return false;
  }
  // Make the rename itself durable.
  std::string dir = fs::path(fullPath).parent_path().string();
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  // The new content is already in place here, so a failed folder sync does not turn the result
  // into false.
  return true;
}

bool writeTextFileAtomic(const std::string& fullPath, const std::string& text) {
  return writeFileAtomic(fullPath, text, 0644);
}

void removeLeftoverTemporaries(const std::string& fullPath) {
  fs::path path(fullPath);
  const std::string base = path.filename().string();
  removeFilesWhere(path.parent_path().empty() ? "." : path.parent_path().string(),
                   [&](const std::string& name) { return isTemporaryOf(name, base); });
}

void removeFilesWhere(const std::string& folder, const std::function<bool(const std::string& name)>& matches) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!matches(it->path().filename().string())) continue;
    std::error_code kind;
    // symlink_status looks at the link itself, and remove deletes the link, not its target.
    // Folders are passed over. The separate error code keeps one failed removal from ending the
    // loop.
    auto st = it->symlink_status(kind);
    if (!kind && (fs::is_regular_file(st) || fs::is_symlink(st))) fs::remove(it->path(), kind);
  }
}

bool fileExists(const std::string& fullPath) {
  std::error_code ec;
  return fs::exists(fullPath, ec);
}

bool isPlainFileName(const std::string& name) {
  // The explicit length 3 keeps the NUL in the set, which a plain C string would end at. Two dots
  // are refused anywhere, so a..b fails too.
  return !name.empty() && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
         name.find("..") == std::string::npos;
}

}  // namespace platform
