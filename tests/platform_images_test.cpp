// The image loader takes the file the device's scale picks ("@2x" from 2, "@4x" from
// 4) and falls back to a smaller file when a picture does not come in that size.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "platform/files.h"
#include "platform/images.h"
#include "platform/renderer.h"
#include "test_support.h"

namespace {

// A square PNG as wide as its resolution factor, so the loaded size tells the file.
void writePicture(const std::string& path, int size) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << path;
  SDL_FreeSurface(s);
}

TEST(PlatformImages, PicksTheFileByScale) {
  pellimar_test::TempDir dir;
  // "all" comes in every size, "double" in 1x and 2x, "plain" only in 1x.
  for (auto [file, size] : {std::pair{"all.png", 1}, {"all@2x.png", 2}, {"all@4x.png", 4}, {"double.png", 1},
                            {"double@2x.png", 2}, {"plain.png", 1}})
    writePicture(dir.file(file), size);
  const std::string previous = platform::resourceDir();
  platform::setResourceDir(dir.path());
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
  {
    platform::Renderer renderer(sdl, {320, 480});
    struct {
      double scale;
      int all, dbl, plain;  // the width each picture loads at
    } cases[] = {{1, 1, 1, 1}, {1.9, 1, 1, 1}, {2, 2, 2, 1}, {3.375, 2, 2, 1}, {4, 4, 2, 1}};
    for (const auto& c : cases) {
      platform::Images images(renderer, c.scale);
      auto width = [&](const char* name) {
        auto t = images.texture(name);
        return t ? t->w : 0;
      };
      EXPECT_EQ(width("all.png"), c.all) << "scale " << c.scale;
      EXPECT_EQ(width("double.png"), c.dbl) << "scale " << c.scale;
      EXPECT_EQ(width("plain.png"), c.plain) << "scale " << c.scale;
      EXPECT_EQ(images.texture("missing.png"), nullptr);
    }
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(target);
  platform::setResourceDir(previous);
}

}  // namespace
