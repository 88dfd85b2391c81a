// Drawing into the offscreen surface and capturing a group to a picture file.
#include <SDL_image.h>

#include "platform/display.h"
#include "test_support.h"

namespace {

using pellimar_test::HeadlessEngineTest;

// Draws rectangles offscreen, writes them to picture files and loads these back to check their
// size and, for the group, a pixel. Pixels are read from an RGBA32 copy, so the file's own format
// does not matter, and rows are found by pitch, as they may be padded.
Uint32 pixelAt(SDL_Surface* s, int x, int y) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  Uint32 p = static_cast<Uint32*>(rgba->pixels)[y * (rgba->pitch / 4) + x];
  SDL_FreeSurface(rgba);
  return p;
}

class PlatformCapture : public HeadlessEngineTest {};

TEST_F(PlatformCapture, GroupCaptureCoversItsBoundsOnly) {
  auto g = platform::make<platform::Group>();
  auto red = platform::make<platform::RectShape>(40, 20);
  red->setFill({1, 0, 0, 1});
  red->setPosition(100, 100);
  g->insert(red);
  e().stage().insert(g);
  // Something outside the group must not appear in its capture.
  auto blue = platform::make<platform::RectShape>(300, 300);
  blue->setFill({0, 0, 1, 1});
  blue->setPosition(160, 240);
  // Index 0 puts the blue square behind the group. It spans 10..310 by 90..390 and so surrounds
  // the red one at 80..120 by 90..110.
  e().stage().insertAt(0, blue);

  std::string file = h_->dir().file("group.png");
  ASSERT_TRUE(e().captureToFile(*g, file));
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_NE(s, nullptr);
  // 640 x 960 screen: two pixels per content unit.
  EXPECT_EQ(s->w, 80);
  EXPECT_EQ(s->h, 40);
  Uint8 r, gr, b, a;
  SDL_PixelFormat* fmt = SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32);
  // The middle of the 80 x 40 picture, unpacked with the same format that pixelAt() converts to.
  SDL_GetRGBA(pixelAt(s, 40, 20), fmt, &r, &gr, &b, &a);
  SDL_FreeFormat(fmt);
  EXPECT_GT(r, 200);
  EXPECT_LT(b, 50);
  SDL_FreeSurface(s);
}

TEST_F(PlatformCapture, ScreenshotShowsTheLetterboxedContent) {
  auto rect = platform::make<platform::RectShape>(320, 480);
  rect->setFill({0, 1, 0, 1});
  rect->setPosition(160, 240);
  e().stage().insert(rect);
  std::string file = h_->dir().file("screen.jpg");
  ASSERT_TRUE(e().saveScreenshot(file));
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_NE(s, nullptr);
  // The 320 x 480 units of content at two pixels each.
  EXPECT_EQ(s->w, 640);
  EXPECT_EQ(s->h, 960);
  SDL_FreeSurface(s);
}

}  // namespace
