// The five spare levels: what they hold when taken in at any running index, and the first
// of them played in a scratch stage.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/layout.h"
#include "levels/spare_levels.h"
#include "levels/stage_definition.h"
#include "level_fixture.h"

namespace pellimar {
namespace {

struct SpareRow {
  const char* title;
  int subtitleLines, icons, platforms;
  bool tilt;
};

const SpareRow kSpares[] = {
    {"The Drop of Faith", 0, 1, 1, false},  {"Building Shelves", 0, 28, 2, true},
    {"A Desk for Giants", 0, 14, 3, false}, {"Build a Birdhouse", 1, 33, 2, false},
    {"The Wheels Come Off", 1, 19, 9, false},
};

TEST(SpareLevels, AppendAtTheRunningIndexAndAdvanceIt) {
  for (int first : {1, 10}) {
    SCOPED_TRACE(first);
    stage_definition s;
    int xx = first;
    stageXX(s, xx);
    EXPECT_EQ(xx, first + 5);
    EXPECT_EQ(s.levelCount(), 5);
    EXPECT_TRUE(s.title.empty());
    EXPECT_FALSE(s.level_bg_draw_function);
    for (int i = 0; i < 5; ++i) {
      const SpareRow& r = kSpares[i];
      const int n = first + i;
      SCOPED_TRACE(r.title);
      const auto* text = entry(s.level_text, n);
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->at(0), r.title);
      EXPECT_EQ(static_cast<int>(text->size()) - 1, r.subtitleLines);
      ASSERT_NE(entry(s.level_icons, n), nullptr);
      EXPECT_EQ(static_cast<int>(s.level_icons.at(n).size()), r.icons);
      ASSERT_NE(entry(s.level_static_jewels, n), nullptr);
      EXPECT_EQ(static_cast<int>(s.level_static_jewels.at(n).size()), r.platforms);
      for (const auto& piece : s.level_static_jewels.at(n)) EXPECT_TRUE(piece.movingList.empty());
      EXPECT_EQ(s.flag(s.level_tilt_enabled, n), r.tilt);
    }
    // Taken in, they have no hint, drop line, survivor rule or place on the map.
    EXPECT_TRUE(s.level_hint_text.empty());
    EXPECT_TRUE(s.level_min_drop_height.empty());
    EXPECT_TRUE(s.level_survivor.empty());
    EXPECT_TRUE(s.level_offset_from_center_x.empty());
    EXPECT_TRUE(s.level_offset_from_center_y.empty());
    EXPECT_TRUE(s.level_building_direction.empty());
    EXPECT_EQ(s.level_tilt_enabled.size(), 1u);
  }
}

TEST(SpareLevels, TitlesDifferFromTheBuiltInLevels) {
  std::set<std::string> builtIn;
  for (const stage_definition& s : {stage01(), stage02(), stage03(), stage04(), stage05(), stage06()})
    for (const auto& [n, text] : s.level_text) builtIn.insert(text.at(0));
  ASSERT_EQ(builtIn.size(), 47u);
  for (const SpareRow& r : kSpares) EXPECT_EQ(builtIn.count(r.title), 0u) << r.title;
}

using SpareLevelPlay = pellimar_test::GameTest;

// The plank lies between the bottom edge and the floor: the teardrop falls partly out of
// sight, comes to rest on it, and the level is won.
TEST_F(SpareLevelPlay, TheDropOfFaithRestsOnThePlankOutOfSight) {
  stage_definition& scratch = stages[2];
  scratch = stage_definition{};
  scratch.title = "Scratch";
  int xx = 1;
  stageXX(scratch, xx);
  startLevel(1, 2);
  if (HasFatalFailure()) return;

  auto icon = levelState().iconsGroup->child(0);
  JewelPtr teardrop = dropFrom(icon->x(), icon->y(), _W2, screenBottom - 150);
  ASSERT_TRUE(teardrop);
  ASSERT_TRUE(teardrop->body()) << "the teardrop was not let go";
  ASSERT_TRUE(waitForResults(15000));
  EXPECT_TRUE(_succeeded);
  EXPECT_FALSE(_failed);

  // At rest on the plank, whether it fell on its side or stands.
  const double plankTop = screenBottom + 50 - 5;
  const double x = teardrop->x(), y = teardrop->y();
  runMs(500);
  EXPECT_NEAR(teardrop->x(), x, 0.05);
  EXPECT_NEAR(teardrop->y(), y, 0.05);
  EXPECT_GT(y, plankTop - 75 - 1) << "no higher than standing upright on it";
  EXPECT_LT(y, plankTop);
  EXPECT_GE(x, screenLeft);
  EXPECT_LE(x, screenRight);
  auto b = teardrop->contentBounds();
  EXPECT_GT(b.yMax, screenBottom) << "partly out of sight";
  EXPECT_LT(b.yMin, screenBottom) << "partly in sight";
}

}  // namespace
}  // namespace pellimar
