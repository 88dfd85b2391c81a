// The animated backgrounds of the other art skins (BRIX 4's arm, BRIX 6's eyes, QUELL 1's
// filter and flames) come to rest for good when the results show, however often the
// player paused before, hold a dim, and leave nothing running when the level is retried
// or left.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/layout.h"
#include "app/pausable_transitions.h"
#include "app/stash.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/scenes.h"
#include "platform/timers.h"
#include "skin_fixture.h"

namespace {

using namespace pellimar;

struct Animated {
  const char* skin;
  int stage;
  std::vector<const char*> files;  // the moving pictures
  size_t count;                    // how many of them
};

const Animated kAnimated[] = {
    {"BRIX", 4, {"zombie_dangling_arm_13x61.png"}, 1},
    {"BRIX", 6, {"zombies_6_eyes_23x11.png"}, 4},
    {"QUELL", 1, {"lava_temple_filter_320x480.png", "fire2_sprites_40x85.png"}, 3},
};

void PrintTo(const Animated& a, std::ostream* os) { *os << a.skin << " " << a.stage; }

struct Pose {
  double x, y, rotation, xScale, yScale, alpha;
  int frame;
  bool operator==(const Pose&) const = default;
};

class AnimatedBackground : public pellimar_test::SkinGameTest, public ::testing::WithParamInterface<Animated> {
 protected:
  std::string skin() const override { return GetParam().skin; }

