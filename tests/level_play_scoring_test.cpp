// How a level ends and what it earns: the success countdown, the time score less pauses,
// the stars, the saved bests, failures by floor contact and survivor counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "app/constants.h"
#include "level_fixture.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "platform/physics.h"
#include "play/outcome.h"

namespace pellimar {
namespace {

using pellimar_test::GameTest;
using pellimar_test::iconEntry;
using pellimar_test::platformEntry;

class LevelPlayScoring : public GameTest {
 protected:
  // The same tap pauses a running level and resumes a paused one.
  void pressPause() {
    touch("began", screenLeft + 30.5, levelState().playAreaTop + 36);
    touch("ended", screenLeft + 30.5, levelState().playAreaTop + 36);
  }
  // The texts of the results group.
  std::vector<std::string> resultTexts() {
    std::vector<platform::ObjectPtr> found;
    pellimar_test::collect(levelState().resultsGroup, [](const platform::DisplayObject& o) {
      return dynamic_cast<const platform::BitmapText*>(&o) != nullptr;
    }, found);
    std::vector<std::string> out;
    for (auto& o : found) out.push_back(static_cast<platform::BitmapText&>(*o).text());
    return out;
  }
  // Compares whole strings, so looking for "9 jewels" is not satisfied by "19 jewels".
  bool resultsShow(const std::string& text) {
    for (auto& t : resultTexts())
      if (t == text) return true;
    return false;
  }
  // Lets a collision with the floor sensor reach the scene's listener.
  void floorContact() {
    // The event is made by hand and handed straight to the listener, with no physics step, so a
    // contact can be placed at an exact moment. At least one jewel must have been dropped, or the
    // ASSERT below ends the helper before the call.
    platform::CollisionEvent ev;
    ev.phase = "began";
    ev.object1 = levelState().droppedGroup && levelState().droppedGroup->numChildren() ? levelState().droppedGroup->child(0) : nullptr;
    ev.object2 = levelState().floor;
    ASSERT_TRUE(ev.object1 && ev.object2);
    levelState().onCollision(ev);
  }
  static std::string secText(double s) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f sec", s);
    return b;
  }
};

// A wide platform and four 40 x 40 squares: every drop lands safely.
void wideTimeLevel(pellimar::LevelBuilder b, int icons = 4) {
  // The platform spans x 10 to 310. Drops at 70, 130, 190 and 250 cover 50 to 90, 110 to 150 and
  // so on, leaving gaps of 20 between the squares.
  b.platform(platformEntry(160, 400, 300, 20)).icon(iconEntry("square", 40, 40), icons);
}

TEST_F(LevelPlayScoring, TimeLevelSucceedsFiveSecondsAfterTheLastDropAndScoresTheTimeLessPauses) {
  wideTimeLevel(newLevel());
  startLevel();
  const double go = levelState().levelStartTime;
  runMs(500);
  drop(70, 340);
  runMs(300);
  pressPause();
  ASSERT_TRUE(levelState().isPaused);
  const double pausedAt = e().now();
  runMs(1000);
  pressPause();
  ASSERT_FALSE(levelState().isPaused);
  const double paused = e().now() - pausedAt;
  runMs(300);
  drop(130, 340);
  runMs(300);
  drop(190, 340);
  runMs(300);
  const double lastDrop = e().now();
  drop(250, 340);
  ASSERT_EQ(levelState().iconsOnShelf(), 0);

  double before = e().now();
  // The time limit ends the loop if success never comes. Keeping the time before each frame lets
  // the checks below show that no earlier frame had reached the countdown's end.
  while (!_succeeded && e().now() < lastDrop + 8000) {
    before = e().now();
    e().frame();
  }
  ASSERT_TRUE(_succeeded);
  EXPECT_FALSE(_failed);
  // The first frame at or after the countdown's end.
  EXPECT_GE(e().now(), lastDrop + 5000 - 1e-6);
  EXPECT_LT(before, lastDrop + 5000 - 1e-6);
  EXPECT_DOUBLE_EQ(levelState().totalPausedTime, paused);
  EXPECT_NEAR(levelState().levelDuration, e().now() - go - paused, 1e-6);

  // The countdown is taken off again, so the score is the time from go to the last drop without
  // the pause. The waits here add up to 500 + 4 x 300 = 1700 ms; with the countdown the duration
  // is about 6700 ms, and 6.7 - 5 gives 1.7 s.
  const double score = levelState().levelDuration / 1000 - 5;
  EXPECT_NEAR(score, (lastDrop - go - paused) / 1000, 1e-6);
  EXPECT_TRUE(_levelEnded) << "results open in the frame of the success";
  EXPECT_TRUE(resultsShow(secText(score)));
  EXPECT_TRUE(resultsShow("New Best Score!"));
  EXPECT_TRUE(imageNamed(starFilename(4))) << "about 2 s is below the 6 s limit";

  // Checked with count first, because operator[] would add a missing entry and hide that nothing
  // was saved.
  ASSERT_TRUE(savedData.best_scores.count("Fixture 1"));
  EXPECT_DOUBLE_EQ(savedData.best_scores["Fixture 1"], score);
  EXPECT_EQ(savedData.best_stars["Fixture 1"], 4);
  // Loading afresh shows that the bests were written out and not just changed in memory.
  SavedData reread = SavedData::loadOrCreate(0);
  EXPECT_NEAR(reread.best_scores["Fixture 1"], score, 1e-9);
  EXPECT_EQ(reread.best_stars["Fixture 1"], 4);
}

TEST_F(LevelPlayScoring, WorseReplayKeepsTheBetterBestAndTheHigherStars) {
  wideTimeLevel(newLevel());
  startLevel();
  for (double x : {70, 130, 190, 250}) {
    drop(x, 340);
    runMs(200);
  }
  ASSERT_TRUE(waitForResults());
  ASSERT_TRUE(_succeeded);
  const double best = savedData.best_scores["Fixture 1"];
  ASSERT_EQ(savedData.best_stars["Fixture 1"], 4);

  startLevel();
  ASSERT_FALSE(_levelEnded);
  // Four waits of 3000 ms put the last drop near 12 s, beyond the 9 s limit, while the first play
  // needed about 0.6 s.
  for (double x : {70, 130, 190, 250}) {
    runMs(3000);
    drop(x, 340);
  }
  ASSERT_TRUE(waitForResults());
  ASSERT_TRUE(_succeeded);
  const double worse = levelState().levelDuration / 1000 - 5;
  ASSERT_GT(worse, 9) << "slow enough for one star";
  // Index 2 is one star, 3 two and 4 three.
  EXPECT_TRUE(imageNamed(starFilename(2)));
  EXPECT_FALSE(resultsShow("New Best Score!"));
  EXPECT_EQ(bestScoreDisplay, nullptr);
  EXPECT_DOUBLE_EQ(savedData.best_scores["Fixture 1"], best);
  EXPECT_EQ(savedData.best_stars["Fixture 1"], 4);
  SavedData reread = SavedData::loadOrCreate(0);
  EXPECT_NEAR(reread.best_scores["Fixture 1"], best, 1e-9);
  EXPECT_EQ(reread.best_stars["Fixture 1"], 4);
}

// The shortest duration in ms whose score is at least s. Scores like 7.2 s cannot be hit
// exactly from a duration, so a limit is checked from both sides of it.
double durationAtOrAbove(double s) {
  auto score = [](double d) { return d / 1000 - SUCCESS_COUNTDOWN_SECONDS; };
  // The estimate, (7.2 + 5) x 1000 = 12200 for 7.2 s, may be off by rounding. The first loop
  // climbs until the score reaches s, the second goes back down while the next smaller double
  // still does; after both, d is the smallest such value.
  double d = (s + SUCCESS_COUNTDOWN_SECONDS) * 1000;
  while (score(d) < s) d = std::nextafter(d, INFINITY);
  while (score(std::nextafter(d, -INFINITY)) >= s) d = std::nextafter(d, -INFINITY);
  return d;
}

TEST_F(LevelPlayScoring, StarsFromTheTimeLimits) {
  newLevel(1).icon(iconEntry("square", 40, 40), 4);
  newLevel(2).icon(iconEntry("square", 40, 40), 4).dropLine(100);
  newLevel(3).icon(iconEntry("square", 40, 40), 4).dropLine(100).starTimes(3, 4);
  enterLevel(1);
  // No best is saved under this title, so newBest stays true for each case below whatever its
  // score.
  levelState().levelTitle = "never played";

  struct Limits {
    int level;
    double three, two;
  };
  for (const Limits& l : {Limits{1, 6, 9}, Limits{2, 4 * 1.8, 4 * 1.8 * 1.5}, Limits{3, 3, 4}}) {
    // Only the level number changes; the limits follow it without entering another level. Level 1
    // uses 6 and 9, the drop line of level 2 gives 1.8 s for each of its 4 icons and half as much
    // again, and level 3 has its own star times.
    _current_level = l.level;
    auto [three, two] = levelState().starLimits();
    EXPECT_DOUBLE_EQ(three, l.three) << "level " << l.level;
    EXPECT_DOUBLE_EQ(two, l.two) << "level " << l.level;
  }

  struct Case {
    int level;
    double score;
    bool justBelow;  // the last duration whose score is below `score`
    int starIndex;
  };
  // A limit itself belongs to the lower rating: on level 1 a score of 6 earns index 3, and the
  // next duration below it index 4.
  const Case cases[] = {
      {1, 0.5, false, 4}, {1, 6, true, 4},     {1, 6, false, 3},    {1, 9, true, 3},    {1, 9, false, 2},
      {1, 30, false, 2},  {2, 7.2, true, 4},   {2, 7.2, false, 3},  {2, 10.8, true, 3}, {2, 10.8, false, 2},
      {3, 3, true, 4},    {3, 3, false, 3},    {3, 4, true, 3},     {3, 4, false, 2},
  };
  for (const Case& c : cases) {
    _current_level = c.level;
    double d = durationAtOrAbove(c.score);
    levelState().levelDuration = c.justBelow ? std::nextafter(d, -INFINITY) : d;
    Outcome o = levelState().evaluateSuccess();
    EXPECT_EQ(o.starIndex, c.starIndex) << "level " << c.level << (c.justBelow ? " just below " : " at ") << c.score;
    EXPECT_NEAR(o.score, c.score, 1e-9);
    EXPECT_TRUE(o.newBest);
  }
}

TEST_F(LevelPlayScoring, JewelBesideThePlatformFailsEvenDuringTheCountdown) {
  newLevel().platform(platformEntry(160, 400, 160, 20)).icon(iconEntry("square", 40, 40), 2);
  startLevel();
  drop(160, 340);
  runMs(300);
  drop(30, 340);  // the last one: the countdown starts, then the jewel reaches the floor
  ASSERT_TRUE(runUntil([] { return _failed; }, 4000));
  EXPECT_FALSE(_succeeded);
  EXPECT_EQ(soundCount("game_show_lose"), 1);
  EXPECT_TRUE(_levelEnded);
  EXPECT_TRUE(imageNamed("Level_Failed_157x120_2x.png"));
  // Longer than the 5000 ms countdown, so a success still pending from the last drop would show up
  // here.
  runMs(6000);
  EXPECT_FALSE(_succeeded) << "no success after a failure";
  EXPECT_EQ(soundCount("success"), 0);
  EXPECT_FALSE(savedData.best_scores.count("Fixture 1"));
}

TEST_F(LevelPlayScoring, FloorContactAfterTheSuccessChangesNothing) {
  wideTimeLevel(newLevel(), 1);
  startLevel();
  drop(160, 340);
  ASSERT_TRUE(waitForResults());
  ASSERT_TRUE(_succeeded);
  const int loses = soundCount("game_show_lose");
  floorContact();
  runMs(100);
  EXPECT_TRUE(_succeeded);
  EXPECT_FALSE(_failed);
  EXPECT_EQ(soundCount("game_show_lose"), loses);
}

TEST_F(LevelPlayScoring, FailureWhileAJewelIsHeldShowsTheResultsAfterTheRelease) {
  newLevel().platform(platformEntry(160, 400, 160, 20)).icon(iconEntry("square", 40, 40), 3);
  startLevel();
  drop(30, 340);  // beside the platform
  // Time for the shelf to move the next icon into slot 1, where the touch below expects it.
  runMs(150);
  touch("began", packedSlotX(1), shelfY());
  JewelPtr held = _jewel;
  ASSERT_TRUE(held);
  touch("moved", 160, 250);
  ASSERT_TRUE(runUntil([] { return _failed; }, 4000));
  runMs(1000);
  EXPECT_FALSE(_levelEnded) << "results wait for the finger";
  touch("ended", 160, 250);
  e().frame();
  EXPECT_TRUE(_levelEnded);
  EXPECT_EQ(held->body(), nullptr) << "a jewel held at the failure is never dropped";
  EXPECT_DOUBLE_EQ(held->alpha(), 0.5);
}

// Survivor: thresholds 8, 15, 20. n - 1 jewels rest on a platform (clear of its cut
// corners), the n-th falls beside it.
TEST_F(LevelPlayScoring, SurvivorFloorContactCountsTheDroppedJewels) {
  struct Case {
    int drops;
    bool passes;
    int starIndex;
  };
  for (const Case& c : {Case{7, false, 0}, Case{8, true, 2}, Case{15, true, 3}, Case{20, true, 4}}) {
    SCOPED_TRACE(testing::Message() << c.drops << " drops");
    // One icon more than the drops stays on the shelf, so the floor contact and not an emptied
    // shelf ends the play.
    newLevel().survivor(8, 15, 20).platform(platformEntry(150, 400, 300, 20)).icon(iconEntry("square", 10, 10),
                                                                                   c.drops + 1);
    startLevel();
    for (int i = 0; i < c.drops - 1; ++i) {
      // Squares 10 wide at steps of 12 leave gaps of 2; the nineteenth, at 256, still ends well
      // inside the platform's right edge at 300.
      drop(40 + 12 * i, 370);
      runMs(150);
    }
    ASSERT_FALSE(_failed || _succeeded) << "the platform holds them all";
    // This one spans 307 to 317 and falls past that edge. It counts as dropped all the same: 7 at
    // rest plus this one make the 8 that pass.
    drop(312, 370);
    ASSERT_TRUE(waitForResults(4000));
    EXPECT_EQ(levelState().droppedJewelCount(), c.drops);
    EXPECT_EQ(_succeeded, c.passes);
    EXPECT_EQ(_failed, !c.passes);
    if (c.passes) {
      EXPECT_TRUE(resultsShow(std::to_string(c.drops) + " jewels"));
      EXPECT_TRUE(imageNamed(starFilename(c.starIndex)));
      EXPECT_EQ(savedData.best_stars["Fixture 1"], c.starIndex);
    } else {
      EXPECT_TRUE(imageNamed("Level_Failed_157x120_2x.png"));
    }
  }
}

TEST_F(LevelPlayScoring, SurvivorSuccessWhileHoldingCountsTheReleasedJewel) {
  newLevel().survivor(8, 15, 20).platform(platformEntry(150, 400, 300, 20)).icon(iconEntry("square", 10, 10), 12);
  startLevel();
  for (int i = 0; i < 7; ++i) {
    drop(40 + 12 * i, 370);
    runMs(150);
  }
  drop(312, 370);
  runMs(150);
  touch("began", packedSlotX(1), shelfY());  // the ninth, held: it counts at the contact
  JewelPtr held = _jewel;
  ASSERT_TRUE(held);
  touch("moved", 200, 300);
  // The eighth jewel's floor contact ends the play with the threshold of 8 met, while the ninth is
  // still held.
  ASSERT_TRUE(runUntil([] { return _succeeded; }, 4000));
  runMs(500);
  EXPECT_FALSE(_levelEnded);
  floorContact();  // another contact after the success changes nothing
  EXPECT_FALSE(_failed);
  touch("ended", 200, 300);
  EXPECT_NE(held->body(), nullptr) << "the release after the success is still a drop";
  e().frame();
  ASSERT_TRUE(_levelEnded);
  EXPECT_TRUE(_succeeded);
  // Seven at rest, one fallen and the held one released: 7 + 1 + 1 = 9.
  EXPECT_TRUE(resultsShow("9 jewels"));
}

}  // namespace
}  // namespace pellimar
