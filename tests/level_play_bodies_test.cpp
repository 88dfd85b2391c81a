// Bodies of a level: the materials each kind of jewel gets, bullets for high releases,
// moving obstacles and their steps, tilt gravity, and timers and references that
// outlive their level.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <limits>

#include "app/stash.h"
#include "level_fixture.h"
#include "platform/display.h"
#include "platform/geometry.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/scenes.h"
#include "play/jewel_outlines.h"
#include "play/recorder.h"

namespace pellimar {
namespace {

using pellimar_test::GameTest;
using pellimar_test::iconEntry;
using pellimar_test::platformEntry;

class LevelPlayBodies : public GameTest {
 protected:
  JewelPtr staticJewel(int i) { return std::dynamic_pointer_cast<Jewel>(levelState().staticGroup->child(i)); }
};

moving_step stepTo(double x, double time, bool reset = false) {
  moving_step s;
  s.x = x;
  s.time = time;
  s.reset = reset;
  return s;
}

struct Material {
  int fixtures;
  bool circle;
  double density, friction, bounce;
};

void expectFixtures(const Jewel& j, const Material& m, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_NE(j.body(), nullptr);
  int n = 0;
  for (const b2Fixture* f = j.body()->GetFixtureList(); f; f = f->GetNext(), ++n) {
    EXPECT_EQ(f->GetType() == b2Shape::e_circle, m.circle);
    if (m.circle) {
      EXPECT_NEAR(f->GetShape()->m_radius * platform::kUnitsPerMetre, j.jewelWidth / 2, 1e-4);
    }
    EXPECT_NEAR(f->GetDensity(), m.density, 1e-6);
    EXPECT_NEAR(f->GetFriction(), m.friction, 1e-6);
    EXPECT_NEAR(f->GetRestitution(), m.bounce, 1e-6);
    EXPECT_FALSE(f->IsSensor());
  }
  EXPECT_EQ(n, m.fixtures);
}

TEST_F(LevelPlayBodies, MaterialsByShapeAndBodyKind) {
  struct Shape {
    const char* name;
    double w, h;
    int outlineFixtures;  // 0: a ball, one circle
  };
  const int ellipseParts = static_cast<int>(shapeTable().get("circle_256").size());
  ASSERT_GT(ellipseParts, 0);
  const Shape shapes[] = {
      {"square", 40, 30, 1}, {"triangle", 40, 40, 1}, {"teardrop", 28, 40, 3}, {"circle", 40, 30, ellipseParts},
      {"circle", 30, 30, 0},
  };
  auto b = newLevel();
  int i = 0;
  for (const Shape& s : shapes) {
    auto fixed = platformEntry(30 + 60 * i, 200, s.w, s.h, s.name);
    auto moving = platformEntry(30 + 60 * i, 300, s.w, s.h, s.name);
    moving.movingList = {stepTo(40 + 60 * i, 1000), stepTo(30 + 60 * i, 1000, true)};
    b.platform(fixed).platform(moving).icon(iconEntry(s.name, s.w, s.h));
    ++i;
  }
  startLevel();

  auto& physics = e().physics();
  for (int k = 0; k < 5; ++k) {
    const Shape& s = shapes[k];
    const bool ball = s.outlineFixtures == 0;
    std::string what = std::string(s.name) + " " + std::to_string(int(s.w)) + "x" + std::to_string(int(s.h));
    JewelPtr fixed = staticJewel(2 * k), moving = staticJewel(2 * k + 1);
    EXPECT_EQ(physics.bodyType(*fixed), platform::BodyType::Static);
    EXPECT_EQ(physics.bodyType(*moving), platform::BodyType::Kinematic);
    EXPECT_TRUE(physics.isBullet(*moving)) << what;
    expectFixtures(*fixed, ball ? Material{1, true, 1, 0.35, 0.2} : Material{s.outlineFixtures, false, 0.2, 0.35, 0.2},
                   what + " static");
    expectFixtures(*moving, ball ? Material{1, true, 1, 10, 0} : Material{s.outlineFixtures, false, 0, 10, 0.2},
                   what + " kinematic");
    JewelPtr dropped = drop(30 + 60 * k, 100 + 10 * k);  // in the air above the platforms
    ASSERT_TRUE(dropped);
    EXPECT_EQ(physics.bodyType(*dropped), platform::BodyType::Dynamic);
    expectFixtures(*dropped, ball ? Material{1, true, 1, 0.35, 0.2} : Material{s.outlineFixtures, false, 0.2, 0.35, 0.2},
                   what + " dynamic");
    runMs(150);  // the shelf shifts the next icon into slot 1
  }
  // The floor: a static sensor.
  ASSERT_NE(levelState().floor->body(), nullptr);
  EXPECT_EQ(physics.bodyType(*levelState().floor), platform::BodyType::Static);
  EXPECT_TRUE(levelState().floor->body()->GetFixtureList()->IsSensor());
}

TEST_F(LevelPlayBodies, HighReleasesAreBulletsForThreeSeconds) {
  struct Case {
    double aboveBottom;
    bool bullet;
  };
  for (const Case& c : {Case{300, false}, Case{300.5, true}, Case{200, false}}) {
    SCOPED_TRACE(testing::Message() << c.aboveBottom << " above the bottom edge");
    newLevel().platform(platformEntry(160, screenBottom - 40, 300, 20)).icon(iconEntry("square", 20, 20), 2);
    startLevel();
    JewelPtr j = drop(160, screenBottom - c.aboveBottom);
    ASSERT_TRUE(j);
    EXPECT_EQ(e().physics().isBullet(*j), c.bullet);
    runMs(2950);
    EXPECT_EQ(e().physics().isBullet(*j), c.bullet) << "still within the 3000 ms";
    runMs(100);
    EXPECT_FALSE(e().physics().isBullet(*j));
    EXPECT_FALSE(j->bulletTimer.active());
  }
}

// A cycle ends when its last step's tween completes and the first step sets off again: the
// obstacle must be back at its start then, every time, and the cycles keep their pace.
TEST_F(LevelPlayBodies, TwoStepObstacleLoopsWithoutDrift) {
  auto obstacle = platformEntry(100, 300, 40, 10);
  obstacle.movingList = {stepTo(200, 1000), stepTo(100, 1000, true)};
  newLevel().platform(obstacle).icon(iconEntry("square", 20, 20));
  startLevel();
  JewelPtr j = staticJewel(0);
  auto& physics = e().physics();
  const double go = levelState().levelStartTime;
  double maxX = j->x(), prevX = j->x(), prevVx = physics.linearVelocity(*j).x;
  int cycles = 0;
  while (e().now() < go + 20000 + 1) {
    e().frame();
    const double vx = physics.linearVelocity(*j).x;
    if (prevVx < 0 && vx > 0) {  // the first step started again; prevX is where the last one ended
      ++cycles;
      EXPECT_NEAR(prevX, 100, 1) << "end of cycle " << cycles;
      EXPECT_NEAR(e().now() - go, 2000.0 * cycles, e().frameMs() + 1e-6) << "end of cycle " << cycles;
    }
    EXPECT_NEAR(j->y(), 300, 1e-6);
    maxX = std::max(maxX, prevX);
    prevX = j->x();
    prevVx = vx;
  }
  EXPECT_EQ(cycles, 10);
  // A tween may end one frame late on the float clock: at most one frame's travel beyond.
  EXPECT_NEAR(maxX, 200, 100 / 30.0 + 0.01);
}

TEST_F(LevelPlayBodies, StepWithZeroDelayWaitsOneTick) {
  auto obstacle = platformEntry(100, 300, 40, 10);
  moving_step s = stepTo(200, 1000);
  s.delay = 0;
  obstacle.movingList = {s};
  newLevel().platform(obstacle).icon(iconEntry("square", 20, 20));
  startLevel();  // returns after the frame of go, in which the step starts
  JewelPtr j = staticJewel(0);
  platform::Vec2 v = e().physics().linearVelocity(*j);
  EXPECT_DOUBLE_EQ(v.x, 0);
  EXPECT_DOUBLE_EQ(v.y, 0);
  e().frame();
  v = e().physics().linearVelocity(*j);
  EXPECT_NEAR(v.x, 100, 1e-3);
  EXPECT_NEAR(v.y, 0, 1e-9);
}

TEST_F(LevelPlayBodies, TiltReadings) {
  struct Case {
    const char* orientation;
    double reading;  // sideways gravity, held steady (no instant change)
    double g;        // after the 1.5 factor and clamping
  };
  const Case cases[] = {
      {"portrait", 0, 0},           {"portrait", 0.2, 0.3},          {"portrait", -0.4, -0.6},
      {"portrait", 2.0 / 3, 1},     {"portrait", 0.9, 1},            {"portrait", -3, -1},
      {"portraitUpsideDown", 0.2, 0.3}, {"portraitUpsideDown", -0.9, -1},
  };
  newLevel().tilt().icon(iconEntry("square", 20, 20));
  enterLevel();
  ASSERT_TRUE(levelState().tiltBubble);
  const double centre = levelState().tiltBubbleCenterX;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orientation << " " << c.reading);
    e().input().setOrientation(c.orientation);
    e().input().dispatchAccelerometer(c.reading, -1, 0);
    e().input().dispatchAccelerometer(c.reading, -1, 0);
    const double mirror = std::string(c.orientation) == "portraitUpsideDown" ? -1 : 1;
    EXPECT_NEAR(e().physics().gravity().x, mirror * 9.8 * c.g, 1e-9);
    EXPECT_DOUBLE_EQ(e().physics().gravity().y, 9.8);
    EXPECT_NEAR(levelState().tiltBubble->x() - centre, -mirror * 60 / 3.5 * c.g, 1e-9);
  }
  // The instant change adds to the reading: 0.1 then 0.3 gives (0.3 + 0.2) x 1.5.
  e().input().setOrientation("portrait");
  e().input().dispatchAccelerometer(0.1, -1, 0);
  e().input().dispatchAccelerometer(0.3, -1, 0);
  EXPECT_NEAR(e().physics().gravity().x, 9.8 * 0.75, 1e-9);
  // Readings that are not numbers leave gravity and the bubble as they were.
  const double bubble = levelState().tiltBubble->x();
  for (double broken : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(broken);
    e().input().dispatchAccelerometer(broken, -1, 0);
    EXPECT_NEAR(e().physics().gravity().x, 9.8 * 0.75, 1e-9);
    EXPECT_DOUBLE_EQ(e().physics().gravity().y, 9.8);
    EXPECT_DOUBLE_EQ(levelState().tiltBubble->x(), bubble);
  }
  // The next reading's instant change is broken too; the one after counts again.
  e().input().dispatchAccelerometer(0.3, -1, 0);
  e().input().dispatchAccelerometer(0.3, -1, 0);
  EXPECT_NEAR(e().physics().gravity().x, 9.8 * 0.45, 1e-9);
}

