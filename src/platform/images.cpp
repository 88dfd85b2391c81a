/*
 * Turns a picture's relative name into a file, a texture or a sized image. image() builds on
 * texture(), which uses resolve() to pick the file; exists() stops at resolve(), so asking loads
 * and logs nothing. Names and textures are each cached without eviction, so repeated requests
 * share one texture.
 */
#include "platform/images.h"

#include <cstdio>

#include "platform/device.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/renderer.h"

namespace platform {

std::string Images::resolve(const std::string& rel) {
  auto it = resolved_.find(rel);
  if (it != resolved_.end()) return it->second;
  std::string found;
  auto dot = rel.rfind('.');
  std::string stem = dot == std::string::npos ? rel : rel.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : rel.substr(dot);
  for (const std::string& suffix : imageSuffixesToTry(scale_)) {
    std::string full = resourcePath(stem + suffix + ext);
    if (fileExists(full)) {
      found = full;
      break;
    }
  }
  resolved_[rel] = found;
  return found;
}

bool Images::exists(const std::string& rel) { return !resolve(rel).empty(); }

size_t Images::textureBytes() const {
  size_t bytes = 0;
  for (const auto& [path, t] : cache_)
    if (t) bytes += static_cast<size_t>(t->w) * static_cast<size_t>(t->h) * 4;
  return bytes;
}

std::shared_ptr<Texture> Images::texture(const std::string& rel) {
  std::string full = resolve(rel);
  if (full.empty()) {
    if (missing_.insert(rel).second) std::fprintf(stderr, "image not found: %s\n", rel.c_str());
    return nullptr;
  }
  // Keyed by the resolved path; a null load result would be kept too and not retried.
  auto it = cache_.find(full);
  if (it != cache_.end()) return it->second;
  auto t = r_.loadTexture(full);
  cache_[full] = t;
  return t;
}

std::shared_ptr<Image> Images::image(const std::string& rel, double w, double h) {
  auto t = texture(rel);
  if (!t) return nullptr;
  auto img = std::make_shared<Image>(t, w, h);
  img->setFileName(rel);
  return img;
}

}  // namespace platform
