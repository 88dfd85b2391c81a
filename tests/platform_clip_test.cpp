// A group clipped to a rectangle: what it draws, what a capture of it covers and which
// touches reach its children.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/geometry.h"
#include "platform/input.h"
#include "test_support.h"

namespace {

using platform::Color;
using platform::TouchEvent;
using pellimar_test::HeadlessEngineTest;

using RGB = std::vector<int>;
const RGB kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

std::shared_ptr<platform::RectShape> rect(double w, double h, double cx, double cy, Color c) {
  auto r = platform::make<platform::RectShape>(w, h);
  r->setFill(c);
  r->setPosition(cx, cy);
  return r;
}

// The colour at a content point of a 640 x 960 picture (two pixels per unit).
RGB colourAt(SDL_Surface* s, double cx, double cy) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  auto* p = static_cast<Uint8*>(rgba->pixels) + static_cast<int>(cy * 2) * rgba->pitch + static_cast<int>(cx * 2) * 4;
  RGB out{p[0], p[1], p[2]};
  SDL_FreeSurface(rgba);
  return out;
}

class PlatformClip : public HeadlessEngineTest {
 protected:
  // A blue backdrop; a group at (100, 100) clipped to its 0..100 square, holding a red
  // square far larger than the clip and an inner group clipped to 50..150 (so only
  // 50..100 of it shows) holding a green square; then a white bar drawn after the
  // group, across the clip's right edge.
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    if (HasFatalFailure()) return;
    e().stage().insert(rect(320, 480, 160, 240, {0, 0, 1, 1}));
    group = platform::make<platform::Group>();
    group->setPosition(100, 100);
    group->setClip(0, 0, 100, 100);
    auto red = rect(300, 300, 50, 50, {1, 0, 0, 1});
    red->touch = [this](TouchEvent& t) {
      log.push_back("red:" + t.phase);
      return true;
    };
    group->insert(red);
    auto inner = platform::make<platform::Group>();
    inner->setClip(50, 50, 150, 150);
    inner->insert(rect(300, 300, 100, 100, {0, 1, 0, 1}));
    group->insert(inner);
    e().stage().insert(group);
    e().stage().insert(rect(20, 200, 200, 150, {1, 1, 1, 1}));
  }

  std::shared_ptr<platform::Group> group;
  std::vector<std::string> log;
};

TEST_F(PlatformClip, ChildrenDrawOnlyInsideTheClipAndTheClipEndsWithTheGroup) {
  std::string file = h_->dir().file("screen.png");
  ASSERT_TRUE(e().saveScreenshot(file));
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_NE(s, nullptr);
  struct Probe {
    const char* where;
    double x, y;
    RGB colour;
  } probes[] = {
      {"inside, outside the inner clip", 120, 120, kRed},
      {"inside both clips", 175, 175, kGreen},
      {"left of the clip", 95, 150, kBlue},
      {"above the clip", 150, 95, kBlue},
      {"below the clip, where the inner clip alone would draw", 175, 210, kBlue},
      {"drawn after the group, outside its clip", 200, 230, kWhite},
  };
  for (const Probe& p : probes) EXPECT_EQ(colourAt(s, p.x, p.y), p.colour) << p.where;
  SDL_FreeSurface(s);
}

TEST_F(PlatformClip, CaptureCoversTheClipOnly) {
  std::string file = h_->dir().file("group.png");
  ASSERT_TRUE(e().captureToFile(*group, file));
  EXPECT_EQ(pellimar_test::pngSize(file), (pellimar_test::PngSize{200, 200}));
}

TEST_F(PlatformClip, TouchesOutsideTheClipMissItsChildren) {
  e().input().addTouchListener([this](TouchEvent& t) {
    log.push_back("global:" + t.phase);
    return true;
  });
  touch("began", 150, 150);
  touch("ended", 150, 150);
  touch("began", 150, 250);  // on the red square, but clipped away
  EXPECT_EQ(log, (std::vector<std::string>{"red:began", "red:ended", "global:began"}));
}

}  // namespace
