// The stage map: which levels are open from the saved record, which building a level
// gets, where the labels go on every screen shape, paging on release, the level
// popup's best line, the tap slop of a square and the page headings of each skin.
#include <gtest/gtest.h>

#include "app/constants.h"
#include "app/layout.h"
#include "app/pausable_transitions.h"
#include "app/utils_pulses.h"
#include "levels/stages.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "platform/geometry.h"
#include "platform/scenes.h"
#include "screen_fixture.h"
#include "screens/stage_map.h"
#include "test_support.h"

namespace {

using pellimar::LevelSquare;
using pellimar_test::ScreenTest;

// The tests set the saved record, the stage tables or the skin first, then enter the map and look
// up the squares, pages and popups it built, or send touches to them. Glides take time, so frames
// are run before a page's place is read. The results are judged by the objects on the stage and by
// the map's own state: settledOffset for the page at rest and mapPopupShowing for an open popup.
// The parameterised classes below repeat this for several screen sizes and skins.
class StageMapTest : public ScreenTest {
 protected:
  void enterMap(int stage = 1) {
    pellimar::_current_stage = stage;
    enter("level_select");
    // The wait grows with the stage number, 333 ms for each plus 100 to spare, so stage 6 waits
    // 2098 ms. A touch or page check made sooner could meet pages that are still moving.
    runMs(stage * 333 + 100);  // the glide to the start page
  }
  std::shared_ptr<LevelSquare> square(int s, int level) {
    for (auto& sq : all<LevelSquare>())
      if (sq->s == s && sq->level == level) return sq;
    return nullptr;
  }
  // Offset 0 is page 1 and each further screenWidth is one page more. Adding 0.5 rounds to the
  // nearest page before the cast drops the fraction: an offset of 1.98 widths gives int(2.48) + 1
  // = 3.
  int settledPage() { return static_cast<int>(stageMap().settledOffset / pellimar::screenWidth + 0.5) + 1; }
  // The level popup is a plain Group, so it is told apart by its name. Null means that no level
  // popup is on the stage, though the login popup may still be open.
  std::shared_ptr<platform::Group> popup() {
    for (auto& g : all<platform::Group>())
      if (g->name == "level_popup") return g;
    return nullptr;
  }
};

TEST_F(StageMapTest, SavedBestsOpenLevelsInMapOrder) {
  const std::string lastOfStage1 = pellimar::levelTitle(1, pellimar::stages[1].levelCount());
  // Each best opens the level after it: 1-1 opens 1-2, 1-2 opens 1-3, and the last level of stage
  // 1 opens 2-1.
  pellimar::savedData.best_scores = {{"Simple Start", 7.4}, {pellimar::levelTitle(1, 2), 9}, {lastOfStage1, 20}};
  // 1e300 fits in no int, so the star index has to be limited before it is converted.
  pellimar::savedData.best_stars = {{"Simple Start", 3}, {lastOfStage1, 1e300}};
  enterMap();
  struct Row {
    int s, level;
    bool open;
    int stars;
    bool pulsing;
  };
  // The last level of stage 1 stays closed despite its own best, because the level before it has
  // none; that same best still opens 2-1.
  const Row rows[] = {
      {1, 1, true, 3, false},   // always open; best and stars saved
      {1, 2, true, 1, false},   // best without stars: index 1
      {1, 3, true, 1, true},    // open without a best
      {1, 4, false, 1, false},  // the level before has no best
      {1, pellimar::stages[1].levelCount(), false, 4, false},  // a hand-edited star index: the most there is
      {2, 1, true, 1, true},    // the last level of stage 1 has a best
      {2, 2, false, 1, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.s << "-" << r.level);
    auto sq = square(r.s, r.level);
    ASSERT_TRUE(sq);
    EXPECT_EQ(sq->unlocked, r.open);
    EXPECT_EQ(sq->levelStarsCompleted, r.stars);
    // A closed square still carries a star index, so the pictures are checked separately: a lock
    // and no stars when closed, one star picture and no lock when open.
    EXPECT_EQ(!images("level_select/Lock_Small_62x65.png", sq).empty(), !r.open);
    EXPECT_EQ(images(pellimar::starFilename(r.stars), sq).size(), r.open ? 1u : 0u);
    // The pulse is a transition running on the square itself, expected only for a level that is
    // open and has no best yet.
    EXPECT_EQ(!pellimar::runningTransitions(sq).empty(), r.pulsing);
  }
  EXPECT_DOUBLE_EQ(square(1, 1)->levelPreviousBest, 7.4);
  // -1 means no saved best; the label test below relies on a negative value to know which open
  // squares pulse.
  EXPECT_DOUBLE_EQ(square(1, 3)->levelPreviousBest, -1);
  EXPECT_EQ(all<pellimar::StagePage>().size(), 7u);
}

TEST_F(StageMapTest, OnlyADirectionOfZeroFacesLeftToRight) {
  // stages is global, so changed directions would reach later tests. The destructor puts the copy
  // back even when a failed ASSERT leaves the test early.
  struct RestoreStage1 {
    pellimar::stage_definition saved = pellimar::stages[1];
    ~RestoreStage1() { pellimar::stages[1] = saved; }
  } restore;
  auto& dirs = pellimar::stages[1].level_building_direction;
  // Level 1 has no entry at all. Reading a missing direction as 0 would turn its building to face
  // left to right.
  dirs.erase(1);  // an empty entry
  dirs[2] = 0;
  dirs[3] = 1;
  dirs[4] = 2;
  enterMap();
  struct Row {
    int level;
    const char* building;
  };
  const Row rows[] = {{1, "Building1_RL_153x136.png"},
                      {2, "Building1_LR_153x136.png"},
                      {3, "Building1_RL_153x136.png"},
                      {4, "Building1_RL_153x136.png"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level);
    auto sq = square(1, r.level);
    ASSERT_TRUE(sq && sq->inside);
    EXPECT_EQ(images(r.building, sq).size(), 1u) << sq->inside->fileName();
  }
  auto popup = stageMap().newLevelPopup(*square(1, 1), 100, 100);
  // The search is limited to the popup, since the map behind it shows the same building pictures.
  EXPECT_EQ(images("Building1_RL_153x136.png", popup).size(), 1u) << "the popup shows the same building";
  EXPECT_TRUE(images("Building1_LR_153x136.png", popup).empty());
}

class StageMapShapes : public StageMapTest, public testing::WithParamInterface<const char*> {
 protected:
  // The parameter becomes a device setting such as "screen=640x960", so the whole game is laid out
  // for that shape.
  std::vector<std::string> deviceOverrides() const override { return {std::string("screen=") + GetParam()}; }
};

TEST_P(StageMapShapes, LabelsStayInsideTheirPageAndOffTheNeighboursBuildings) {
  pellimar::savedData.best_scores = {{"Simple Start", 7.4}};  // some open levels pulse, some do not
  enterMap();
  const double pulse = pellimar::utils::pulse_options{}.scaleBigger;
  int labels = 0;
  for (auto& page : stageMap().stagePages) {
    std::vector<std::shared_ptr<LevelSquare>> squares = all<LevelSquare>(page);
    for (auto& sq : squares) {
      SCOPED_TRACE(testing::Message() << sq->s << "-" << sq->level);
      ASSERT_TRUE(sq->label && sq->labelStrip);
      ++labels;
      // In page coordinates; the square scales about its centre.
      const double w = sq->labelStrip->width(), cx = sq->x() + sq->labelStrip->x();
      const double textW = sq->label->width() * sq->label->xScale();
      EXPECT_LE(textW, w) << "the strip covers its text";
      EXPECT_NEAR(sq->label->x(), sq->labelStrip->x(), 1e-9);
      // Only an open level without a best pulses, so only its strip is measured at its largest;
      // the others keep scale 1.
      const double s = sq->unlocked && sq->levelPreviousBest < 0 ? pulse : 1;
      // Scaling about the centre moves each edge away from sq->x(). For example, with the centre
      // at 100, a strip from 60 to 140 and a scale of 1.1, the edges reach 56 and 144.
      EXPECT_GE(sq->x() + (cx - w / 2 - sq->x()) * s, pellimar::screenLeft) << "left edge";
      EXPECT_LE(sq->x() + (cx + w / 2 - sq->x()) * s, pellimar::screenRight) << "right edge";
      const double top = sq->y() + sq->labelStrip->y() - sq->labelStrip->height() / 2;
      const double bottom = top + sq->labelStrip->height();
      for (auto& other : squares) {
        if (other == sq) continue;
        const double bw = other->inside->width(), bh = other->inside->height();
        // Two rectangles are apart when one lies wholly to the left, right, above or below the
        // other; touching edges count as apart. Both are taken at their resting size, without the
        // pulse.
        const bool apart = cx + w / 2 <= other->x() - bw / 2 || cx - w / 2 >= other->x() + bw / 2 ||
                           bottom <= other->y() - bh / 2 || top >= other->y() + bh / 2;
        // A lower index in the page is drawn earlier, so an overlap is allowed when the other
        // square is drawn over this label.
        const bool under = page->indexOf(sq.get()) < page->indexOf(other.get());
        EXPECT_TRUE(apart || under) << "covers the building of " << other->s << "-" << other->level;
      }
    }
  }
  // Without this count, a map that built no squares would pass the loops unchecked.
  EXPECT_EQ(labels, 47);
}

INSTANTIATE_TEST_SUITE_P(Screens, StageMapShapes, testing::Values("640x960", "1080x2340", "1536x2048"));

// The live skin's banners have the stage's name painted in; under the other skins each
// stage page writes its title as the heading instead, between the corner buttons.
struct SkinHeading {
  const char* skin;
  bool heading;
};

class StageMapSkins : public StageMapTest, public testing::WithParamInterface<SkinHeading> {
 protected:
  void SetUp() override {
    // The variable has to be set before the base SetUp, because the skin is chosen while the game
    // starts there.
    env_.set("PELLIMAR_SKIN", GetParam().skin);
    StageMapTest::SetUp();
  }
  void TearDown() override {
    StageMapTest::TearDown();
    pellimar::SKIN = "ZORP";  // as the next start-up would set it
  }
  pellimar_test::ScopedEnvironment env_;
};

TEST_P(StageMapSkins, StagePagesHeadedByBannerOrTitle) {
  enterMap();
  // An id that is not taken falls back to ZORP, and the rest of the test would then judge the
  // wrong skin.
  ASSERT_EQ(pellimar::SKIN, GetParam().skin);
  ASSERT_EQ(stageMap().stagePages.size(), 7u);
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(testing::Message() << "stage " << k);
    // stagePages counts from 0, while stages and the banner file names count from 1. The seventh
    // page is the closing page and has no stage, so the loop ends at 6.
    auto& page = stageMap().stagePages[static_cast<size_t>(k - 1)];
    std::vector<std::shared_ptr<platform::BitmapText>> headings;
    for (auto& t : all<platform::BitmapText>(page))
      if (t->name == "stage_heading") headings.push_back(t);
    auto banners = images("level_select/Banner_" + std::to_string(k) + "_323x118.png", page);
    if (!GetParam().heading) {
      EXPECT_TRUE(headings.empty());
      EXPECT_EQ(banners.size(), 1u);
      continue;
    }
    EXPECT_TRUE(banners.empty());
    ASSERT_EQ(headings.size(), 1u);
    EXPECT_EQ(headings[0]->text(), pellimar::stages[static_cast<size_t>(k)].title);
    platform::Bounds b = headings[0]->contentBounds();
    // The bounds include the page's own position, which is taken off to compare the heading as if
    // its page were on screen. On a page standing at 640, a heading that starts at 720 is compared
    // as 80.
    EXPECT_GE(b.xMin - page->x(), pellimar::screenLeft + 50) << "clear of the home button";
    EXPECT_LE(b.xMax - page->x(), pellimar::screenRight - 50) << "clear of the music switch";
    EXPECT_GE(b.yMin, pellimar::screenTop);
  }
}

