// Stage 4's moving obstacles: after whole periods of their out-and-back motion they are back
// at their start positions and angles, and the error does not grow from period to period.
//
// Tolerance: a leg's speed is its distance over its time, but it runs for whole frames and
// its tween can end one frame late (the frame clock lands a hair under the leg's end), so
// a leg may overshoot by one frame of travel. Each leg aims at an absolute target, so this
// does not add up; the bound is one frame of the obstacle's fastest leg (up to 8 units for
// 4-9's top basket), not a flat 1-2 units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "level_fixture.h"
#include "platform/geometry.h"
#include "platform/physics.h"
#include "platform/scenes.h"

namespace pellimar {
namespace {

using pellimar_test::GameTest;

class Stage4Motion : public GameTest {};

struct Pose {
  double x = 0, y = 0, rotation = 0;
};

double distance(const Pose& a, const Pose& b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct Obstacle {
  JewelPtr jewel;
  Pose start, out;      // where it starts and where its first leg takes it
  double period = 0;    // ms: both legs' time and delay
  double oneFrame = 0;  // units travelled in one frame by its fastest leg
  int lastStep = 0;
  double furthest = 0, mostTurned = 0;
  std::vector<Pose> ends;  // pose at each completion of the way back
};

Obstacle describe(const JewelPtr& j, const static_jewel_entry& def, double frameMs) {
  Obstacle o;
  o.jewel = j;
  o.start = {def.x, def.y, def.rotation};
  const moving_step& first = def.movingList.front();
  o.out = {first.x.value_or(def.x), first.y.value_or(def.y), first.rotation.value_or(def.rotation)};
  for (const moving_step& s : def.movingList) {
    double time = s.time.value_or(500);
    o.period += time + s.delay.value_or(0);
    if (time > 0) o.oneFrame = std::max(o.oneFrame, distance(o.start, o.out) / time * frameMs);
  }
  o.lastStep = j->currentTransition;
  return o;
}

TEST_F(Stage4Motion, ObstaclesComeBackToTheirStartAfterEachOfThreePeriods) {
  const double frameMs = e().frameMs();
  const double dt = frameMs / 1000;
  const stage_definition& stage = stages[4];
  int obstaclesSeen = 0;
  for (int level = 1; level <= stage.levelCount(); ++level) {
    SCOPED_TRACE("level 4-" + std::to_string(level));
    enterLevel(level, 4);
    ASSERT_TRUE(runToGo());
    const auto* defs = entry(stage.level_static_jewels, level);
    ASSERT_NE(defs, nullptr);
    ASSERT_EQ(levelState().staticGroup->numChildren(), static_cast<int>(defs->size()));
    std::vector<Obstacle> obstacles;
    for (size_t k = 0; k < defs->size(); ++k) {
      auto j = std::dynamic_pointer_cast<Jewel>(levelState().staticGroup->child(static_cast<int>(k)));
      ASSERT_TRUE(j);
      ASSERT_EQ(j->hasMovingList, !(*defs)[k].movingList.empty());
      if (j->hasMovingList) obstacles.push_back(describe(j, (*defs)[k], frameMs));
    }
    obstaclesSeen += static_cast<int>(obstacles.size());

    double longest = 0;
    for (const Obstacle& o : obstacles) longest = std::max(longest, o.period);
    const double end = e().now() + 3 * longest + 200;
    while (e().now() < end) {
      e().frame();
      for (Obstacle& o : obstacles) {
        Pose now{o.jewel->x(), o.jewel->y(), o.jewel->rotation()};
        o.furthest = std::max(o.furthest, distance(now, o.start));
        o.mostTurned = std::max(o.mostTurned, std::abs(now.rotation - o.start.rotation));
        // Step 2 just completed and step 1 began: the frame then also ran one physics
        // step at step 1's speed, which is taken back here.
        int step = o.jewel->currentTransition;
        if (o.lastStep == 1 && step == 2) {
          platform::Vec2 v = e().physics().linearVelocity(*o.jewel);
          o.ends.push_back({now.x - v.x * dt, now.y - v.y * dt, now.rotation});
        }
        o.lastStep = step;
      }
    }

    for (size_t i = 0; i < obstacles.size(); ++i) {
      const Obstacle& o = obstacles[i];
      SCOPED_TRACE("obstacle " + std::to_string(i));
      // It really went out, so coming back means something.
      EXPECT_GE(o.furthest, 0.5 * distance(o.start, o.out));
      EXPECT_GE(o.mostTurned, 0.5 * std::abs(o.out.rotation - o.start.rotation));
      ASSERT_GE(o.ends.size(), 3u);
      const double tolerance = o.oneFrame + 0.05;
      for (size_t p = 0; p < 3; ++p) {
        SCOPED_TRACE("period " + std::to_string(p + 1));
        EXPECT_LE(distance(o.ends[p], o.start), tolerance);
        EXPECT_NEAR(o.ends[p].rotation, o.start.rotation, 0.01);
      }
      EXPECT_LE(distance(o.ends[2], o.start), distance(o.ends[0], o.start) + 0.25) << "drifts further each period";
    }
    e().scenes().exitCurrent();
    frames(1);
  }
  EXPECT_GT(obstaclesSeen, 0);
}

}  // namespace
}  // namespace pellimar
