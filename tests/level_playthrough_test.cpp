// Real levels of every stage played to success by scripted drops (and tilts), as a player
// would: take the jewel from the shelf, drag it, let go; the results are saved under the
// level's title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/layout.h"
#include "app/saved_data.h"
#include "level_fixture.h"
#include "platform/input.h"

namespace pellimar {
namespace {

using pellimar_test::GameTest;

// A drop puts the jewel's centre at (_W2 + dx, screenBottom + dy); a tilt sends one
// accelerometer reading. Either is followed by waitMs of play.
struct Step {
  bool isTilt = false;
  double dx = 0, dy = 0, gx = 0, waitMs = 0;
};
Step drop(double dx, double dy, double waitMs) { return {false, dx, dy, 0, waitMs}; }
Step tilt(double gx, double waitMs) { return {true, 0, 0, gx, waitMs}; }

struct Playthrough {
  int stage, level;
  std::vector<Step> steps;
};

std::vector<Step> oneOneDrops() {
  return {drop(0, -150, 1500), drop(0, -200, 1500), drop(0, -250, 1500), drop(0, -300, 1500)};
}

// Increasing squares on the two triangle tips, each let go just above the last one.
std::vector<Step> topHeavyDrops() {
  std::vector<Step> s;
  double top = -15;  // the tips, from the bottom edge
  for (double h : {35, 40, 45, 50, 55, 60, 65, 70}) {
    s.push_back(drop(0, top - h / 2 - 3, 1000));
    top -= h;
  }
  return s;
}

// Bars of growing width, each 2 units further right than the one below: the stack leans
// right and only stands while a steady left tilt holds it.
std::vector<Step> leaningStack(bool tilted) {
  std::vector<Step> s;
  if (tilted) {
    // Twice, so the change part of the reading is gone and the tilt is steady.
    s.push_back(tilt(-0.02, 0));
    s.push_back(tilt(-0.02, 0));
  }
  for (int k = 0; k <= 10; ++k) s.push_back(drop(2 * k, -35 - 30 * k, 1100));
  return s;
}

// Two columns of four on the platform, then one beside it that falls to the floor.
std::vector<Step> survivorDrops() {
  std::vector<Step> s;
  for (int row = 0; row < 4; ++row)
    for (double dx : {-31, 31}) s.push_back(drop(dx, -60 - 60 * row, 1000));
  s.push_back(drop(120, -100, 0));
  return s;
}

const std::vector<Playthrough>& playthroughs() {
  static const std::vector<Playthrough> rows = {
      {1, 1, oneOneDrops()},
      {2, 3, topHeavyDrops()},
      // An A-frame of the two leaning bars, let go together, then the block set on its top.
      {3, 4, {drop(-29, -142, 0), drop(29, -142, 800), drop(0, -298, 1000)}},
      // The drop line keeps every jewel above it, so all are let go from the same height.
      {4, 1, {drop(0, -300, 1500), drop(0, -300, 1500), drop(0, -300, 1500), drop(0, -300, 1500)}},
      {5, 1, leaningStack(true)},
      {6, 1, survivorDrops()},
  };
  return rows;
}

class PlaythroughTest : public GameTest {
 protected:
  void play(const Playthrough& p) {
    enterLevel(p.level, p.stage);
    ASSERT_TRUE(runToGo());
    int drops = 0;
    for (const Step& s : p.steps) {
      if (s.isTilt) {
        e().input().dispatchAccelerometer(s.gx, -1, 0);
      } else {
        SCOPED_TRACE("drop " + std::to_string(++drops));
        ASSERT_FALSE(_levelEnded);
        ASSERT_GT(levelState().iconsGroup->numChildren(), 0);
        auto icon = levelState().iconsGroup->child(0);
        JewelPtr held = dropFrom(icon->x(), icon->y(), _W2 + s.dx, screenBottom + s.dy);
        ASSERT_TRUE(held) << "the shelf refused the touch";
        ASSERT_TRUE(held->body()) << "the jewel was not let go";
        if (const double* m = levelState().minDropHeight()) {
          EXPECT_LE(held->contentBounds().yMax, screenBottom - *m + 1e-6);
        }
      }
      runMs(s.waitMs);
    }
    ASSERT_TRUE(waitForResults(15000));
  }
};

class LevelPlaythrough : public PlaythroughTest, public ::testing::WithParamInterface<Playthrough> {};

TEST_P(LevelPlaythrough, SucceedsAndSavesItsBestUnderItsTitle) {
  const Playthrough& p = GetParam();
  play(p);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(_succeeded);
  EXPECT_FALSE(_failed);
  const std::string title = (*entry(stages[static_cast<size_t>(p.stage)].level_text, p.level))[0];
  auto best = savedData.best_scores.find(title);
  ASSERT_NE(best, savedData.best_scores.end()) << "no best saved under " << title;
  if (levelState().survivor())
    EXPECT_EQ(best->second, levelState().droppedJewelCount());
  else
    EXPECT_NEAR(best->second, levelState().levelDuration / 1000 - SUCCESS_COUNTDOWN_SECONDS, 1e-9);
  auto stars = savedData.best_stars.find(title);
  ASSERT_NE(stars, savedData.best_stars.end());
  // Stored as the star index, one more than the stars earned.
  EXPECT_GE(stars->second - 1, 1);
  EXPECT_LE(stars->second - 1, 3);
}

INSTANTIATE_TEST_SUITE_P(, LevelPlaythrough, ::testing::ValuesIn(playthroughs()),
                         [](const ::testing::TestParamInfo<Playthrough>& i) {
                           return "level_" + std::to_string(i.param.stage) + "_" + std::to_string(i.param.level);
                         });

// The tilted 5-1 row without its tilt readings: the leaning stack falls, so the win above
// depends on the readings reaching the physics.
using LevelPlaythroughTilt = PlaythroughTest;

TEST_F(LevelPlaythroughTilt, TheLeaningStackOf5_1FallsWithoutTheTilt) {
  play({5, 1, leaningStack(false)});
  if (HasFatalFailure()) return;
  EXPECT_TRUE(_failed);
  EXPECT_FALSE(_succeeded);
}

}  // namespace
}  // namespace pellimar
