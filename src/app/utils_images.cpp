/*
 * Turns a picture's file name into a path inside the image folders and loads it. Both loaders go
 * through skinImagePath, which refuses an unsafe name before any path is built, so such a name
 * ends as a null image and nothing is inserted.
 */
#include "app/utils_images.h"

#include "app/constants.h"
#include "platform/engine.h"
#include "platform/images.h"

namespace pellimar::utils {

using platform::Engine;

bool isSafeImageName(const std::string& file) {
  if (file.empty() || file[0] == '/' || file.find('\\') != std::string::npos ||
      file.find('\0') != std::string::npos)
    return false;
  // No ".." path segment anywhere.
  size_t pos = 0;
  // Only a whole segment of two dots counts: "a/../b" is refused at its second segment, while
  // "a..b" passes. A trailing slash just adds an empty last segment.
  while (pos <= file.size()) {
    size_t slash = file.find('/', pos);
    std::string seg = file.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    if (seg == "..") return false;
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  return true;
}

std::string skinImagePath(const std::string& file) {
  if (!isSafeImageName(file)) return {};
  std::string skin = "images/" + SKIN + "/" + file;
  if (Engine::get().images().exists(skin)) return skin;
  return "images/default/" + file;
}

std::shared_ptr<platform::Image> newImageRectNoGroup(const std::string& file, double w, double h) {
  std::string path = skinImagePath(file);
  if (path.empty()) return nullptr;
  auto img = Engine::get().images().image(path, w, h);
  if (img) Engine::get().stage().insert(img);
  return img;
}

std::shared_ptr<platform::Image> newImageRect(platform::Group& parent, const std::string& file, double w, double h) {
  auto img = newImageRectNoGroup(file, w, h);
  if (img) parent.insert(img);
  return img;
}

}  // namespace pellimar::utils