INSTANTIATE_TEST_SUITE_P(, StageMapSkins,
                         testing::Values(SkinHeading{"ZORP", false}, SkinHeading{"BRIX", true},
                                         SkinHeading{"QUELL", true}),
                         [](const testing::TestParamInfo<SkinHeading>& i) { return std::string(i.param.skin); });

TEST_F(StageMapTest, ReleaseMovesAtMostOnePageAndStopsAtTheEnds) {
  struct Row {
    int startStage;
    std::vector<double> drags;  // finger movement of each drag (negative: to the left)
    int page;
  };
  // 25 units is the least that turns a page. A long drag still turns one page, as -700 from page 3
  // gives 4, but a drag beyond an end rests at that end: with pages 320 wide, 700 from page 3
  // takes the offset from 640 to -60, so page 1 is reached and not page 2.
  const Row rows[] = {
      {1, {-24}, 1},       {1, {-25}, 2},       {2, {24}, 2},  {2, {25}, 1},
      {3, {-700}, 4},      {3, {400}, 2},       {3, {700}, 1},  // past page 1
      {1, {100}, 1},       {6, {-25}, 7},       {6, {-25, -200}, 7},  // past the closing page
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "from stage " << r.startStage << ", first drag " << r.drags[0]);
    enterMap(r.startStage);
    ASSERT_EQ(settledPage(), r.startStage);
    for (double dx : r.drags) {
      drag(160, 470, dx);
      // Lets the glide finish, so that the next drag of the row starts from a page at rest.
      runMs(400);
    }
    EXPECT_EQ(settledPage(), r.page);
    EXPECT_DOUBLE_EQ(stageMap().scrollOffset, stageMap().settledOffset);
    // Every page must have moved with the map, not just the one in view: each stands at its
    // original place less the settled offset.
    for (auto& page : stageMap().stagePages) EXPECT_NEAR(page->x(), page->origX - stageMap().settledOffset, 1e-6);
    // Leaves the map so that the next row enters it anew.
    enter("stand_in");
  }
}

