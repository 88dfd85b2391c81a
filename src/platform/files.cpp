#include "platform/files.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/app_identity.h"

namespace fs = std::filesystem;

namespace platform {

namespace {
std::string g_resources;
std::string g_documents;

// The program's environment variable <prefix><name>, or nullptr.
const char* programEnv(const char* name) {
  const std::string& prefix = appIdentity().envPrefix;
  return prefix.empty() ? nullptr : std::getenv((prefix + name).c_str());
}
}  // namespace

void setResourceDir(const std::string& dir) { g_resources = dir; }

const std::string& resourceDir() {
  if (g_resources.empty()) {
    if (const char* env = programEnv("RESOURCES")) {
      g_resources = env;
    } else {
      char* base = SDL_GetBasePath();
      std::string beside = base ? std::string(base) + "resources" : "";
      if (base) SDL_free(base);
      g_resources = (!beside.empty() && fs::exists(beside)) ? beside : appIdentity().builtResources;
    }
  }
  return g_resources;
}

std::string resourcePath(const std::string& relative) { return resourceDir() + "/" + relative; }

void setDocumentsDir(const std::string& dir) {
  g_documents = dir;
  std::error_code ec;
  fs::create_directories(dir, ec);
}

const std::string& documentsDir() {
  if (g_documents.empty()) {
    if (const char* env = programEnv("USERDIR")) {
      setDocumentsDir(env);
    } else {
      const std::string& name = appIdentity().title;
      char* pref = SDL_GetPrefPath(name.c_str(), name.c_str());
      if (pref) {
        g_documents = pref;
        if (!g_documents.empty() && g_documents.back() == '/') g_documents.pop_back();
        SDL_free(pref);
      } else {
        setDocumentsDir(".");
      }
    }
  }
  return g_documents;
}

std::string documentsPath(const std::string& relative) { return documentsDir() + "/" + relative; }

std::optional<std::string> readTextFile(const std::string& fullPath) {
  std::ifstream f(fullPath, std::ios::binary);
  if (!f) return std::nullopt;
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool writeTextFileAtomic(const std::string& fullPath, const std::string& text) {
  std::string tmp = fullPath + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), fullPath.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  std::string dir = fs::path(fullPath).parent_path().string();
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool fileExists(const std::string& fullPath) {
  std::error_code ec;
  return fs::exists(fullPath, ec);
}

}  // namespace platform
