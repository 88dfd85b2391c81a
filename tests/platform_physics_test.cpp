// The physics layer over Box2D in content units: resting, sensors, kinematic motion,
// collision velocities, repeatability, and how bodies follow their display objects.
#include <gtest/gtest.h>
#include <box2d/box2d.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/physics.h"
#include "test_support.h"

namespace {

using platform::BodyType;
using platform::CollisionEvent;
using platform::FixtureDef;
using platform::ObjectPtr;
using pellimar_test::HeadlessEngine;
using pellimar_test::HeadlessEngineTest;

// Scenes are built from rectangles with bodies in content units, run for a fixed number of
// headless frames, then compared with figures worked out by hand. y grows downwards, a shape's
// position is its centre, and 30 frames make one second. The fixture starts the world before a
// test adds bodies; addBox then places a shape on the stage and gives it a body. Later tests
// follow that link between object and body through moves, removal, collision listeners and the end
// of the world.
constexpr double kGravityUnits = 9.8 * platform::kUnitsPerMetre;  // units/s^2

// Corners go round the shape's own centre, so a 200 x 20 box reaches from -100 to 100 and from -10
// to 10.
FixtureDef boxFixture(double w, double h) {
  FixtureDef f;
  f.vertices = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
  return f;
}

// The position is set before the body is added, so the simulation starts from x, y. A refused body
// fails the test without ending it (ASSERT cannot be used in a function that returns a value), and
// the object is returned either way.
ObjectPtr addBox(platform::Engine& e, double x, double y, double w, double h, BodyType type, FixtureDef f) {
  auto r = platform::make<platform::RectShape>(w, h);
  r->setPosition(x, y);
  e.stage().insert(r);
  EXPECT_TRUE(e.physics().addBody(r, type, {f}));
  return r;
}

ObjectPtr addBox(platform::Engine& e, double x, double y, double w, double h, BodyType type) {
  return addBox(e, x, y, w, h, type, boxFixture(w, h));
}

class PlatformPhysics : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    e().physics().start();
  }
};

// The platform's centre is 410 and its top 400, so a box 40 high comes to rest with its centre at
// 380. The fall of 180 units takes about 1.1 s; 120 frames leave nearly 3 s to settle.
TEST_F(PlatformPhysics, BoxRestsOnPlatform) {
  auto platformTop = 400.0;
  addBox(e(), 160, platformTop + 10, 200, 20, BodyType::Static);
  auto box = addBox(e(), 160, 200, 40, 40, BodyType::Dynamic);
  frames(120);
  EXPECT_NEAR(box->y(), platformTop - 20, 1.0);
  EXPECT_NEAR(box->x(), 160, 0.5);
  EXPECT_NEAR(box->rotation(), 0, 0.5);
  EXPECT_NEAR(e().physics().linearVelocity(*box).y, 0, 0.5);
}

TEST_F(PlatformPhysics, SensorReportsContactAndPushesNothing) {
  FixtureDef sensorDef = boxFixture(200, 20);
  sensorDef.sensor = true;
  auto sensor = addBox(e(), 160, 300, 200, 20, BodyType::Static, sensorDef);
  auto box = addBox(e(), 160, 200, 40, 40, BodyType::Dynamic);
  std::vector<CollisionEvent> events;
  e().physics().addCollisionListener([&](CollisionEvent& c) { events.push_back(c); });
  frames(45);
  // By now the box has fallen right through and out of the sensor, so a single event also means
  // that leaving it reports nothing.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].phase, "began");
  bool pair = (events[0].object1 == sensor && events[0].object2 == box) ||
              (events[0].object1 == box && events[0].object2 == sensor);
  EXPECT_TRUE(pair);
  // Free fall for 1.5 s from 200, as if the sensor were not there.
  double t = 1.5;
  EXPECT_NEAR(box->y(), 200 + kGravityUnits * t * t / 2, 15);
}

// 30 frames are one second: x goes from 50 to 140 and y from 100 up to 70. Gravity acting on the
// body would pull y about 147 units lower.
TEST_F(PlatformPhysics, KinematicBodyMovesAtItsVelocity) {
  auto k = addBox(e(), 50, 100, 20, 20, BodyType::Kinematic);
  e().physics().setLinearVelocity(*k, 90, -30);
  frames(30);
  EXPECT_NEAR(k->x(), 140, 0.05);
  EXPECT_NEAR(k->y(), 70, 0.05);
}

// The box's lower edge starts at 150 and meets the floor at 450. With gravity at 294 units/s^2 the
// speed there is sqrt(2 * 294 * 300) = 420, reached after about 43 frames. A velocity read after
// the impact was resolved would be near 0 instead.
TEST_F(PlatformPhysics, CollisionReportsPreImpactVelocity) {
  const double platformTop = 450, fall = 300;
  auto floor = addBox(e(), 160, platformTop + 10, 300, 20, BodyType::Static);
  auto box = addBox(e(), 160, platformTop - 20 - fall, 40, 40, BodyType::Dynamic);
  std::vector<CollisionEvent> events;
  e().physics().addCollisionListener([&](CollisionEvent& c) { events.push_back(c); });
  frames(60);
  ASSERT_GE(events.size(), 1u);
  const CollisionEvent& c = events[0];
  // Either body may come first in the event, so the velocities are matched to the objects.
  platform::Vec2 boxV = c.object1 == box ? c.velocity1 : c.velocity2;
  platform::Vec2 floorV = c.object1 == box ? c.velocity2 : c.velocity1;
  double expected = std::sqrt(2 * kGravityUnits * fall);  // ~420 units/s, downwards
  EXPECT_NEAR(boxV.y, expected, expected * 0.1);
  EXPECT_NEAR(boxV.x, 0, 1e-6);
  EXPECT_EQ(floorV.x, 0);
  EXPECT_EQ(floorV.y, 0);
}

