#include "platform/documents_image.h"

#include <algorithm>
#include <filesystem>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/renderer.h"

namespace platform {

std::shared_ptr<Image> newDocumentsImage(const std::string& name, double boxW, double boxH) {
  if (!isPlainFileName(name)) return nullptr;
  std::string path = documentsPath(name);
  // Not a link out of the folder, nor a pipe or device that would stall the decoder.
  std::error_code ec;
  if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::regular) return nullptr;
  Renderer* r = currentRenderer();
  auto tex = r ? r->loadTexture(path) : nullptr;
  if (!tex || tex->w <= 0 || tex->h <= 0) return nullptr;
  double w = tex->w, h = tex->h;
  double k = std::min({1.0, boxW / w, boxH / h});
  auto img = make<Image>(tex, w * std::max(k, 0.0), h * std::max(k, 0.0));
  img->setFileName(name);
  return img;
}

}  // namespace platform
