// The results laid over a finished level: which buttons show, Next's state, the row's
// place, Retry, and the hint popup.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/saved_data.h"
#include "level_fixture.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "platform/geometry.h"

namespace pellimar {
namespace {

using pellimar_test::GameTest;
using pellimar_test::iconEntry;
using pellimar_test::platformEntry;

// Tests find and press the buttons by these image names, so a button drawn from another file
// counts as absent.
const char* const kMap = "btn_map_45x48_2x.png";
const char* const kList = "btn_list_45x48_2x.png";
const char* const kRetry = "btn_restart_45x48_2x.png";
const char* const kNext = "btn_next_45x48_2x.png";
const char* const kCamera = "btn_camera_45x48_2x.png";
const char* const kHint = "btn_hint_45x48_2x.png";
const char* const kMoreHint = "btn_need_another_hint_217x41_2x.png";

class LevelPlayResults : public GameTest {
 protected:
  void press(double x, double y) {
    touch("began", x, y);
    touch("ended", x, y);
  }
  // Aims at the middle of the drawn box, which works whatever the image's anchor or parent group.
  // A failed ASSERT here returns from this helper alone, and the calling test runs on.
  void pressImage(const char* file) {
    auto b = imageNamed(file);
    ASSERT_TRUE(b) << file;
    platform::Bounds r = b->contentBounds();
    press((r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2);
  }
  // Plays level n of the stage to its results: a success (one jewel on a wide platform)
  // or a failure (one jewel with nothing under it).
  void playTo(bool success, int n = 1, int stage = 2) {
    // Level n of the stage must already have been built by newLevel. The success drop starts 60
    // above the platform's centre at y 400, and its results come only after the five-second
    // countdown, hence the wait of up to 8000 ms.
    startLevel(n, stage);
    drop(160, success ? 340 : 200);
    ASSERT_TRUE(waitForResults(8000));
    ASSERT_EQ(_succeeded, success);
    runMs(1500);  // the row has faded in
  }
  // A single icon makes the first drop decide the play: with the platform it empties the shelf and
  // starts the countdown, without it the jewel falls to the floor.
  static void oneJewelLevel(LevelBuilder b, bool platform) {
    if (platform) b.platform(platformEntry(160, 400, 200, 20));  // x 60..260
    b.icon(iconEntry("square", 40, 40), 1);
  }
};

// The comparisons are strict, so boxes that merely share an edge do not overlap. The challenge's
// button under the row needs that: it starts at the y where the leaderboard caption ends.
bool overlap(const platform::Bounds& a, const platform::Bounds& b) {
  return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

// Which buttons show, and where the one under the row goes: 85 below it, or, where the
// challenge's two-line leaderboard caption reaches down, just below that caption. No
// caption lies under another button.
TEST_F(LevelPlayResults, ButtonsByOutcome) {
  struct Case {
    const char* what;
    int stage;
    bool survivor, success;
    std::vector<const char*> shown, absent;
    const char* centre;  // the button under the row, if any
  };
  // Stage 0 is the challenge, which has the list button in place of the map and no Next. A
  // survivor failure offers neither hint nor camera, so nothing sits under its row.
  const Case cases[] = {
      {"success", 2, false, true, {kMap, kRetry, kNext, kCamera}, {kHint, kList}, kCamera},
      {"failure", 2, false, false, {kMap, kRetry, kNext, kHint}, {kCamera, kList}, kHint},
      {"survivor failure", 2, true, false, {kMap, kRetry, kNext}, {kHint, kCamera, kList}, nullptr},
      {"challenge success", 0, false, true, {kList, kRetry, kCamera}, {kNext, kMap, kHint}, kCamera},
      {"challenge failure", 0, false, false, {kList, kRetry, kHint}, {kNext, kMap, kCamera}, kHint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto b = newLevel(1, c.stage);
    // Only one jewel is dropped, short of the lowest threshold of 8, so its floor contact is a
    // failure.
    if (c.survivor) b.survivor(8, 15, 20);
    oneJewelLevel(b, c.success);
    playTo(c.success, 1, c.stage);
    for (const char* f : c.shown) EXPECT_EQ(imagesNamed(f).size(), 1u) << f;
    for (const char* f : c.absent) EXPECT_TRUE(imagesNamed(f).empty()) << f;

    const auto& buttons = levelState().resultButtons;
    for (const auto& button : buttons)
      for (const auto& other : buttons)
        EXPECT_FALSE(overlap(button.image->contentBounds(), other.caption->contentBounds()))
            << button.image->fileName() << " under the caption '" << other.caption->text() << "'";
    if (!c.centre) continue;
    auto centre = imageNamed(c.centre), row = imageNamed(kRetry);
    ASSERT_TRUE(centre && row);
    if (c.stage != 0) {
      EXPECT_DOUBLE_EQ(centre->y(), row->y() + 85);
      continue;
    }
    auto leaderboard = std::find_if(buttons.begin(), buttons.end(),
                                    [](const auto& r) { return r.kind == ResultButtonKind::Leaderboard; });
    ASSERT_NE(leaderboard, buttons.end());
    EXPECT_GT(centre->y(), row->y() + 85);
    // The check above alone would pass for a button placed far too low; this one ties its top edge
    // to the caption's bottom edge.
    EXPECT_NEAR(centre->contentBounds().yMin, leaderboard->caption->contentBounds().yMax, 1e-6) << "no lower than needed";
  }
}

TEST_F(LevelPlayResults, NextIsDimmedAndInertUntilTheLevelIsPassed) {
  oneJewelLevel(newLevel(1), true);
  oneJewelLevel(newLevel(2), true);

  // First a failure on a level never passed: drop beside the platform.
  startLevel();
  // The 40 wide jewel at x 20 spans 0 to 40 and misses the platform, which begins at x 60.
  drop(20, 200);
  ASSERT_TRUE(waitForResults(8000));
  ASSERT_TRUE(_failed);
  runMs(1500);
  auto next = imageNamed(kNext);
  ASSERT_TRUE(next);
  EXPECT_NEAR(next->alpha(), 0.18, 1e-9);
  pressImage(kNext);
  e().frame();
  EXPECT_EQ(_current_level, 1) << "inert";
  EXPECT_TRUE(_levelEnded);

  // A success enables it.
  playTo(true);
  EXPECT_NEAR(imageNamed(kNext)->alpha(), 1, 1e-9);

  // A later failure of the passed level shows it enabled too, and it works.
  startLevel();
  // The level's earlier pass, not the latest outcome, decides whether Next is enabled.
  drop(20, 200);
  ASSERT_TRUE(waitForResults(8000));
  runMs(1500);
  EXPECT_NEAR(imageNamed(kNext)->alpha(), 1, 1e-9);
  pressImage(kNext);
  EXPECT_EQ(_current_level, 2);
  EXPECT_FALSE(_levelEnded);
  EXPECT_FALSE(_repeating_last_level);
  EXPECT_EQ(levelState().levelTitle, "Fixture 2");
}

TEST_F(LevelPlayResults, ButtonRowHeight) {
  oneJewelLevel(newLevel(), true);
  struct Case {
    const char* what;
    bool success;
    double belowTop;
  };
  // The first success is a new best; a second success slower than it is not.
  for (const Case& c : {Case{"new best", true, 220}, Case{"no new best", true, 190}, Case{"failure", false, 180}}) {
    SCOPED_TRACE(c.what);
    startLevel();
    // The order of the cases matters, since the best saved in the first pass is what this one must
    // not beat: releasing 1000 ms later makes the score about a second worse.
    if (std::string(c.what) == "no new best") runMs(1000);
    drop(c.success ? 160 : 20, 340);
    ASSERT_TRUE(waitForResults(8000));
    ASSERT_EQ(_succeeded, c.success);
    for (const char* f : {kMap, kRetry, kNext}) {
      auto b = imageNamed(f);
      ASSERT_TRUE(b) << f;
      EXPECT_DOUBLE_EQ(b->y(), screenTop + c.belowTop) << f;
    }
  }
}

TEST_F(LevelPlayResults, RetryButtonRebuildsTheLevel) {
  newLevel().platform(platformEntry(160, 400, 300, 20)).icon(iconEntry("square", 40, 40), 3);
  startLevel();
  // Two icons stay on the shelf, so no countdown starts and only floor contact can end this play.
  drop(20, 200);
  ASSERT_TRUE(waitForResults(8000));
  runMs(1500);
  // Holding the old group keeps its memory in use, so a new group cannot get the same address and
  // pass for the old one.
  auto oldDropped = levelState().droppedGroup;
  pressImage(kRetry);
  EXPECT_FALSE(_levelEnded);
  EXPECT_FALSE(_failed);
  EXPECT_TRUE(_repeating_last_level);
  EXPECT_EQ(levelState().iconsOnShelf(), 3);
  EXPECT_NE(levelState().droppedGroup, oldDropped);
  EXPECT_EQ(levelState().droppedGroup->numChildren(), 0);
  EXPECT_TRUE(imagesNamed(kRetry).empty()) << "the results are gone";
  EXPECT_FALSE(_level_has_started);
  ASSERT_TRUE(runToGo());
  EXPECT_TRUE(drop(160, 340)) << "the rebuilt level plays";
}

TEST_F(LevelPlayResults, HintPopup) {
  struct Case {
    const char* what;
    bool secondHint;
  };
  for (const Case& c : {Case{"with a second hint", true}, Case{"without", false}}) {
    SCOPED_TRACE(c.what);
    auto b = newLevel();
    if (c.secondHint) b.hint("Build a tower");
    oneJewelLevel(b, false);
    playTo(false);
    pressImage(kHint);
    ASSERT_TRUE(levelState().hintShowing);
    ASSERT_TRUE(levelState().hintPopup);
    runMs(300);
    EXPECT_DOUBLE_EQ(levelState().hintPopup->x(), _W2);
    EXPECT_DOUBLE_EQ(levelState().hintPopup->xScale(), 1);

    // Result buttons ignore touches while it is open.
    pressImage(kRetry);
    EXPECT_TRUE(_levelEnded);
    EXPECT_TRUE(levelState().hintShowing);

    // The search matches by text and not by visibility, so it finds the words while their alpha is
    // still 0.
    std::vector<platform::ObjectPtr> words;
    pellimar_test::collect(levelState().hintPopup, [](const platform::DisplayObject& o) {
      auto* t = dynamic_cast<const platform::BitmapText*>(&o);
      return t && t->text() == "Build a tower";
    }, words);
    // Fetched before it is pressed, so that its removal can be checked on the same object.
    auto more = imageNamed(kMoreHint);
    if (!c.secondHint) {
      EXPECT_FALSE(more);
      EXPECT_TRUE(words.empty());
    } else {
      ASSERT_TRUE(more);
      ASSERT_EQ(words.size(), 1u);
      EXPECT_DOUBLE_EQ(words[0]->alpha(), 0) << "hidden until asked for";
      runMs(2000);
      EXPECT_DOUBLE_EQ(words[0]->alpha(), 0) << "time alone does not show it";
      pressImage(kMoreHint);
      runMs(1300);
      EXPECT_DOUBLE_EQ(words[0]->alpha(), 1);
      EXPECT_TRUE(more->isRemoved());
    }

    pressImage("popup_close_button_68x72.png");
    EXPECT_FALSE(levelState().hintShowing);
    // Closing clears hintShowing at once but the popup goes a little later, so it is fetched here,
    // while the level still has it.
    auto popup = levelState().hintPopup;
    runMs(300);
    EXPECT_TRUE(popup->isRemoved());
    pressImage(kRetry);
    EXPECT_FALSE(_levelEnded) << "the buttons react again once it is closed";
  }
}

}  // namespace
}  // namespace pellimar
