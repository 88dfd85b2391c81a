// The shared helpers that move things: the shake on the game clock, a body's speed and
// the square-root impulse on real physics bodies.
#include <gtest/gtest.h>
#include <box2d/box2d.h>

#include <cmath>
#include <limits>

#include "app/pausable_transitions.h"
#include "app/utils_physics.h"
#include "app/utils_pulses.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/physics.h"
#include "test_support.h"

namespace pellimar {
namespace {

using platform::BodyType;
using platform::FixtureDef;

// ---- shake

class UtilsShake : public pellimar_test::HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    e().setFps(20);  // 50 ms frames: every step ends on a frame
    obj_ = platform::make<platform::RectShape>(10, 10);
    obj_->setPosition(100, 200);
    e().stage().insert(obj_);
  }
  void TearDown() override {
    forgetAllTracked();
    HeadlessEngineTest::TearDown();
  }
  std::shared_ptr<platform::RectShape> obj_;
};

TEST_F(UtilsShake, DownUpFromTheStartThenBack) {
  utils::shake(obj_);
  struct Step {
    double atMs, y;
  };
  const Step steps[] = {{50, 210}, {100, 190}, {150, 200}, {200, 200}};
  for (const Step& s : steps) {
    frames(1);
    SCOPED_TRACE(s.atMs);
    ASSERT_DOUBLE_EQ(e().now(), s.atMs);
    EXPECT_DOUBLE_EQ(obj_->y(), s.y);
    EXPECT_DOUBLE_EQ(obj_->x(), 100);
  }
  EXPECT_TRUE(runningTransitions(obj_).empty());
}

TEST_F(UtilsShake, APauseHoldsItWhereItIs) {
  utils::shake(obj_);
  frames(1);
  pauseTransitions(obj_);
  frames(10);
  EXPECT_DOUBLE_EQ(obj_->y(), 210);
  resumeTransitions(obj_);
  frames(4);
  EXPECT_DOUBLE_EQ(obj_->y(), 200);
  EXPECT_TRUE(runningTransitions(obj_).empty());
}

// ---- body speed and the square-root impulse

class UtilsBodies : public pellimar_test::HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    e().physics().setGravity(0, 0);
    e().physics().start();
  }
  platform::ObjectPtr addBox(double x, double y) {
    auto r = platform::make<platform::RectShape>(40, 40);
    r->setPosition(x, y);
    e().stage().insert(r);
    FixtureDef f;
    f.vertices = {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}};
    EXPECT_TRUE(e().physics().addBody(r, BodyType::Dynamic, {f}));
    return r;
  }
};

TEST_F(UtilsBodies, SpeedIsTheLengthOfTheVelocity) {
  auto box = addBox(160, 240);
  EXPECT_DOUBLE_EQ(utils::bodySpeed(*box), 0);
  e().physics().setLinearVelocity(*box, -30, 40);
  EXPECT_NEAR(utils::bodySpeed(*box), 50, 1e-4);
  frames(5);  // no gravity, nothing in the way: it keeps its speed
  EXPECT_NEAR(utils::bodySpeed(*box), 50, 1e-4);

  auto noBody = platform::make<platform::RectShape>(10, 10);
  EXPECT_DOUBLE_EQ(utils::bodySpeed(*noBody), 0);
}

TEST(UtilsSqrtImpulse, SameDirectionSquareRootOfHalfTheLength) {
  struct Row {
    double ix, iy, ex, ey;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const Row rows[] = {
      {8, 0, 2, 0},
      {0, -2, 0, -1},
      {-6, 8, -0.6 * std::sqrt(5.0), 0.8 * std::sqrt(5.0)},  // length 10 becomes sqrt(5)
      {0.5, 0, 0.5, 0},                                      // the length that stays
      {0.02, 0, 0.1, 0},                                     // small ones grow
      {0, 0, 0, 0},                                          // no direction: nothing, not NaN
      {nan, 1, 0, 0},
      {inf, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.ix << ", " << r.iy);
    platform::Vec2 v = utils::sqrtImpulse(r.ix, r.iy);
    EXPECT_NEAR(v.x, r.ex, 1e-12);
    EXPECT_NEAR(v.y, r.ey, 1e-12);
  }
}

TEST_F(UtilsBodies, ImpulseGivesABodyTheSpeedItsLengthAndMassMake) {
  auto box = addBox(160, 240);
  b2Body* body = box->body();
  ASSERT_NE(body, nullptr);
  platform::Vec2 i = utils::sqrtImpulse(0, -8);  // kg m/s, straight up
  body->ApplyLinearImpulseToCenter(b2Vec2(static_cast<float>(i.x), static_cast<float>(i.y)), true);
  // Velocity = impulse / mass, in metres per second; the game counts units.
  double expected = 2 / body->GetMass() * platform::kUnitsPerMetre;
  EXPECT_NEAR(utils::bodySpeed(*box), expected, 1e-4);
  EXPECT_LT(e().physics().linearVelocity(*box).y, 0);
  EXPECT_NEAR(e().physics().linearVelocity(*box).x, 0, 1e-6);
}

}  // namespace
}  // namespace pellimar
