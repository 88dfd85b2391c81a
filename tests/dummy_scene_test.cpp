// The placeholder scene entered by name: a grey screen over the whole visible area, left
// for the stage map at the first touch of any phase, with nothing left behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/scenes.h"
#include "rgba_picture.h"
#include "screen_fixture.h"

namespace pellimar {
namespace {

using pellimar_test::HeadlessEngine;
using pellimar_test::ScreenTest;

// Counts its visits; stands in for the stage map.
class CountingScene : public platform::Scene {
 public:
  explicit CountingScene(int& entered) : entered_(entered) {}
  void entered(platform::Group&) override { ++entered_; }

 private:
  int& entered_;
};

class DummySceneTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    e().scenes().registerScene("level_select", [this] { return std::make_unique<CountingScene>(mapVisits_); });
  }
  int mapVisits_ = 0;
};

TEST_F(DummySceneTest, AnyFirstTouchGoesToTheStageMapOnce) {
  const struct {
    const char* what;
    std::function<void()> touches;
  } rows[] = {
      {"a tap", [this] { tap(100, 200); }},
      {"a drag", [this] { drag(100, 200, 80); }},
      {"a lone move", [this] { touch("moved", 100, 200); }},
      {"a cancelled touch", [this] { touch("cancelled", 100, 200); }},
  };
  enter("level_select");  // a scene that listens to nothing
  const size_t listeners = e().input().touchListenerCount();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    enter("dummy_scene");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(e().physics().isRunning());
    mapVisits_ = 0;
    r.touches();
    runMs(400);
    EXPECT_EQ(e().scenes().currentName(), "level_select");
    EXPECT_EQ(mapVisits_, 1);
    // Gone with the scene: its listener and its world.
    EXPECT_EQ(e().input().touchListenerCount(), listeners);
    EXPECT_FALSE(e().physics().hasWorld());
    tap(100, 200);
    runMs(400);
    EXPECT_EQ(mapVisits_, 1) << "touches after the exit do nothing";
  }
}

TEST_F(DummySceneTest, IsBuiltAgainAfterItsViewWasDiscarded) {
  enter("dummy_scene");
  tap(10, 10);
  runMs(400);
  ASSERT_EQ(e().scenes().currentName(), "level_select");
  auto* dummy = e().scenes().scene("dummy_scene");
  ASSERT_NE(dummy, nullptr);
  e().scenes().purgeOthers();
  EXPECT_EQ(dummy->view(), nullptr);
  enter("dummy_scene");
  ASSERT_NE(dummy->view(), nullptr);
  EXPECT_EQ(dummy->view()->numChildren(), 1) << "one grey rectangle";
}

// The grey covers the visible area, on the design's shape and on a taller screen.
TEST(DummySceneLook, GreyOverTheWholeVisibleArea) {
  for (const char* screen : {"screen=640x960", "screen=640x1136"}) {
    SCOPED_TRACE(screen);
    HeadlessEngine h({screen});
    ASSERT_TRUE(h.ok()) << h.error();
    pellimar_test::startGame(h.engine(), {}, "dummy_scene");
    h.frames(15);
    ASSERT_EQ(h.engine().scenes().currentName(), "dummy_scene");
    ASSERT_FALSE(h.engine().scenes().transitioning());
    const std::string file = h.dir().file("dummy.png");
    ASSERT_TRUE(h.engine().saveScreenshot(file));
    pellimar_test::RgbaPicture shot(file);
    ASSERT_TRUE(shot.ok());
    const int w = shot.width(), ht = shot.height();
    const std::pair<int, int> spots[] = {{w / 2, ht / 2}, {0, 0}, {w - 1, ht - 1}};
    for (auto [x, y] : spots) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      const uint8_t* p = shot.at(x, y);
      EXPECT_NEAR(p[0], 128, 1);
      EXPECT_NEAR(p[1], 128, 1);
      EXPECT_NEAR(p[2], 128, 1);
    }
    h.engine().scenes().exitCurrent();
  }
}

}  // namespace
}  // namespace pellimar
