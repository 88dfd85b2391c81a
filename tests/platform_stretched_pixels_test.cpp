// A window of a stretched picture holds the same bytes as that part of SDL's own stretch
// of the whole picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/stretched_pixels.h"

namespace {

// The hash of x and y fills all four bytes, alpha included, so neighbouring pixels are unrelated
// and a read from the wrong place shows up. The same size gives the same picture on every run. The
// caller frees the surface.
SDL_Surface* noise(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Uint32 n = static_cast<Uint32>(x * 73856093u ^ y * 19349663u) * 2654435761u;
      std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &n, 4);
    }
  return s;
}

struct Stretch {
  const char* name;
  SDL_Rect from;  // within a 40 x 30 picture
  int w, h;
  // In pixels of the stretched w x h picture, not of the source: {390, 290, 10, 10} of 400 x 300
  // ends exactly at the far corner.
  SDL_Rect window;
};

TEST(StretchedPixels, AWindowIsThatPartOfSdlsStretch) {
  const Stretch cases[] = {
      {"up, whole", {0, 0, 40, 30}, 97, 61, {0, 0, 97, 61}},
      {"up, a window inside", {0, 0, 40, 30}, 401, 333, {150, 91, 40, 77}},
      {"up, the padded edges", {0, 0, 40, 30}, 400, 300, {0, 0, 7, 300}},
      {"up, the far corner", {0, 0, 40, 30}, 400, 300, {390, 290, 10, 10}},
      {"down", {0, 0, 40, 30}, 13, 9, {2, 1, 10, 7}},
      {"one way up, the other down", {0, 0, 40, 30}, 700, 11, {333, 0, 300, 11}},
      {"a part of the picture", {5, 7, 20, 11}, 203, 87, {99, 40, 104, 47}},
      {"two pixels wide", {10, 10, 2, 2}, 50, 50, {0, 0, 50, 50}},
      {"the same size", {3, 4, 30, 20}, 30, 20, {5, 6, 10, 10}},
  };
  SDL_Surface* src = noise(40, 30);
  for (const Stretch& c : cases) {
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect from = c.from;
    if (c.from.w == c.w && c.from.h == c.h) {
      // A surface with alpha blends by default, which would mix the noise into the empty target;
      // with blending off the blit copies the bytes as they are.
      SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(src, &from, whole, nullptr);
    } else {
      ASSERT_EQ(SDL_SoftStretchLinear(src, &from, whole, nullptr), 0) << c.name;
    }
    // Packed without padding, so a row is window.w * 4 bytes, while whole is stepped by its own
    // pitch.
    std::vector<Uint32> part(static_cast<size_t>(c.window.w * c.window.h));
    platform::stretchWindow(*src, c.from, c.w, c.h, c.window, reinterpret_cast<Uint8*>(part.data()), c.window.w * 4);
    std::string first;
    for (int y = 0; y < c.window.h && first.empty(); ++y)
      for (int x = 0; x < c.window.w && first.empty(); ++x) {
        Uint32 want;
        // The window's offset applies to whole only: with the window at 150,91, part[0] is checked
        // against pixel 150,91.
        std::memcpy(&want, static_cast<Uint8*>(whole->pixels) + (c.window.y + y) * whole->pitch + (c.window.x + x) * 4, 4);
        if (want != part[static_cast<size_t>(y * c.window.w + x)])
          first = std::to_string(c.window.x + x) + "," + std::to_string(c.window.y + y);
      }
    EXPECT_EQ(first, "") << c.name << ": first differing pixel";
    SDL_FreeSurface(whole);
  }
  SDL_FreeSurface(src);
}

}  // namespace
