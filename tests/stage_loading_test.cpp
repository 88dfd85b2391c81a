// Loading the stage table: seven stages in order, the count of built-in stages, and
// stage 0's placeholder level evaluated against the screen shape it is built on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/layout.h"
#include "app/startup_trace.h"
#include "levels/stages.h"

namespace pellimar {
namespace {

// Sets a screen shape, loads the stage table and compares what it stored with written-out values.
// The order counts: loadStages works the level positions out from the current screen edges, so a
// new shape shows only after another load. Layout and table are globals, so TearDown rebuilds both
// for corner 0, 0 and no test inherits another's shape.
class StageLoading : public ::testing::Test {
 protected:
  void TearDown() override {
    setLayoutFromCorner(0, 0);
    loadStages();
  }
};

TEST_F(StageLoading, SevenStagesLoadedInOrder) {
  setLayoutFromCorner(0, 0);
  // Drops entries left by earlier loads, which would otherwise list the stages more than once.
  startupTrace().clear();
  loadStages();
  EXPECT_EQ(stages.size(), 7u);
  // Stage 0 is not counted, so this is also the number of the last built-in stage and the loop
  // below runs from 1 to 6.
  EXPECT_EQ(stagesLength(), 6);
  std::vector<std::string> loads;
  for (const auto& step : startupTrace())
    if (step.rfind("load stage", 0) == 0) loads.push_back(step);
  EXPECT_EQ(loads, (std::vector<std::string>{"load stage00", "load stage01", "load stage02", "load stage03",
                                             "load stage04", "load stage05", "load stage06"}));
  EXPECT_EQ(stages[0].title, "Online Challenge");
  for (int s = 1; s <= stagesLength(); ++s) {
    SCOPED_TRACE(s);
    EXPECT_FALSE(stages[static_cast<size_t>(s)].title.empty());
    EXPECT_GT(stages[static_cast<size_t>(s)].levelCount(), 0);
  }
}

TEST_F(StageLoading, StageZeroPlaceholderLevel) {
  setLayoutFromCorner(0, 0);
  loadStages();
  const stage_definition& s = stages[0];
  ASSERT_EQ(s.levelCount(), 1);

  const auto* text = entry(s.level_text, 1);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, (std::vector<std::string>{"Test level", "apple", "banana", "orange"}));

  const auto* platforms = entry(s.level_static_jewels, 1);
  ASSERT_NE(platforms, nullptr);
  ASSERT_EQ(platforms->size(), 4u);
  struct Row {
    double w, h, rotation;
    const char* color;
    size_t steps;
  };
  // In the order of the level's list: a base, two pieces leaning 65 degrees either way, and the
  // wide bar, the only one with moving steps.
  const Row rows[] = {{160, 10, 0, "yellow", 0}, {120, 10, 65, "yellow", 0}, {120, 10, -65, "yellow", 0},
                      {220, 10, 0, "purple", 2}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const auto& p = (*platforms)[i];
    EXPECT_EQ(p.shape, "square");
    EXPECT_EQ(p.width, rows[i].w);
    EXPECT_EQ(p.height, rows[i].h);
    EXPECT_EQ(p.rotation, rows[i].rotation);
    EXPECT_EQ(p.color, rows[i].color);
    EXPECT_EQ(p.movingList.size(), rows[i].steps);
  }

  const auto& steps = (*platforms)[3].movingList;
  ASSERT_EQ(steps.size(), 2u);
  struct Step {
    double rotation, time, delay;
    bool reset;
  };
  // The bar makes two full turns and then unwinds to 0. Each step takes 3000 + 100 ms, so a cycle
  // lasts 6200 ms.
  const Step expected[] = {{720, 3000, 100, false}, {0, 3000, 100, true}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(steps[i].rotation, expected[i].rotation);
    EXPECT_EQ(steps[i].time, expected[i].time);
    EXPECT_EQ(steps[i].delay, expected[i].delay);
    EXPECT_EQ(steps[i].reset, expected[i].reset);
    // Unset is not the same as 0: without x and y the bar turns where it stands, while a 0 would
    // be a target position.
    EXPECT_FALSE(steps[i].x.has_value());
    EXPECT_FALSE(steps[i].y.has_value());
  }

  const auto* icons = entry(s.level_icons, 1);
  ASSERT_NE(icons, nullptr);
  std::vector<std::string> colours;
  for (const auto& icon : *icons) {
    EXPECT_EQ(icon.shape, "circle");
    EXPECT_EQ(icon.width, 30);
    EXPECT_EQ(icon.height, 30);
    EXPECT_EQ(icon.rotation, 0);
    colours.push_back(icon.color);
  }
  EXPECT_EQ(colours, (std::vector<std::string>{"green", "blue", "purple", "yellow", "red", "black"}));

  EXPECT_TRUE(s.flag(s.level_survivor, 1));
  const auto* t = entry(s.level_survivor_thresholds, 1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->pass, 10);
  EXPECT_EQ(t->twoStars, 80);
  EXPECT_EQ(t->threeStars, 160);
  EXPECT_TRUE(s.flag(s.level_random_icons, 1));
  EXPECT_TRUE(s.flag(s.level_choose_any_jewel, 1));
  const bool* tilt = entry(s.level_tilt_enabled, 1);
  // entry gives null for a level with no value, so this tells tilt switched off from tilt never
  // set. flag returns false for both.
  ASSERT_NE(tilt, nullptr);
  EXPECT_FALSE(*tilt);
  const double* drop = entry(s.level_min_drop_height, 1);
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(*drop, 320);
  // Nothing else is set for the placeholder.
  EXPECT_EQ(entry(s.level_hint_text, 1), nullptr);
  EXPECT_EQ(entry(s.level_offset_from_center_x, 1), nullptr);
  EXPECT_EQ(entry(s.level_building_direction, 1), nullptr);
  EXPECT_EQ(entry(s.level_disallow_warping, 1), nullptr);
  EXPECT_EQ(entry(s.level_star_times, 1), nullptr);
}

TEST_F(StageLoading, PositionsFollowTheScreenShape) {
  struct Shape {
    const char* name;
    double left, top;
    double bottom;
  };
  // The bottom edge mirrors the top one around a height of 480: a top of -44 gives 480 + 44 = 524.
  const Shape shapes[] = {{"two by three", 0, 0, 480}, {"tall phone", 0, -44, 524}, {"wide tablet", -20, 0, 480}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    setLayoutFromCorner(shape.left, shape.top);
    loadStages();
    const auto& p = stages[0].level_static_jewels.at(1);
    ASSERT_EQ(p.size(), 4u);
    // Across, the pieces stay around 160, at 53 and 267 for the leaning pair, even when the left
    // edge is -20. Down, they hang from the bottom edge: the bar is at 280 for a bottom of 480 and
    // at 324 for 524.
    const double xs[] = {160, 160 - 107, 160 + 107, 160};
    const double ys[] = {shape.bottom - 5, shape.bottom - 55, shape.bottom - 55, shape.bottom - 200};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(p[i].x, xs[i]) << i;
      EXPECT_EQ(p[i].y, ys[i]) << i;
    }
  }
}

}  // namespace
}  // namespace pellimar
