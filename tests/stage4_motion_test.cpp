// Stage 4's moving obstacles: after whole periods of their out-and-back motion they are back
// where they started, and the error does not grow from one period to the next.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "level_fixture.h"

namespace pellimar {
namespace {

using pellimar_test::GameTest;

class Stage4Motion : public GameTest {};

struct Pose {
  double x = 0, y = 0, rotation = 0;
};

struct Obstacle {
  JewelPtr jewel;
  Pose start;
  double period = 0;  // ms: both legs' time and delay
  int lastTransition = 0;
  std::vector<Pose> ends;  // pose at each completion of the way back
};

double sumOfLegs(const std::vector<moving_step>& steps) {
  double t = 0;
  for (const auto& s : steps) t += s.time.value_or(500) + s.delay.value_or(0);
  return t;
}

double distance(const Pose& a, const Pose& b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST_F(Stage4Motion, Explore) {
  const auto& stage = stages[4];
  for (int level = 1; level <= stage.levelCount(); ++level) {
    enterLevel(level, 4);
    ASSERT_TRUE(runToGo());
    std::vector<Obstacle> obstacles;
    const auto* entries = entry(stage.level_static_jewels, level);
    ASSERT_NE(entries, nullptr);
    size_t k = 0;
    for (auto& c : lp.staticGroup->children()) {
      auto j = std::dynamic_pointer_cast<Jewel>(c);
      ASSERT_TRUE(j);
      const static_jewel_entry& def = (*entries)[k++];
      if (!j->hasMovingList) continue;
      obstacles.push_back({j, {def.x, def.y, def.rotation}, sumOfLegs(def.movingList), j->currentTransition, {}});
    }
    double longest = 0;
    for (auto& o : obstacles) longest = std::max(longest, o.period);
    const double dt = e().frameMs() / 1000;
    const double end = e().now() + 3 * longest + 200;
    while (e().now() < end) {
      e().frame();
      for (auto& o : obstacles) {
        int now = o.jewel->currentTransition;
        if (o.lastTransition == 1 && now == 2) {
          platform::Vec2 v = e().physics().linearVelocity(*o.jewel);
          o.ends.push_back({o.jewel->x() - v.x * dt, o.jewel->y() - v.y * dt, o.jewel->rotation()});
        }
        o.lastTransition = now;
      }
    }
    for (size_t i = 0; i < obstacles.size(); ++i) {
      auto& o = obstacles[i];
      std::printf("4-%d #%zu period %g ends %zu:", level, i, o.period, o.ends.size());
      for (auto& p : o.ends) std::printf(" [%.3f r%.3f]", distance(p, o.start), p.rotation - o.start.rotation);
      std::printf("\n");
    }
    e().scenes().exitCurrent();
    frames(1);
  }
}

}  // namespace
}  // namespace pellimar
