/*
 * Finds a base folder from the environment: the given variable first, then a folder below HOME,
 * and nullopt when neither holds an absolute path.
 */
#include "platform/xdg_folders.h"

#include <cstdlib>

namespace platform {

namespace {
std::optional<std::string> absoluteFolder(const char* name) {
  const char* v = std::getenv(name);
  if (!v || v[0] != '/') return std::nullopt;
  // The loop stops at one character, so "/" stays "/" while "/a//" becomes "/a".
  std::string dir = v;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}
}  // namespace

std::optional<std::string> xdgBaseFolder(const char* variable, const char* underHome) {
  if (auto dir = absoluteFolder(variable)) return dir;
  if (auto home = absoluteFolder("HOME")) return *home + "/" + underHome;
  return std::nullopt;
}

std::optional<std::string> xdgDataHome() { return xdgBaseFolder("XDG_DATA_HOME", ".local/share"); }

std::optional<std::string> xdgConfigHome() { return xdgBaseFolder("XDG_CONFIG_HOME", ".config"); }

}  // namespace platform