// Timers that are not stashed (bullet ends, delayed starts) must do nothing once their
// jewel has gone; ASan builds turn a slip into a failure.
TEST_F(LevelPlayBodies, PendingJewelTimersOutliveARetrySafely) {
  auto obstacle = platformEntry(100, 300, 40, 10);
  moving_step late = stepTo(200, 1000);
  late.delay = 2000;
  obstacle.movingList = {late, stepTo(100, 1000, true)};
  newLevel().platform(obstacle).platform(platformEntry(160, 440, 300, 20)).icon(iconEntry("square", 20, 20), 3);
  startLevel();
  JewelPtr oldObstacle = staticJewel(0);
  JewelPtr bullet = drop(250, 100);
  ASSERT_TRUE(bullet && bullet->bulletTimer.active());
  ASSERT_FALSE(oldObstacle->delayedStarts.empty());
  runMs(300);

  game().retryLevel();
  EXPECT_TRUE(oldObstacle->isRemoved());
  EXPECT_TRUE(bullet->isRemoved());
  EXPECT_EQ(oldObstacle->body(), nullptr);
  EXPECT_EQ(bullet->body(), nullptr);
  for (auto& t : oldObstacle->delayedStarts) EXPECT_FALSE(t.active());
  ASSERT_TRUE(runToGo());
  JewelPtr newObstacle = staticJewel(0);
  ASSERT_NE(newObstacle, oldObstacle);
  runMs(4000);  // past the old bullet end and the old delayed start
  EXPECT_EQ(bullet->body(), nullptr);
  EXPECT_EQ(oldObstacle->body(), nullptr);
  EXPECT_EQ(e().physics().bodyCount(), 3) << "floor, obstacle, platform of the new play";
  EXPECT_FALSE(_failed || _succeeded);

  // Leaving through the scene manager with timers pending does no harm either.
  JewelPtr second = drop(250, 100);
  ASSERT_TRUE(second && second->bulletTimer.active());
  e().scenes().gotoScene("level_select");
  runMs(4000);
  EXPECT_TRUE(second->isRemoved());
  EXPECT_EQ(second->body(), nullptr);
}