TEST_F(StageMapTest, CancelledDragReturnsToTheSettledPage) {
  enterMap(2);
  // 150 units is well past the 25 that turn a page on release, so staying on page 2 is due to the
  // cancelled touch and not to a short drag.
  drag(160, 470, -150, "cancelled");
  runMs(400);
  EXPECT_EQ(settledPage(), 2);
  for (auto& page : stageMap().stagePages) EXPECT_NEAR(page->x(), page->origX - stageMap().settledOffset, 1e-6);
  drag(160, 470, -30);  // the next drag starts afresh
  runMs(400);
  EXPECT_EQ(settledPage(), 3);
}

TEST_F(StageMapTest, PopupBestLineByLevelKind) {
  int survivorStage = 0, survivorLevel = 0;
  // The break leaves only the inner loop; testing survivorStage ends the outer one, so the first
  // survivor level is kept. Stages count from 1, which leaves 0 free to mean none found.
  for (int s = 1; s <= pellimar::stagesLength() && !survivorStage; ++s)
    for (int j = 1; j <= pellimar::stages[s].levelCount(); ++j)
      if (pellimar::stages[s].flag(pellimar::stages[s].level_survivor, j)) {
        survivorStage = s;
        survivorLevel = j;
        break;
      }
  ASSERT_NE(survivorStage, 0);
  pellimar::savedData.best_scores = {{"Simple Start", 12.34},
                                     {pellimar::levelTitle(survivorStage, survivorLevel), 12}};
  enterMap();
  struct Row {
    int s, level;
    const char* line;
  };
  // A survivor level shows its best as a plain number, while a timed level shows one decimal and
  // the unit: 12.34 becomes "12.3 sec". Level 1-2 has no saved best.
  const Row rows[] = {
      {1, 2, "Best Score: none"},
      {survivorStage, survivorLevel, "Your Best: 12"},
      {1, 1, "Your Best: 12.3 sec"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    auto sq = square(r.s, r.level);
    ASSERT_TRUE(sq);
    auto p = stageMap().newLevelPopup(*sq, 100, 100);
    EXPECT_TRUE(showsText(r.line));
    EXPECT_TRUE(stageMap().mapPopupShowing);
    p->removeSelf();
    // The popup is removed by hand here, so the flag is cleared by hand too; left set, it would
    // let the next row's check pass without a new popup.
    stageMap().mapPopupShowing = false;
  }
}

TEST_F(StageMapTest, TwelveUnitsIsATapThirteenADrag) {
  struct Row {
    double move;
    bool popup;
  };
  // The limit includes 12 itself and holds in both directions. 13 is already a drag, but short of
  // the 25 units that turn a page.
  for (const Row& r : {Row{12, true}, Row{-12, true}, Row{13, false}, Row{-13, false}}) {
    SCOPED_TRACE(r.move);
    enterMap();
    auto sq = square(1, 1);
    ASSERT_TRUE(sq);
    // The square's place is relative to its page, while touches are given in stage coordinates, so
    // its centre is converted first.
    platform::Vec2 at = sq->localToContent(0, 0);
    drag(at.x, at.y, r.move);
    EXPECT_EQ(stageMap().mapPopupShowing, r.popup);
    EXPECT_EQ(popup() != nullptr, r.popup);
    EXPECT_TRUE(sq->inside->tint().r == 1 && sq->inside->tint().b == 1) << "the building is white again";
    runMs(400);
    // Either way the pages come to rest on page 1.
    EXPECT_EQ(settledPage(), 1);
    for (auto& page : stageMap().stagePages) EXPECT_NEAR(page->x(), page->origX, 1e-6);
    enter("stand_in");
  }
}

TEST_F(StageMapTest, OpenPopupFreezesTheMapButNotTheMusicSwitch) {
  enterMap();
  auto sq = square(1, 1);
  platform::Vec2 at = sq->localToContent(0, 0);
  tap(at.x, at.y);
  ASSERT_TRUE(stageMap().mapPopupShowing);
  runMs(300);
  // With no popup open, 100 units to the left would turn to page 2.
  drag(160, 470, -100);
  runMs(400);
  EXPECT_EQ(settledPage(), 1);
  EXPECT_DOUBLE_EQ(stageMap().stagePages[0]->x(), 0);
  auto home = image("btn_home_45x48_2x.png");
  tap(home->x(), home->y());
  runMs(100);
  EXPECT_EQ(e().scenes().currentName(), "level_select");
  bool music = pellimar::savedData.play_music;
  // The saved setting may start either way, so the picture to tap is chosen by its present value
  // and the check is only that the value changed.
  auto sw = pellimar::savedData.play_music ? image("btn_music_enabled_45x48_2x.png")
                                           : image("btn_music_disabled_45x48_2x.png");
  tap(sw->x(), sw->y());
  EXPECT_NE(pellimar::savedData.play_music, music);

  // Play in the popup starts the level.
  auto play = image("level_select/btn_play_99x42_2x.png");
  ASSERT_TRUE(play);
  platform::Vec2 p = play->localToContent(0, 0);
  tap(p.x, p.y);
  // The popup flag and the chosen level are set by the tap itself and can be checked at once; the
  // change of scene is given 400 ms.
  EXPECT_FALSE(stageMap().mapPopupShowing);
  EXPECT_EQ(pellimar::_current_stage, 1);
  EXPECT_EQ(pellimar::_current_level, 1);
  EXPECT_FALSE(pellimar::_repeating_last_level);
  runMs(400);
  EXPECT_EQ(e().scenes().currentName(), "game");
}

TEST_F(StageMapTest, ViewLeaderboardAsksForTheLoginAndKeepsTheLevel) {
  enterMap();
  auto sq = square(1, 1);
  platform::Vec2 at = sq->localToContent(0, 0);
  tap(at.x, at.y);
  runMs(300);
  auto board = image("level_select/btn_view_leaderboard_166x32_2x.png");
  ASSERT_TRUE(board);
  platform::Vec2 b = board->localToContent(0, 0);
  tap(b.x, b.y);
  EXPECT_EQ(popup(), nullptr);
  // One popup replaces the other, so the flag has to stay set although the level popup is gone; it
  // is cleared when the login popup is closed below.
  EXPECT_TRUE(stageMap().mapPopupShowing) << "the login popup is open";
  EXPECT_TRUE(showsText("Leaderboards!"));
  EXPECT_EQ(pellimar::_current_level, 1);
  runMs(300);
  auto close = image("level_select/popup_close_button_68x72.png");
  platform::Vec2 c = close->localToContent(0, 0);
  tap(c.x, c.y);
  EXPECT_FALSE(stageMap().mapPopupShowing);
  EXPECT_EQ(e().scenes().currentName(), "level_select");
}

}  // namespace
