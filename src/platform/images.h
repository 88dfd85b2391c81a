#pragma once
// Loads packaged pictures, choosing the "@2x"/"@4x" file by the device's scale. A
// missing picture yields nothing and is logged once.
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "platform/display.h"

namespace platform {

class Renderer;

class Images {
 public:
  Images(Renderer& r, double scale) : r_(r), scale_(scale) {}
  // relativePath below the resource folder, e.g. "images/buttons/play.png".
  std::shared_ptr<Texture> texture(const std::string& relativePath);
  std::shared_ptr<Image> image(const std::string& relativePath, double w, double h);
  bool exists(const std::string& relativePath);
  // Bytes of the loaded pictures in the cache, four per pixel.
  size_t textureBytes() const;

 private:
  std::string resolve(const std::string& relativePath);
  Renderer& r_;
  double scale_;
  std::map<std::string, std::shared_ptr<Texture>> cache_;
  std::map<std::string, std::string> resolved_;
};

}  // namespace platform
