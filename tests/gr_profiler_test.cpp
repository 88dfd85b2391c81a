// The frame-rate and memory overlay on a headless engine (30 frames a second of game
// time): samples once a second, graphs from the second sample on, never shows "nan".
#include <gtest/gtest.h>

#include <string>

#include "app/gr_profiler.h"
#include "app/layout.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/images.h"
#include "test_support.h"

namespace pellimar {
namespace {

using pellimar_test::HeadlessEngineTest;

class GrProfilerTest : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    if (HasFatalFailure()) return;
    setLayoutFromCorner(0, 0);
    ASSERT_EQ(e().fps(), 30);
  }
  // Runs frames until the game clock reaches ms, checking the information line on each.
  void runTo(double ms) {
    while (e().now() < ms - 1e-6) {
      frames(1);
      const std::string line = profiler_->infoLine();
      ASSERT_EQ(line.find("nan"), std::string::npos) << line;
      ASSERT_EQ(line.find("inf"), std::string::npos) << line;
    }
  }
  std::unique_ptr<gr_profiler> profiler_;
};

TEST_F(GrProfilerTest, TheFirstGraphComesWithTheSecondSample) {
  profiler_ = std::make_unique<gr_profiler>();
  ASSERT_TRUE(profiler_->overlay()->isShownOnStage());
  EXPECT_EQ(profiler_->averageFps(), 0) << "no time since the start yet";

  runTo(1000);
  ASSERT_EQ(profiler_->fpsHistory().size(), 1u);
  EXPECT_DOUBLE_EQ(profiler_->fpsHistory().front(), 30);
  EXPECT_EQ(profiler_->fpsGraph(), nullptr);
  EXPECT_EQ(profiler_->memGraph(), nullptr);
  // On the frame of a sample no time has passed since it: the rate just taken shows.
  const std::string kb = std::to_string(static_cast<long long>(profiler_->currentMem()));
  EXPECT_EQ(profiler_->infoLine(), "Avg Fps 30  |  Mem " + kb + " Kb  |  Fps 30");

  // A picture loaded before the next sample raises the memory in use.
  ASSERT_TRUE(e().images().texture("images/default/0stars_25_2x.png"));
  const double memBefore = profiler_->memHistory().front();
  runTo(1500);
  EXPECT_EQ(profiler_->fpsGraph(), nullptr);
  runTo(2000);
  ASSERT_EQ(profiler_->memHistory().size(), 2u);
  ASSERT_GT(profiler_->memHistory().front(), memBefore);

  // Newest value at the graph's origin, the older one a step to the right.
  const double step = (_W - 80) / 59;
  const platform::Line* fps = profiler_->fpsGraph();
  ASSERT_NE(fps, nullptr);
  auto f = fps->contentBounds();
  EXPECT_NEAR(f.xMin, 65, 1e-9);
  EXPECT_NEAR(f.xMax, 65 + step, 1e-9);
  EXPECT_NEAR(f.yMin, 45, 1e-9) << "an even rate lies on the axis";
  EXPECT_NEAR(f.yMax, 45, 1e-9);

  const platform::Line* mem = profiler_->memGraph();
  ASSERT_NE(mem, nullptr);
  auto m = mem->contentBounds();
  EXPECT_NEAR(m.xMin, 65, 1e-9);
  EXPECT_NEAR(m.xMax, 65 + step, 1e-9);
  EXPECT_NEAR(m.yMin, 90 - 35, 1e-9) << "the highest value at the top";
  EXPECT_NEAR(m.yMax, 90, 1e-9) << "the lowest on the axis";
}

// The memory only grows here: the lowest shown stays at the first sample until that one
// leaves the 60-value history, then comes from the 60 that remain.
TEST_F(GrProfilerTest, TheShownRangeWidensUntilTheHistoryIsFull) {
  profiler_ = std::make_unique<gr_profiler>();
  runTo(1000);
  ASSERT_EQ(profiler_->memLowestLine(), "0 Kb");
  ASSERT_TRUE(e().images().texture("images/default/0stars_25_2x.png"));
  const std::string loaded = std::to_string(static_cast<long long>(profiler_->currentMem())) + " Kb";
  runTo(2000);
  EXPECT_EQ(profiler_->memHighestLine(), loaded);
  runTo(60000);
  ASSERT_EQ(profiler_->memHistory().size(), 60u);
  EXPECT_EQ(profiler_->memLowestLine(), "0 Kb");
  runTo(61000);
  ASSERT_EQ(profiler_->memHistory().size(), 60u);
  EXPECT_EQ(profiler_->memLowestLine(), loaded);
  EXPECT_EQ(profiler_->memHighestLine(), loaded);
}

TEST_F(GrProfilerTest, GoesOnUntilItIsDestroyed) {
  const size_t listeners = e().frameListenerCount();
  const int children = e().stage().numChildren();
  profiler_ = std::make_unique<gr_profiler>();
  runTo(3000);
  EXPECT_EQ(profiler_->fpsHistory().size(), 3u);
  profiler_.reset();
  EXPECT_EQ(e().frameListenerCount(), listeners);
  EXPECT_EQ(e().stage().numChildren(), children);
}

}  // namespace
}  // namespace pellimar