  std::vector<std::shared_ptr<platform::Image>> moving() {
    std::vector<std::shared_ptr<platform::Image>> out;
    for (const char* f : GetParam().files)
      for (auto& img : background(f)) out.push_back(img);
    return out;
  }
  static Pose pose(const platform::Image& o) {
    int frame = -1;
    if (auto* s = dynamic_cast<const platform::Sprite*>(&o)) frame = const_cast<platform::Sprite*>(s)->frame();
    return {o.x(), o.y(), o.rotation(), o.xScale(), o.yScale(), o.alpha(), frame};
  }
  std::vector<Pose> poses(const std::vector<std::shared_ptr<platform::Image>>& objects) {
    std::vector<Pose> out;
    for (auto& o : objects) {
      if (auto s = std::dynamic_pointer_cast<platform::Sprite>(o)) s->advance(e().now());
      out.push_back(pose(*o));
    }
    return out;
  }
  void pauseAndResume(int times) {
    for (int i = 0; i < times; ++i) {
      pressPause();
      runMs(700);
      pressPause();
      runMs(900);
    }
  }
};

TEST_P(AnimatedBackground, StopAfterThreePausesLeavesEverythingAtRest) {
  startLevel(1, GetParam().stage);
  auto objects = moving();
  ASSERT_EQ(objects.size(), GetParam().count);
  pauseAndResume(3);
  auto before = poses(objects);
  runMs(500);
  EXPECT_NE(poses(objects), before) << "still moving before the results";

  // A jewel let go beside the screen reaches the floor: the level ends and the results
  // stop the background.
  touch("began", packedSlotX(1), shelfY());
  touch("moved", screenLeft - 150, screenTop + 100);
  touch("ended", screenLeft - 150, screenTop + 100);
  ASSERT_TRUE(waitForResults());
  ASSERT_TRUE(runUntil([&] { return levelState().resultsShowing; }, 5000));
  for (auto& o : objects) EXPECT_EQ(trackedCount(o), 0u) << o->fileName() << ": a tween is left running";
  auto atRest = poses(objects);
  runMs(3000);
  EXPECT_EQ(poses(objects), atRest) << "nothing moves after the stop";
  for (auto& o : objects) {
    if (auto s = std::dynamic_pointer_cast<platform::Sprite>(o)) {
      EXPECT_FALSE(s->isPlaying());
    }
  }
}

TEST_P(AnimatedBackground, RetryWhilePausedLeavesNothingOfTheOldLevel) {
  startLevel(1, GetParam().stage);
  pauseAndResume(2);
  pressPause();
  std::vector<std::weak_ptr<platform::Image>> old;
  for (auto& o : moving()) old.push_back(o);
  pressButton(ResultButtonKind::Retry);
  for (auto& w : old) EXPECT_TRUE(w.expired()) << "an old picture is still held";
  // The new level animates on its own.
  auto fresh = moving();
  ASSERT_EQ(fresh.size(), GetParam().count);
  for (auto& o : fresh) EXPECT_EQ(trackedCount(o), 1u);
}

// Left by the back key while the phases a resume restarted run: the scene's exit cancels
// them (they do not just stop for want of their pictures).
TEST_P(AnimatedBackground, LeavingMidAnimationCancelsEveryTween) {
  startLevel(1, GetParam().stage);
  pauseAndResume(2);
  pressPause();
  runMs(300);
  pressPause();
  std::vector<std::weak_ptr<platform::Image>> old;
  for (auto& o : moving()) old.push_back(o);
  std::vector<TransitionHandle> running;
  auto collect = [&] {
    running.clear();
    for (auto& w : old)
      if (auto o = w.lock())
        for (auto& h : runningTransitions(o)) running.push_back(h);
  };
  ASSERT_TRUE(e().input().dispatchKey("back", "down"));
  ASSERT_TRUE(e().input().dispatchKey("back", "up"));
  // The fade takes a few frames, in which a phase may hand over to the next.
  while (e().scenes().currentName() == "game") {
    collect();
    ASSERT_FALSE(running.empty());
    e().frame();
  }
  ASSERT_EQ(e().scenes().currentName(), "level_select");
  for (auto& h : running) EXPECT_TRUE(h.tween.record()->cancelled);
  for (auto& w : old) EXPECT_TRUE(w.expired()) << "a picture of the level is still held";
}

INSTANTIATE_TEST_SUITE_P(, AnimatedBackground, ::testing::ValuesIn(kAnimated),
                         [](const ::testing::TestParamInfo<Animated>& i) {
                           return std::string(i.param.skin) + "_" + std::to_string(i.param.stage);
                         });

// Once dimmed, a background keeps the dimmed look: nothing that still runs (a pulse, a
// lightning flash, a pause and its end) takes it back.
struct Dimmed {
  const char* skin;
  int stage;
  const char* file;
  std::vector<std::pair<platform::Prop, double>> look;  // where the dim takes it
  bool strikes;                                         // lightning comes meanwhile
};

const Dimmed kDimmed[] = {
    {"QUELL", 1, "lava_temple_filter_320x480.png", {{platform::Prop::Alpha, 0.9}}, false},
    {"QUELL", 1, "fire2_sprites_40x85.png", {{platform::Prop::XScale, 1}, {platform::Prop::YScale, 0.5}}, false},
    {"BRIX", 1, "1_768x1024.jpg", {{platform::Prop::Alpha, 0.2}}, true},
    {"BRIX", 6, "6_768x1024.jpg", {{platform::Prop::Alpha, 0.2}}, false},
    {"BRIX", 6, "zombies_6_left_161x141.png", {{platform::Prop::Alpha, 0.7}}, false},
};

void PrintTo(const Dimmed& d, std::ostream* os) { *os << d.skin << " " << d.stage << " " << d.file; }

class DimmedBackground : public pellimar_test::SkinGameTest, public ::testing::WithParamInterface<Dimmed> {
 protected:
  std::string skin() const override { return GetParam().skin; }
};

TEST_P(DimmedBackground, HoldsItsLookWhateverStillRuns) {
  const Dimmed& d = GetParam();
  startLevel(1, d.stage);
  auto objects = background(d.file);
  ASSERT_FALSE(objects.empty()) << "no " << d.file;
  runMs(1000);  // the pulses are under way
  ASSERT_TRUE(levels->level_bg_dim_function);
  levels->level_bg_dim_function(300, 1000);
  runMs(1300 + e().frameMs());

  // Fourteen seconds, a pulse's back and forth and more, with two pauses in them.
  const double from = e().now();
  const double pauses[] = {from + 2000, from + 2700, from + 9000, from + 9700};
  size_t nextPause = 0;
  bool struck = false;
  while (e().now() < from + 14000) {
    for (auto& o : objects)
      for (auto [prop, value] : d.look)
        if (std::abs(o->prop(prop) - value) > 1e-9) {
          FAIL() << o->fileName() << " left the dimmed look at " << e().now() - from << " ms: " << o->prop(prop)
                 << " for " << value;
        }
    if (nextPause < std::size(pauses) && e().now() >= pauses[nextPause]) {
      pressPause();
      ++nextPause;
    }
    struck |= !bolts().empty();
    e().frame();
  }
  EXPECT_EQ(struck, d.strikes);
}

INSTANTIATE_TEST_SUITE_P(, DimmedBackground, ::testing::ValuesIn(kDimmed),
                         [](const ::testing::TestParamInfo<Dimmed>& i) {
                           return std::string(i.param.skin) + "_" + std::to_string(i.param.stage) + "_" +
                                  std::to_string(i.index);
                         });

// The lightning's timers go with the level too.
class BrixLightningTeardown : public pellimar_test::SkinGameTest {
 protected:
  std::string skin() const override { return "BRIX"; }
};

TEST_F(BrixLightningTeardown, RetryAndExitCancelTheStrikeTimers) {
  startLevel(1, 1);
  ASSERT_TRUE(runUntil([&] { return !bolts().empty(); }, 7000));
  runMs(150);  // the flash's second half is still to come
  std::vector<platform::TimerHandle> timers;
  for (const char* name : {"lightning", "lightning_strike2"}) timers.push_back(timerStash[name]);
  for (auto& t : timers) ASSERT_TRUE(t.active());
  pressPause();
  pressButton(ResultButtonKind::Retry);
  for (auto& t : timers) EXPECT_FALSE(t.active());

  timers = {timerStash["lightning"]};
  ASSERT_TRUE(timers.front().active()) << "the new level's first strike";
  pressPause();
  pressButton(ResultButtonKind::Map);
  ASSERT_TRUE(runUntil([&] { return e().scenes().currentName() == "level_select"; }, 2000));
  EXPECT_FALSE(timers.front().active());
}

}  // namespace