TEST_F(LevelPlayBodies, AnEndedLevelLeavesNothingReachable) {
  newLevel().platform(platformEntry(160, 440, 300, 20)).icon(iconEntry("square", 20, 20), 3).dropLine(100);
  startLevel();
  drop(160, 300);
  std::weak_ptr<LevelState> first = levelState().shared_from_this();
  EXPECT_EQ(recorder::all_static_jewels.lock(), levelState().staticGroup);
  EXPECT_EQ(recorder::all_icons.lock(), levelState().iconsGroup);
  EXPECT_EQ(recorder::all_dynamic_jewels.lock(), levelState().droppedGroup);

  // A retry builds a new level; the recorder follows it.
  game().retryLevel();
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(recorder::all_static_jewels.lock(), levelState().staticGroup);
  EXPECT_EQ(recorder::all_dynamic_jewels.lock(), levelState().droppedGroup);

  ASSERT_TRUE(runToGo());
  touch("began", packedSlotX(1), shelfY());
  ASSERT_TRUE(_jewel);
  std::weak_ptr<LevelState> second = levelState().shared_from_this();
  std::weak_ptr<platform::Group> platforms = levelState().staticGroup;
  std::weak_ptr<Jewel> held = _jewel;
  e().scenes().exitCurrent();
  EXPECT_TRUE(second.expired());
  EXPECT_FALSE(game().level());
  EXPECT_TRUE(platforms.expired()) << "the level's groups go with it";
  EXPECT_TRUE(held.expired()) << "even the jewel the finger held";
  EXPECT_TRUE(recorder::all_static_jewels.expired());
  EXPECT_TRUE(recorder::all_icons.expired());
  EXPECT_TRUE(recorder::all_dynamic_jewels.expired());
  EXPECT_FALSE(successTimerDisplay);
  EXPECT_FALSE(bestScoreDisplay);
  touch("ended", 160, 300);  // the finger lifts after the level is gone
}

}  // namespace
}  // namespace pellimar
