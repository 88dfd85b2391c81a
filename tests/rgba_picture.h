#pragma once
// A PNG the game wrote (a screenshot or a capture), read back as RGBA pixels; freed with
// the object, also when an assertion leaves the test early.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <string>

namespace pellimar_test {

class RgbaPicture {
 public:
  explicit RgbaPicture(const std::string& file) {
    if (SDL_Surface* raw = IMG_Load(file.c_str())) {
      s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~RgbaPicture() {
    if (s_) SDL_FreeSurface(s_);
  }
  RgbaPicture(const RgbaPicture&) = delete;
  RgbaPicture& operator=(const RgbaPicture&) = delete;

  bool ok() const { return s_ != nullptr; }
  int width() const { return s_->w; }
  int height() const { return s_->h; }
  const uint8_t* at(int x, int y) const { return static_cast<const uint8_t*>(s_->pixels) + y * s_->pitch + x * 4; }

 private:
  SDL_Surface* s_ = nullptr;
};

}  // namespace pellimar_test
