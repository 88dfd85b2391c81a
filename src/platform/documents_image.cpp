#include "platform/documents_image.h"

#include <SDL.h>

#include <algorithm>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/picture_file.h"
#include "platform/renderer.h"

namespace platform {

std::shared_ptr<Image> newDocumentsImage(const std::string& name, double boxW, double boxH) {
  if (!isPlainFileName(name)) return nullptr;
  Renderer* r = currentRenderer();
  if (!r) return nullptr;
  // Read once, a link at the name refused, and decoded once: what was checked is what is
  // shown, whatever takes the name's place meanwhile.
  SDL_Surface* s = loadAcceptablePicture(documentsPath(name));
  if (!s) return nullptr;
  auto tex = r->textureFromSurface(s);
  SDL_FreeSurface(s);
  if (!tex || tex->w <= 0 || tex->h <= 0) return nullptr;
  double w = tex->w, h = tex->h;
  double k = std::min({1.0, boxW / w, boxH / h});
  auto img = make<Image>(tex, w * std::max(k, 0.0), h * std::max(k, 0.0));
  img->setFileName(name);
  return img;
}

}  // namespace platform