// Positions of a small tumbling pile after two seconds, as raw bits.
std::vector<uint64_t> runPile() {
  // An engine of its own for each call, gone on return, so the second run inherits nothing from
  // the first.
  HeadlessEngine h;
  EXPECT_TRUE(h.ok()) << h.error();
  platform::Engine& e = h.engine();
  e.physics().start();
  addBox(e, 160, 450, 300, 20, BodyType::Static);
  std::vector<ObjectPtr> boxes;
  for (int i = 0; i < 8; ++i) {
    // Uneven columns and growing angles make the boxes knock and turn each other, so a small
    // difference in the solver's order or rounding would spread into the results.
    auto b = addBox(e, 120 + (i % 3) * 31.5, 380 - i * 35, 30, 30, BodyType::Dynamic);
    b->setRotation(i * 11.0);
    boxes.push_back(b);
  }
  h.frames(60);
  std::vector<uint64_t> out;
  for (auto& b : boxes)
    for (double v : {b->x(), b->y(), b->rotation()}) out.push_back(std::bit_cast<uint64_t>(v));
  return out;
}

TEST(PlatformPhysicsRepeat, SameSceneTwiceGivesSameBits) {
  auto first = runPile();
  auto second = runPile();
  // 8 boxes with 3 values each. Without this check two empty results would count as equal.
  ASSERT_EQ(first.size(), 24u);
  EXPECT_EQ(first, second);
}

// No frame runs here: each setter must move the body at once. At 30 units to the metre, x = 60 is
// 2 m, and 90 degrees become pi / 2 radians.
TEST_F(PlatformPhysics, MovingTheObjectMovesItsBody) {
  auto box = addBox(e(), 10, 20, 40, 40, BodyType::Dynamic);
  b2Body* b = box->body();
  ASSERT_NE(b, nullptr);
  box->setX(60);
  EXPECT_FLOAT_EQ(b->GetPosition().x, 2.0f);
  box->setY(90);
  EXPECT_FLOAT_EQ(b->GetPosition().y, 3.0f);
  box->setRotation(90);
  EXPECT_FLOAT_EQ(b->GetAngle(), static_cast<float>(M_PI / 2));
  box->setPosition(150, 300);
  EXPECT_FLOAT_EQ(b->GetPosition().x, 5.0f);
  EXPECT_FLOAT_EQ(b->GetPosition().y, 10.0f);
}

TEST_F(PlatformPhysics, RemovingAnObjectDestroysItsBody) {
  auto group = platform::make<platform::Group>();
  e().stage().insert(group);
  auto a = addBox(e(), 50, 50, 20, 20, BodyType::Dynamic);
  auto b = addBox(e(), 100, 50, 20, 20, BodyType::Static);
  auto c = addBox(e(), 150, 50, 20, 20, BodyType::Kinematic);
  // Changing parent must keep the body, so the count below is still 3.
  group->insert(c);
  ASSERT_EQ(e().physics().bodyCount(), 3);
  a->removeSelf();
  EXPECT_EQ(a->body(), nullptr);
  EXPECT_EQ(e().physics().bodyCount(), 2);
  group->removeSelf();  // takes its children's bodies too
  EXPECT_EQ(c->body(), nullptr);
  EXPECT_EQ(e().physics().bodyCount(), 1);
  EXPECT_NE(b->body(), nullptr);
  // Steps the world once more to show that it still runs after bodies were destroyed.
  frames(3);
}

// Both boxes start with their lower edge at 400, exactly on the floor's top, and 60 units apart,
// so each touches only the floor. The first event removes both; the other box's event must then be
// dropped, and only the floor's body is left.
TEST_F(PlatformPhysics, RemovedObjectGetsNoQueuedCollision) {
  addBox(e(), 160, 410, 300, 20, BodyType::Static);
  auto a = addBox(e(), 100, 380, 40, 40, BodyType::Dynamic);
  auto b = addBox(e(), 200, 380, 40, 40, BodyType::Dynamic);
  int calls = 0;
  e().physics().addCollisionListener([&](CollisionEvent& ev) {
    ++calls;
    // Removing one object in a listener drops the rest of its events.
    a->removeSelf();
    b->removeSelf();
  });
  frames(5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(e().physics().bodyCount(), 1);
}

TEST_F(PlatformPhysics, StoppingTheWorldDetachesEveryBody) {
  std::vector<ObjectPtr> objs = {addBox(e(), 50, 50, 20, 20, BodyType::Dynamic),
                                 addBox(e(), 100, 50, 20, 20, BodyType::Static),
                                 addBox(e(), 150, 50, 20, 20, BodyType::Kinematic)};
  e().physics().stop();
  EXPECT_FALSE(e().physics().hasWorld());
  EXPECT_EQ(e().physics().bodyCount(), 0);
  for (auto& o : objs) EXPECT_EQ(o->body(), nullptr);
  // Detached objects move and go away without touching the old world.
  objs[0]->setPosition(5, 5);
  objs[1]->removeSelf();
  frames(2);
  // Two frames of gravity have not moved it, as it has no body any more.
  EXPECT_EQ(objs[0]->y(), 5);
  // A new world takes bodies again.
  e().physics().start();
  EXPECT_TRUE(e().physics().addBody(objs[2], BodyType::Dynamic, {boxFixture(20, 20)}));
  EXPECT_EQ(e().physics().bodyCount(), 1);
}

}  // namespace
