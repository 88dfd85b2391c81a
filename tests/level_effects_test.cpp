// Jewel contacts (throttle, sound banks, dust), the level's particle effects and pause,
// on a headless game driven frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/stash.h"
#include "level_fixture.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/scenes.h"
#include "platform/timers.h"

namespace pellimar {
namespace {

using pellimar_test::GameTest;
using pellimar_test::iconEntry;
using pellimar_test::platformEntry;
using pellimar_test::slidingPlatform;

// A scene that does nothing, so that leaving the level leaves nothing running.
class QuietScene : public platform::Scene {};

// Most tests here hand contacts straight to the level's onCollision, without waiting for the
// physics to make any. They then read three traces: the per-pair counters, the audio log and the
// children of the particle layer.
class LevelEffects : public GameTest {
 protected:
  // The id and the colour matter most. Two ids in contact order form the key of the counters
  // ("5001 5002"), and the colour picks the dust picture that dustOf looks for.
  static JewelPtr jewel(double id, const std::string& colour, double x, double y) {
    auto j = std::make_shared<Jewel>(nullptr, 40, 40);
    j->name = "jewel";
    j->id = id;
    j->jewelColor = colour;
    j->setPosition(x, y);
    return j;
  }
  // The whole speed sits in velocity1 while velocity2 is zero, so the relative speed of the pair
  // equals the speed argument. No frame runs here, so effects can be checked at the same clock
  // time.
  void contact(const JewelPtr& a, const JewelPtr& b, double speed) {
    platform::CollisionEvent ev;
    ev.phase = "began";
    ev.object1 = a;
    ev.object2 = b;
    ev.velocity1 = {0, speed};
    ev.velocity2 = {0, 0};
    levelState().onCollision(ev);
  }
  // Banks of the clang sounds played since the audio log was last cleared.
  std::vector<int> clangBanks() const {
    std::vector<int> out;
    // Each bank owns eight consecutive channels, counted from 1. Integer division turns channels 1
    // to 8 into bank 1, 9 to 16 into bank 2, and so on; channel 17 gives 16 / 8 + 1 = 3.
    for (auto& r : h_->engine().audio().log())
      if (r.action == "play" && r.sound.find("clang") != std::string::npos) out.push_back((r.channel - 1) / 8 + 1);
    return out;
  }
  // Live particles whose picture ends with tail.
  int particlesNamed(const std::string& tail) {
    // The layer can be null, for instance before a level has made its first particle, and that
    // counts as zero.
    auto layer = levelState().particles.layer();
    int n = 0;
    if (layer)
      for (auto& c : layer->children())
        if (auto* img = dynamic_cast<platform::Image*>(c.get()); img && pellimar_test::endsWith(img->fileName(), tail))
          ++n;
    return n;
  }
  // A particle layer anywhere on the stage.
  bool stageHoldsParticles() {
    // Searches from the stage rather than from the current level, so that a layer left behind by a
    // level that has ended is found too.
    std::vector<platform::ObjectPtr> found;
    pellimar_test::collect(e().stage().shared_from_this(),
                           [](const platform::DisplayObject& o) { return o.name == "particles"; }, found);
    return !found.empty();
  }
  int dustOf(const std::string& colour) { return particlesNamed("dust_" + colour + "_32.png"); }
  // Runs whole frames and stops at the first one at or after t. The small tolerance keeps a clock
  // that is a rounding error short of t from costing an extra frame. Nothing runs when t has
  // already been reached.
  void runTo(double t) {
    while (e().now() < t - 1e-6) e().frame();
  }
  // The platform's top edge lies at 440 - 20 / 2 = 430 and it spans x 60 to 260. Its green and the
  // icon's red differ, so the dust of each can be counted apart. With two icons, one drop does not
  // empty the shelf.
  void basicLevel(int icons = 2) {
    auto p = platformEntry(160, 440, 200, 20);
    p.color = "green";
    auto i = iconEntry("square", 40, 40);
    i.color = "red";
    newLevel().platform(p).icon(i, icons);
  }
};

TEST_F(LevelEffects, ContactsOfAPairAreCountedAtLeast130MsApartAndAtMostEleven) {
  basicLevel();
  enterLevel();
  auto a = jewel(5001, "red", 100, 100), b = jewel(5002, "blue", 100, 200);
  const std::string ab = "5001 5002", ba = "5002 5001";
  e().audio().clearLog();
  // Step times are offsets from this one reading, so the rounding up to whole frames does not add
  // up from step to step.
  const double t0 = e().now();

  struct Step {
    double atMs;
    bool reversed;
    int countAfter;  // the key's count after the contact
    bool heard;
  };
  const Step steps[] = {
      {0, false, 1, true},     // counted
      {100, false, 1, false},  // too soon
      {100, true, 1, true},    // the other order is another key
      {130, false, 2, true},   // first frame at or after T + 130
      {200, false, 2, false},  // 67 ms after the last counted one
  };
  std::map<std::string, double> lastCounted;
  for (const Step& s : steps) {
    // The two steps at 100 share a frame, because the second call finds the clock already there.
    // The reversed contact is therefore counted only because its key is new, not because time has
    // passed.
    runTo(t0 + s.atMs);
    size_t before = clangBanks().size();
    s.reversed ? contact(b, a, 20) : contact(a, b, 20);
    const std::string& key = s.reversed ? ba : ab;
    // Only a counted contact moves the expected time. If a silent one moved it as well, a steady
    // stream of quick contacts would hold the pair silent for good.
    if (s.heard) lastCounted[key] = e().now();
    EXPECT_DOUBLE_EQ(levelState().lastCollisionTime[key], lastCounted[key]) << "a silent contact keeps the last time";
    EXPECT_EQ(levelState().collisionCount[key], s.countAfter) << "at +" << s.atMs;
    EXPECT_EQ(clangBanks().size(), before + (s.heard ? 1 : 0)) << "at +" << s.atMs;
  }

  // Spaced contacts count up to 11; the 12th and later are silent.
  for (int n = 3; n <= 14; ++n) {
    // 140 ms is above the 130 ms spacing, so the throttle never explains a silence in this loop;
    // only the cap of 11 can. The loop begins at 3 because the steps above left this key at 2.
    runTo(e().now() + 140);
    size_t before = clangBanks().size();
    contact(a, b, 20);
    EXPECT_EQ(levelState().collisionCount[ab], std::min(n, 11)) << "contact " << n;
    EXPECT_EQ(clangBanks().size(), before + (n <= 11 ? 1 : 0)) << "contact " << n;
  }
}

// The burst is the speed divided by 100 and rounded: 120 gives 1 and 260 gives 3. Speed 60 would
// round to 1 too but makes no dust, so slow contacts are cut off before the rounding. Speed 12 is
// heard as a first contact but not as a later one, while 16 is still heard later.
TEST_F(LevelEffects, TheSpeedChoosesTheBankAndHardContactsMakeTwoBursts) {
  basicLevel();
  enterLevel();
  struct Case {
    double speed;
    bool afterAnother;  // not the pair's first counted contact
    int bank;           // 0: silent
    int burst;          // particles of each colour
  };
  const Case cases[] = {
      {120, false, 1, 1}, {260, false, 1, 3}, {60, false, 2, 0},  {40, false, 3, 0},
      {12, false, 4, 0},  {12, true, 0, 0},   {16, true, 4, 0},   {101, true, 1, 1},
  };
  double id = 7000;
  for (const Case& c : cases) {
    // Each declarator is complete before the next, so b sees the raised id: the first pair is 7002
    // and 7003, the next 7004 and 7005. Fresh ids give every case an untouched counter.
    auto a = jewel(id += 2, "red", 100, 100), b = jewel(id + 1, "blue", 100, 200);
    if (c.afterAnother) {
      // Uses up the pair's first counted contact. The 200 ms that follow clear the 130 ms spacing,
      // so a silence afterwards comes from the speed alone.
      contact(a, b, 20);
      runTo(e().now() + 200);
    }
    // Cleared after the warm-up contact, whose own clang would otherwise appear among the measured
    // ones.
    e().audio().clearLog();
    // Dust of earlier cases may still be alive, so the counts are compared as differences. All
    // cases together make 10 particles, which stays below the cap of 25.
    int red = dustOf("red"), blue = dustOf("blue");
    contact(a, b, c.speed);
    std::vector<int> expected;
    if (c.bank) expected.push_back(c.bank);
    EXPECT_EQ(clangBanks(), expected) << "speed " << c.speed << (c.afterAnother ? " later" : " first");
    EXPECT_EQ(dustOf("red") - red, c.burst) << "speed " << c.speed;
    EXPECT_EQ(dustOf("blue") - blue, c.burst) << "speed " << c.speed;
    runTo(e().now() + 200);
  }
}

// The y axis points down, so the upper jewel has the smaller y and its lower edge is y + 20. With
// a at 260 and b at 150, b is the upper one and the dust starts at y 170 around x 220. At equal
// heights the second jewel is taken.
TEST_F(LevelEffects, DustRisesFromTheLowerEdgeOfTheUpperJewel) {
  basicLevel();
  enterLevel();
  struct Case {
    double ya, yb;
    double expectX, expectBottom;
  };
  // a sits at x 100, b at x 220; 40 x 40 jewels.
  const Case cases[] = {{100, 200, 100, 120}, {260, 150, 220, 170}, {180, 180, 220, 200}};
  double id = 9000;
  for (const Case& c : cases) {
    auto a = jewel(id += 2, "red", 100, c.ya), b = jewel(id + 1, "blue", 220, c.yb);
    auto layer = levelState().particles.layer();
    size_t before = layer ? static_cast<size_t>(layer->numChildren()) : 0;
    contact(a, b, 150);
    // Fetched again because the layer may not have existed before the contact.
    layer = levelState().particles.layer();
    ASSERT_TRUE(layer);
    // Speed 150 rounds to 2 particles for each of the two colours, hence 4.
    ASSERT_EQ(static_cast<size_t>(layer->numChildren()), before + 4);
    // New particles are appended behind the older ones, and no frame has run to remove any, so the
    // last four children are those of this contact.
    for (size_t i = before; i < before + 4; ++i) {
      auto& p = layer->child(static_cast<int>(i));
      EXPECT_NEAR(p->y(), c.expectBottom, 1e-9) << "ya " << c.ya << " yb " << c.yb;
      EXPECT_LE(std::abs(p->x() - c.expectX), 15) << "ya " << c.ya << " yb " << c.yb;
    }
    runTo(e().now() + 200);
  }
}

TEST_F(LevelEffects, NoNewDustWhile25ParticlesLive) {
  basicLevel();
  enterLevel();
  // The cap is looked at before dust is made and does not trim a burst: the second burst starts at
  // 13 live particles and takes the total to 26. Each contact in this test uses new ids, so the
  // pair throttle plays no part.
  contact(jewel(11, "red", 100, 100), jewel(12, "blue", 100, 200), 1300);  // two bursts of 13
  ASSERT_EQ(levelState().particles.liveCount(), 26);
  e().audio().clearLog();
  contact(jewel(13, "red", 100, 100), jewel(14, "blue", 100, 200), 500);
  EXPECT_EQ(levelState().particles.liveCount(), 26) << "no dust over the cap";
  EXPECT_EQ(clangBanks(), std::vector<int>{1}) << "the contact still sounds";
  runMs(3500);  // the dust has died away
  ASSERT_EQ(levelState().particles.liveCount(), 0);
  contact(jewel(15, "red", 100, 100), jewel(16, "blue", 100, 200), 500);
  EXPECT_EQ(levelState().particles.liveCount(), 10);
}

TEST_F(LevelEffects, ASquareDroppedOntoAPlatformHitsAtFreeFallSpeed) {
  basicLevel();
  startLevel();
  struct Hit {
    double time, speed;
  };
  std::vector<Hit> hits;
  int listener = e().physics().addCollisionListener([&](platform::CollisionEvent& ev) {
    // Platforms carry the name "jewel" as well, so this keeps the square's hit on the platform and
    // drops contacts with differently named objects such as the floor.
    if (ev.phase != "began" || ev.object1->name != "jewel" || ev.object2->name != "jewel") return;
    double dx = ev.velocity1.x - ev.velocity2.x, dy = ev.velocity1.y - ev.velocity2.y;
    hits.push_back({e().now(), std::hypot(dx, dy)});
  });
  e().audio().clearLog();
  const double h = 300;
  // The centre is released at 430 - 300 - 20 = 110, which puts the lower edge at 130.
  drop(160, 430 - h - 20);  // the square's lower edge 300 above the platform's top
  ASSERT_TRUE(runUntil([&] { return !hits.empty(); }, 3000));
  // The speed after falling h is the root of 2 * acceleration * h: the root of 2 * 294 * 300 =
  // 176400, which is 420.
  const double freeFall = std::sqrt(2 * 9.8 * 30 * h);
  EXPECT_NEAR(hits[0].speed, freeFall, 0.1 * freeFall);
  ASSERT_FALSE(clangBanks().empty());
  EXPECT_EQ(clangBanks()[0], 1);
  // Taken from the measured speed because the 10% tolerance, 378 to 462, spans two burst sizes:
  // 420 gives 4, while 460 gives 5.
  const int n = static_cast<int>(std::floor(hits[0].speed / 100 + 0.5));
  EXPECT_EQ(dustOf("red"), n) << "a burst in the dropped jewel's colour";
  EXPECT_EQ(dustOf("green"), n) << "a burst in the platform's colour";

  runMs(5000);
  e().physics().removeCollisionListener(listener);
  int counted = 0;
  // Adds up every key, so contacts reported in either order of the pair fall under the same limit.
  for (auto& [key, c] : levelState().collisionCount) {
    EXPECT_LE(c, 11) << key;
    counted += c;
  }
  EXPECT_LE(counted, 11) << "one pair settling: at most 11 counted contacts";
  EXPECT_LE(static_cast<int>(clangBanks().size()), counted) << "only counted contacts sound";
}

TEST_F(LevelEffects, TheFingerTrailFollowsOnlyTheLastJewelFromTheShelf) {
  basicLevel(2);
  startLevel();
  drop(120, 300);
  EXPECT_FALSE(levelState().particles.isEmitting("finger")) << "two icons on the shelf";
  runMs(500);
  // The one icon left is picked up from slot 1, the same place as the first.
  touch("began", packedSlotX(1), shelfY());
  ASSERT_TRUE(_jewel);
  EXPECT_TRUE(levelState().particles.isEmitting("finger"));
  touch("moved", 200, 200);
  auto* f = levelState().particles.emitter("finger");
  ASSERT_TRUE(f);
  EXPECT_DOUBLE_EQ(f->x, _jewel->x());
  // The emitter rides above the jewel: at its centre in x, and 10 above its upper edge in y.
  EXPECT_DOUBLE_EQ(f->y, _jewel->contentBounds().yMin - 10);
  runMs(500);
  EXPECT_GT(dustOf("red"), 0);
  touch("ended", 200, 200);
  EXPECT_FALSE(levelState().particles.isEmitting("finger")) << "an accepted drop stops the trail";
}

// However a drag of the last jewel ends, the trail does not stay behind where the jewel was.
TEST_F(LevelEffects, EveryEndOfTheLastDragStopsTheTrail) {
  struct Row {
    const char* what;
    const char* phase;  // of the release
    double x, y;        // the held jewel's centre at the release
    bool failFirst;     // the first jewel falls past the platform and the level fails meanwhile
    bool pauseFirst;    // a second finger pauses the play meanwhile
    bool dropped;
  };
  const Row rows[] = {
      {"a release refused inside the platform", "ended", 160, 440, false, false, false},
      {"a cancelled touch inside the platform", "cancelled", 160, 440, false, false, false},
      {"a cancelled touch over open ground", "cancelled", 160, 300, false, false, true},
      {"a release after the level failed", "ended", 160, 300, true, false, false},
      {"a release while paused", "ended", 160, 300, false, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    auto p = platformEntry(160, 440, 200, 20);
    newLevel().disallowWarping().platform(p).icon(iconEntry("square", 40, 40), 2);
    startLevel();
    // At x 20 the 40 wide square covers 0 to 40 and misses the platform, which starts at 60, so it
    // falls and the level fails. At x 160 it lands.
    drop(r.failFirst ? 20 : 160, 380);
    runMs(500);
    touch("began", packedSlotX(1), shelfY());
    ASSERT_TRUE(_jewel);
    ASSERT_TRUE(levelState().particles.isEmitting("finger"));
    // A dragged jewel is held away from the finger by yOffsetForDragging. Taking the offset off
    // the touch puts the jewel's centre exactly at the row's point.
    touch("moved", r.x, r.y - yOffsetForDragging);
    if (r.failFirst) {
      ASSERT_TRUE(runUntil([] { return _failed; }, 4000));
    }
    if (r.pauseFirst) {
      // The last argument makes this a different finger, so the drag of the first one is still
      // open when the pause begins.
      touch("began", screenLeft + 30.5, levelState().playAreaTop + 36, 1);
      touch("ended", screenLeft + 30.5, levelState().playAreaTop + 36, 1);
      ASSERT_TRUE(levelState().isPaused);
    }
    // Keeps the jewel reachable after the release, whatever becomes of the global. A body on it
    // then tells a real drop from a refused one.
    JewelPtr held = _jewel;
    touch(r.phase, r.x, r.y - yOffsetForDragging);
    EXPECT_EQ(held->body() != nullptr, r.dropped);
    EXPECT_FALSE(_jewel_being_dragged);
    EXPECT_FALSE(levelState().particles.isEmitting("finger"));
  }
}

TEST_F(LevelEffects, AThreeStarResultStartsTheFallingStarsAfterASecond) {
  struct Case {
    double three, two;
    bool stars;
  };
  // The drop comes 500 ms after go, so a three-star limit of 0 cannot be met and the second case
  // ends with two stars.
  for (const Case& c : {Case{1000, 2000, true}, Case{0, 1000, false}}) {
    auto p = platformEntry(160, 440, 200, 20);
    newLevel().platform(p).icon(iconEntry("square", 40, 40)).starTimes(c.three, c.two);
    startLevel();
    runMs(500);
    drop(160, 380);
    ASSERT_TRUE(waitForResults());
    ASSERT_TRUE(_succeeded);
    // The emitter counts as emitting as soon as the results open, although its first star only
    // shows between 900 and 1100 ms later.
    EXPECT_EQ(levelState().particles.isEmitting("congrats"), c.stars) << "three " << c.three;
    runMs(900);
    EXPECT_EQ(particlesNamed("colored_stars_32.png"), 0) << "not before a second";
    runMs(200);
    if (c.stars) {
      EXPECT_GT(particlesNamed("colored_stars_32.png"), 0);
      // They fall over the dimmed play and behind everything the results show.
      LevelState& level = levelState();
      auto stars = level.particles.layer();
      ASSERT_TRUE(stars);
      // Child indexes are comparable only within one parent, so this must hold before the order
      // below means anything. A higher index is drawn later and therefore in front.
      ASSERT_EQ(stars->parent(), level.view.get());
      const int at = level.view->indexOf(stars.get());
      EXPECT_GT(at, level.view->indexOf(level.dimRect.get()));
      EXPECT_LT(at, level.view->indexOf(level.resultsGroup.get())) << "behind the score";
      ASSERT_FALSE(level.resultButtons.empty());
      for (auto& b : level.resultButtons) {
        EXPECT_LT(at, level.view->indexOf(b.image.get()));
        EXPECT_LT(at, level.view->indexOf(b.caption.get()));
      }
    } else {
      EXPECT_EQ(particlesNamed("colored_stars_32.png"), 0);
    }
    runMs(2000);
    if (!c.stars) {
      EXPECT_EQ(particlesNamed("colored_stars_32.png"), 0) << "two stars start nothing";
    }
    // Leaves the level so that the next case enters the scene afresh.
    e().scenes().exitCurrent();
  }
}

class LevelPause : public LevelEffects {
 protected:
  // The same touch pauses and resumes, so tests check isPaused after each press to know which of
  // the two happened.
  void pressPause() {
    touch("began", screenLeft + 30.5, levelState().playAreaTop + 36);
    touch("ended", screenLeft + 30.5, levelState().playAreaTop + 36);
  }
  void press(double x, double y) {
    touch("began", x, y);
    touch("ended", x, y);
  }
  struct Pose {
    double x, y, r;
  };
  // Copies the numbers rather than the objects, so a list taken at the pause can be compared with
  // one taken later. A missing group gives an empty list.
  static std::vector<Pose> poses(const std::shared_ptr<platform::Group>& g) {
    std::vector<Pose> out;
    if (g)
      for (auto& c : g->children()) out.push_back({c->x(), c->y(), c->rotation()});
    return out;
  }
};

TEST_F(LevelPause, APauseDuringTheCountInHoldsGoAndLeavesTheTimeAlone) {
  basicLevel();
  enterLevel();
  runMs(1500);
  pressPause();
  ASSERT_TRUE(levelState().isPaused);
  const double pausedAt = e().now();
  ASSERT_TRUE(levelState().countdownImage);
  EXPECT_DOUBLE_EQ(levelState().countdownImage->alpha(), 0.25);
  // 1500 + 2000 ms is past the 3000 ms count-in, so go would have come by now had the pause not
  // held it.
  runMs(2000);
  EXPECT_FALSE(_level_has_started) << "go waits while paused";
  pressPause();
  ASSERT_FALSE(levelState().isPaused);
  const double paused = e().now() - pausedAt;
  ASSERT_TRUE(runToGo());
  // The pause pushes go itself back by its full length. That is why totalPausedTime stays zero
  // below: taking the pause off the play time as well would count it twice.
  EXPECT_NEAR(levelState().levelStartTime - enteredAt_, 3000 + paused, e().frameMs() + 1e-6);
  EXPECT_DOUBLE_EQ(levelState().totalPausedTime, 0) << "a pause before go is not taken off the time";
}

TEST_F(LevelPause, APauseAfterGoHoldsBodiesObstaclesAndTheScore) {
  auto p = platformEntry(160, 440, 200, 20);
  auto block = slidingPlatform(40, 250, 40, 20, 100, 2000);
  newLevel().platform(p).platform(block).icon(iconEntry("square", 40, 40), 2);
  startLevel();
  const double go = levelState().levelStartTime;
  JewelPtr obstacle;
  for (auto& c : levelState().staticGroup->children())
    if (auto j = std::dynamic_pointer_cast<Jewel>(c); j && j->hasMovingList) obstacle = j;
  ASSERT_TRUE(obstacle);
  runMs(300);
  // The centre has 210 to fall before the square rests on the platform, which takes about 1.2 s.
  // The pause 300 ms later therefore catches it in mid-air, where a body that was not held would
  // visibly move.
  drop(160, 200);
  runMs(300);

  pressPause();
  ASSERT_TRUE(levelState().isPaused);
  const double pausedAt = e().now();
  EXPECT_TRUE(levelState().particles.frozen());
  auto still = poses(levelState().droppedGroup), stillStatic = poses(levelState().staticGroup);
  runMs(1000);
  auto later = poses(levelState().droppedGroup), laterStatic = poses(levelState().staticGroup);
  ASSERT_EQ(later.size(), still.size());
  for (size_t i = 0; i < still.size(); ++i) {
    EXPECT_DOUBLE_EQ(later[i].x, still[i].x);
    EXPECT_DOUBLE_EQ(later[i].y, still[i].y);
    EXPECT_DOUBLE_EQ(later[i].r, still[i].r);
  }
  for (size_t i = 0; i < stillStatic.size(); ++i) {
    EXPECT_DOUBLE_EQ(laterStatic[i].x, stillStatic[i].x);
    EXPECT_DOUBLE_EQ(laterStatic[i].y, stillStatic[i].y);
  }
  pressPause();
  ASSERT_FALSE(levelState().isPaused);
  EXPECT_FALSE(levelState().particles.frozen());
  const double paused = e().now() - pausedAt;
  // Exact equality works because both ends of the pause are read from the test clock, which moves
  // only with frames.
  EXPECT_DOUBLE_EQ(levelState().totalPausedTime, paused);

  // The first step ends late by the pause, with the obstacle where the step takes it.
  ASSERT_EQ(obstacle->currentTransition, 2);
  // currentTransition reads 2 for as long as the first step runs, so its change marks the end of
  // that step.
  ASSERT_TRUE(runUntil([&] { return obstacle->currentTransition != 2; }, 5000));
  EXPECT_NEAR(e().now() - go, 2000 + paused, 2 * e().frameMs());
  EXPECT_NEAR(obstacle->x(), 100, 3);

  // Empties the shelf, which the level needs before it can succeed. At x 95 the square covers 75
  // to 115, clear of the first one around 160 and still above the platform.
  drop(95, 385);
  ASSERT_EQ(levelState().iconsOnShelf(), 0);
  ASSERT_TRUE(runUntil([] { return _succeeded || _failed; }, 8000));
  ASSERT_TRUE(_succeeded);
  // runUntil checks after each frame, so the clock still shows the frame in which the level
  // succeeded. The pause is taken off once.
  EXPECT_NEAR(levelState().levelDuration, e().now() - go - paused, 1e-6);
}

TEST_F(LevelPause, ShelfIconsRefuseTouchesWhilePaused) {
  basicLevel();
  startLevel();
  pressPause();
  ASSERT_TRUE(levelState().isPaused);
  const int dropped = levelState().droppedGroup->numChildren();
  touch("began", packedSlotX(1), shelfY());
  EXPECT_FALSE(_jewel);
  EXPECT_FALSE(_jewel_being_dragged);
  touch("ended", packedSlotX(1), shelfY());
  EXPECT_EQ(levelState().droppedGroup->numChildren(), dropped);
  pressPause();
  touch("began", packedSlotX(1), shelfY());
  EXPECT_TRUE(_jewel) << "accepted again after resuming";
  // Released well below the shelf so that the drag does not stay open at the end of the test.
  touch("ended", packedSlotX(1), shelfY() + 200);
}

TEST_F(LevelPause, RetryFromThePauseLayerStartsAnUnpausedLevel) {
  basicLevel();
  startLevel();
  drop(160, 300);
  runMs(800);
  pressPause();
  ASSERT_TRUE(levelState().isPaused);
  ASSERT_TRUE(levelState().particles.frozen());
  // A weak pointer does not keep the level alive, so its expiry shows that no owner is left, be it
  // a timer, a callback or a display object.
  std::weak_ptr<LevelState> paused = levelState().shared_from_this();
  press(_W2 + 60, screenTop + 200);  // Retry
  EXPECT_TRUE(paused.expired()) << "the paused level is gone with its particles";
  // This holds for the new level too, which has no layer until its first particle.
  EXPECT_FALSE(stageHoldsParticles());
  EXPECT_FALSE(levelState().isPaused);
  EXPECT_EQ(levelState().totalPausedTime, 0);
  EXPECT_FALSE(levelState().pauseOverlay);
  EXPECT_TRUE(e().physics().isRunning());
  EXPECT_FALSE(levelState().particles.frozen());
  EXPECT_EQ(levelState().particles.liveCount(), 0);
  EXPECT_EQ(levelState().droppedGroup->numChildren(), 0);
  ASSERT_TRUE(runToGo());
  drop(160, 300);
  ASSERT_TRUE(runUntil([&] { return levelState().particles.liveCount() > 0; }, 3000)) << "dust moves again";
  auto layer = levelState().particles.layer();
  ASSERT_TRUE(layer);
  const double y0 = layer->child(0)->y();
  runMs(300);
  ASSERT_GT(layer->numChildren(), 0);
  EXPECT_NE(layer->child(0)->y(), y0);
}

TEST_F(LevelPause, MapFromThePauseLayerLeavesNothingRunning) {
  // The target scene starts no timers of its own, so whatever is still pending after the change
  // must come from the level.
  e().scenes().registerScene("level_select", [] { return std::make_unique<QuietScene>(); });
  basicLevel();
  startLevel();
  drop(160, 300);
  runMs(800);
  pressPause();
  ASSERT_TRUE(levelState().isPaused);
  std::weak_ptr<LevelState> left = levelState().shared_from_this();
  press(_W2 - 60, screenTop + 200);  // Back to Map
  // The name alone is not enough: the old scene may still be fading out, and its level is only
  // required to be gone once the transition is over.
  ASSERT_TRUE(runUntil([&] {
    return e().scenes().currentName() == "level_select" && !e().scenes().transitioning();
  }, 2000));
  EXPECT_EQ(e().timers().pendingCount(), 0u);
  EXPECT_TRUE(timerStash.empty());
  EXPECT_FALSE(e().physics().hasWorld());
  EXPECT_TRUE(left.expired()) << "nothing of the level outlives it";
  EXPECT_FALSE(game().level());
  EXPECT_FALSE(stageHoldsParticles());
  // A second look after half a second catches a timer that is started late.
  runMs(500);
  EXPECT_EQ(e().timers().pendingCount(), 0u);
}

TEST_F(LevelPause, APauseTouchAfterAFailureBeforeTheResultsIsRefused) {
  basicLevel();
  startLevel();
  drop(160, 300);
  runMs(300);
  // A hand-made contact with the floor fails the level without running a frame. That holds open
  // the short gap in which _failed is set and _levelEnded is not, which the next frame closes.
  platform::CollisionEvent ev;
  ev.phase = "began";
  ev.object1 = levelState().droppedGroup->child(0);
  ev.object2 = levelState().floor;
  levelState().onCollision(ev);
  ASSERT_TRUE(_failed);
  ASSERT_FALSE(_levelEnded);
  // A refused touch must be silent as well, so the clicks are counted before and after it.
  const int clicks = soundCount("mouse_click");
  pressPause();
  EXPECT_FALSE(levelState().isPaused);
  EXPECT_FALSE(levelState().pauseOverlay);
  EXPECT_FALSE(levelState().pausedImage);
  EXPECT_EQ(soundCount("mouse_click"), clicks);
  e().frame();
  ASSERT_TRUE(_levelEnded) << "the results open";
  EXPECT_FALSE(levelState().isPaused);
  EXPECT_FALSE(levelState().pauseOverlay) << "no pause layer under the results";
  EXPECT_FALSE(levelState().particles.frozen());
}

}  // namespace
}  // namespace pellimar
