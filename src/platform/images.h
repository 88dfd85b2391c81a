#pragma once
// Loads packaged pictures, choosing the "@2x"/"@4x" file by the device's scale. A
// missing picture yields nothing, is logged once and is kept in missing().
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace platform {

class Image;
class Renderer;
struct Texture;

class Images {
 public:
  Images(Renderer& r, double scale) : r_(r), scale_(scale) {}
  // relativePath below the resource folder, e.g. "images/buttons/play.png".
  std::shared_ptr<Texture> texture(const std::string& relativePath);
  std::shared_ptr<Image> image(const std::string& relativePath, double w, double h);
  // Asks only: a picture that exists() does not find is not missing.
  bool exists(const std::string& relativePath);
  // Bytes of the loaded pictures in the cache, four per pixel.
  size_t textureBytes() const;
  // Every picture asked for by texture() or image() that was not there.
  const std::set<std::string>& missing() const { return missing_; }

 private:
  std::string resolve(const std::string& relativePath);
  Renderer& r_;
  double scale_;
  std::map<std::string, std::shared_ptr<Texture>> cache_;
  std::map<std::string, std::string> resolved_;
  std::set<std::string> missing_;
};

}  // namespace platform
