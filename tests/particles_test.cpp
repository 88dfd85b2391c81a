// The particle library on a headless engine: bursts, rates over time, life and fades,
// freeze and wake, clean-up, auto-destroyed emitters and off-screen removal.
#include "platform/particles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/device.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/geometry.h"
#include "test_support.h"

namespace {

using platform::EmissionShape;
using platform::ParticleType;
using platform::Particles;

// Gives each test its own particle set beside the headless engine. Tests that loop over cases
// share that one set, so they call cleanUp() at the top of each pass to reuse the same type and
// emitter names.
class ParticlesTest : public pellimar_test::HeadlessEngineTest {
 protected:
  // A type that lives long, stays put and never fades: only emission changes the count.
  static ParticleType still() {
    ParticleType t;
    t.image = "images/ZORP/dust_red_32.png";
    // In milliseconds this is more than eleven days, far beyond any run here.
    t.lifeTime = 1e9;
    return t;
  }
  // Frames of the engine, stepping the particles after each, as the game does.
  void run(double ms) {
    // Time moves in whole frames, so the end is set a hair early. Should the summed frame times
    // land just below the target through rounding, an extra frame would otherwise run and could
    // emit one more particle.
    double end = e().now() + ms - 1e-6;
    while (e().now() < end) {
      e().frame();
      p.step();
    }
  }
  platform::Vec2 centre() const {
    platform::Letterbox lb = h_->engine().layout();
    return {lb.left + lb.width / 2, lb.top + lb.height / 2};
  }
  // Lists the particles in the layer's child order, so an index means the same particle in two
  // calls as long as none was added or removed between them. Without a layer the list is empty.
  std::vector<platform::Vec2> positions() const {
    std::vector<platform::Vec2> out;
    if (auto l = p.layer())
      for (auto& c : l->children()) out.push_back({c->x(), c->y()});
    return out;
  }
  void TearDown() override {
    // The layer hangs on the engine's stage, so the particles are cleared before the base class
    // tears down.
    p.cleanUp();
    HeadlessEngineTest::TearDown();
  }

  Particles p;
};

// For a one-shot the rate is read as a count, not as particles per second: 7 gives seven particles
// in the first step, and 2.4 gives two.
TEST_F(ParticlesTest, OneShotEmitsARatesWorthAtOnce) {
  struct Case {
    double rate;
    int expected;
  };
  for (Case c : {Case{1, 1}, Case{3, 3}, Case{7, 7}, Case{2.4, 2}}) {
    p.cleanUp();
    p.createType("t", still());
    p.createEmitter("burst", 100, 100, 0, false, false);
    p.attach("burst", "t", c.rate, 1000, 0);
    p.start("burst", true);
    p.step();
    EXPECT_EQ(p.liveCount(), c.expected) << "rate " << c.rate;
    // Twice the attached duration of 1000 ms, so a burst that went on emitting would show in the
    // count.
    run(2000);
    EXPECT_EQ(p.liveCount(), c.expected) << "a one-shot emits only once, rate " << c.rate;
  }
}

// The count is the rate times the seconds emitted so far. At 60 per second after a 1000 ms delay,
// 900 ms gives 0, 2000 ms gives 60, and 4000 ms gives 120, because emission ended at 3000 ms.
TEST_F(ParticlesTest, ContinuousEmitsTheRateOverItsDurationAfterItsDelay) {
  struct Case {
    double rate, durationMs, delayMs, atMs;
    int expected;
  };
  const Case cases[] = {
      {15, 2000, 0, 1000, 15},  {15, 2000, 0, 2100, 30},    {15, 2000, 0, 5000, 30},
      {60, 2000, 1000, 900, 0}, {60, 2000, 1000, 2000, 60}, {60, 2000, 1000, 4000, 120},
  };
  for (const Case& c : cases) {
    p.cleanUp();
    p.createType("t", still());
    p.createEmitter("e", 100, 100, 0, false, false);
    p.attach("e", "t", c.rate, c.durationMs, c.delayMs);
    p.step();
    p.start("e");
    run(c.atMs);
    EXPECT_EQ(p.liveCount(), c.expected) << c.rate << "/s for " << c.durationMs << " after " << c.delayMs
                                         << ", at " << c.atMs;
    // The delay counts as emitting: at 900 ms nothing has come out yet, but the emitter already
    // reports true.
    EXPECT_EQ(p.isEmitting("e"), c.atMs < c.delayMs + c.durationMs);
  }
}

TEST_F(ParticlesTest, LifeTimeAndFadeOutEndParticles) {
  struct Case {
    // The two times lie 100 ms before and after the expected end, which leaves room for the frame
    // length. In the last row the fade starts at 1000 ms and takes one second, so the end is at
    // 2000 ms.
    double lifeTime, fadeOutSpeed, fadeOutDelay, aliveAt, goneAt;
  };
  const Case cases[] = {
      {500, 0, 0, 400, 600},       // life time over
      {1e9, -2, 0, 400, 600},      // faded from 1 at 2 per second
      {1e9, -1, 1000, 1900, 2100}, // fades only after its delay
  };
  for (const Case& c : cases) {
    p.cleanUp();
    ParticleType t = still();
    t.lifeTime = c.lifeTime;
    t.fadeOutSpeed = c.fadeOutSpeed;
    t.fadeOutDelay = c.fadeOutDelay;
    p.createType("t", t);
    p.createEmitter("e", 100, 100, 0, false, false);
    p.attach("e", "t", 1, 1000, 0);
    p.start("e", true);
    p.step();
    ASSERT_EQ(p.liveCount(), 1);
    run(c.aliveAt);
    EXPECT_EQ(p.liveCount(), 1) << "life " << c.lifeTime << " fade " << c.fadeOutSpeed;
    // Only the remainder is run, since the particle has already lived for aliveAt.
    run(c.goneAt - c.aliveAt);
    EXPECT_EQ(p.liveCount(), 0) << "life " << c.lifeTime << " fade " << c.fadeOutSpeed;
    EXPECT_EQ(p.layer()->numChildren(), 0) << "a dead particle leaves the display";
  }
}

// The alpha is followed on one particle. It starts at 0.5 and gains 0.5 per second, so 600 ms
// gives 0.8; by 1900 ms it would be 1.45 but is held at 1. The fade-out begins at 2000 ms, and 500
// ms later half is left.
TEST_F(ParticlesTest, StartAlphaIsCappedAndFadesInUntilTheFadeOutBegins) {
  ParticleType t = still();
  t.alpha = 0.5;
  t.alphaExtra = 0;
  t.fadeInSpeed = 0.5;
  t.fadeOutDelay = 2000;
  t.fadeOutSpeed = -1;
  p.createType("t", t);
  p.createEmitter("e", 100, 100, 0, false, false);
  p.attach("e", "t", 1, 1000, 0);
  p.start("e", true);
  p.step();
  auto img = p.layer()->child(0);
  EXPECT_DOUBLE_EQ(img->alpha(), 0.5);
  run(600);
  EXPECT_NEAR(img->alpha(), 0.8, 0.02);
  run(1300);
  EXPECT_DOUBLE_EQ(img->alpha(), 1);
  run(600);
  EXPECT_NEAR(img->alpha(), 0.5, 0.05);


  // Capped at 1, a start alpha of up to 1.25 fades out at 1 per second within a second.
  p.cleanUp();
  t.alpha = 1;
  t.alphaExtra = 0.25;
  // With no delay the fade-out starts at once, so the fade-in speed still set on this type does
  // not hold it back.
  t.fadeOutDelay = 0;
  p.createType("capped", t);
  p.createEmitter("c", 100, 100, 0, false, false);
  p.attach("c", "capped", 20, 1000, 0);
  p.start("c", true);
  p.step();
  ASSERT_EQ(p.liveCount(), 20);
  run(900);
  // About 0.1 of alpha is left at this point. Were the start not capped, a particle that began at
  // 1.25 would still have 0.15 after 1100 ms, and the last check would find it alive.
  EXPECT_EQ(p.liveCount(), 20);
  run(200);
  EXPECT_EQ(p.liveCount(), 0);
}

// Rotation 0 points up and turns clockwise, with y growing downwards, so 90 moves to the right.
// Weight pulls down, which is why the last case gains a positive y on top of its move to the
// right.
TEST_F(ParticlesTest, EmitterDirectionAndWeightMoveParticles) {
  struct Case {
    double rotation, weight;
    int sx, sy;  // expected sign of the move in x and y
  };
  const Case cases[] = {{0, 0, 0, -1}, {90, 0, 1, 0}, {180, 0, 0, 1}, {270, 0, -1, 0}, {90, 1, 1, 1}};
  for (const Case& c : cases) {
    p.cleanUp();
    ParticleType t = still();
    t.speed = 50;
    t.weight = c.weight;
    p.createType("t", t);
    platform::Vec2 at = centre();
    p.createEmitter("e", at.x, at.y, c.rotation, false, false);
    p.attach("e", "t", 1, 1000, 0);
    p.start("e", true);
    p.step();
    run(500);
    auto pos = positions();
    ASSERT_EQ(pos.size(), 1u);
    double dx = pos[0].x - at.x, dy = pos[0].y - at.y;
    // The tolerance absorbs the rounding of the trigonometry, which leaves a tiny remainder on the
    // axis that should not move.
    auto sign = [](double v) { return std::abs(v) < 1e-6 ? 0 : v > 0 ? 1 : -1; };
    EXPECT_EQ(sign(dx), c.sx) << "rotation " << c.rotation << " weight " << c.weight;
    EXPECT_EQ(sign(dy), c.sy) << "rotation " << c.rotation << " weight " << c.weight;
    if (c.weight == 0) {
      // Speed 50 for half a second covers 25 units; the tolerance of 1.5 allows for about 30 ms of
      // travel. Weighted particles are left out because the pull changes the distance.
      EXPECT_NEAR(std::hypot(dx, dy), 25, 1.5);
    }
  }
}

// The type has no speed and no frame is run, so the positions read here are the emission points
// themselves. A half length of 15 around x = 100 gives the range 85 to 115.
TEST_F(ParticlesTest, LineShapeSpreadsAcrossTheDirectionWithinItsHalfLength) {
  ParticleType t = still();
  t.shape = EmissionShape::Line;
  t.lineHalfLength = 15;
  p.createType("t", t);
  p.createEmitter("e", 100, 200, 0, false, false);
  p.attach("e", "t", 40, 1000, 0);
  p.start("e", true);
  p.step();
  double minX = 1e9, maxX = -1e9;
  for (auto& q : positions()) {
    EXPECT_DOUBLE_EQ(q.y, 200) << "an upward emitter's line lies across, level";
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
  }
  EXPECT_GE(minX, 85);
  EXPECT_LE(maxX, 115);
  // Half of the full length of 30 is enough to show a spread, and forty points make a narrower one
  // very unlikely.
  EXPECT_GT(maxX - minX, 15) << "the points spread along the line";
}

// Only unfrozen time counts. At 10 per second for 2000 ms, one second gives 10 particles, the
// freeze adds none, the next 500 ms bring 15, and the final second reaches the limit of 20.
TEST_F(ParticlesTest, FreezeHoldsPositionsAndEmissionAndWakeResumes) {
  ParticleType t = still();
  t.speed = 40;
  p.createType("t", t);
  p.createEmitter("e", 100, 300, 0, false, false);
  p.attach("e", "t", 10, 2000, 0);
  p.step();
  p.start("e");
  run(1000);
  ASSERT_EQ(p.liveCount(), 10);
  p.freeze();
  EXPECT_TRUE(p.frozen());
  auto before = positions();
  // Longer than the whole emission duration, so the emitter would be finished by now if frozen
  // time counted.
  run(3000);
  EXPECT_EQ(p.liveCount(), 10) << "no emission while frozen";
  auto held = positions();
  ASSERT_EQ(held.size(), before.size());
  for (size_t i = 0; i < held.size(); ++i) {
    EXPECT_DOUBLE_EQ(held[i].x, before[i].x);
    EXPECT_DOUBLE_EQ(held[i].y, before[i].y);
  }
  EXPECT_TRUE(p.isEmitting("e")) << "the frozen time does not count against the duration";

  p.wake();
  EXPECT_FALSE(p.frozen());
  run(500);
  EXPECT_EQ(p.liveCount(), 15);
  // No particle has died, so index 0 is the same one as before the freeze; a smaller y means it
  // moved up.
  EXPECT_LT(positions()[0].y, held[0].y) << "particles move again";
  run(1000);
  EXPECT_EQ(p.liveCount(), 20);
  EXPECT_FALSE(p.isEmitting("e"));
}

TEST_F(ParticlesTest, CleanUpRemovesEverythingAndUnfreezes) {
  p.createType("t", still());
  p.createEmitter("e", 100, 100, 0, false, false);
  p.attach("e", "t", 30, 2000, 0);
  p.step();
  p.start("e");
  run(500);
  ASSERT_GT(p.liveCount(), 0);
  // Keeping this reference lets the layer be examined after cleanUp() has dropped it.
  auto layer = p.layer();
  ASSERT_TRUE(layer);
  // Frozen on purpose, so that the clean-up has that state to clear as well.
  p.freeze();

  p.cleanUp();
  EXPECT_EQ(p.liveCount(), 0);
  EXPECT_FALSE(p.frozen());
  EXPECT_FALSE(p.hasEmitter("e"));
  EXPECT_EQ(p.type("t"), nullptr);
  EXPECT_TRUE(layer->isRemoved());
  EXPECT_EQ(e().stage().indexOf(layer.get()), -1);

  // A fresh set-up steps at once: nothing is left frozen.
  p.createType("t", still());
  p.createEmitter("e", 100, 100, 0, false, false);
  p.attach("e", "t", 2, 1000, 0);
  p.start("e", true);
  p.step();
  EXPECT_EQ(p.liveCount(), 2);
}

// A one-shot has finished after its first step, so with auto-destroy its emitter is gone at once.
// A continuous one remains until its 1000 ms are over, which the later run of 1500 ms passes.
TEST_F(ParticlesTest, AnAutoDestroyedEmitterGoesWhenItHasFinished) {
  struct Case {
    bool oneShot, autoDestroy;
    bool existsAfterStart, existsAfterEnd;
  };
  const Case cases[] = {
      {true, true, false, false},
      {false, true, true, false},
      {true, false, true, true},
      {false, false, true, true},
  };
  for (const Case& c : cases) {
    p.cleanUp();
    p.createType("t", still());
    p.createEmitter("e", 100, 100, 0, false, c.autoDestroy);
    p.attach("e", "t", 5, 1000, 0);
    p.start("e", c.oneShot);
    p.step();
    EXPECT_EQ(p.hasEmitter("e"), c.existsAfterStart) << "one-shot " << c.oneShot << " auto " << c.autoDestroy;
    run(1500);
    EXPECT_EQ(p.hasEmitter("e"), c.existsAfterEnd) << "one-shot " << c.oneShot << " auto " << c.autoDestroy;
    // This also covers emitters that no longer exist: asking about an unknown name gives false.
    EXPECT_FALSE(p.isEmitting("e"));
    // Both kinds end with five: all at once for the one-shot, or five per second over one second.
    EXPECT_EQ(p.liveCount(), 5) << "particles outlive their emitter";
  }
}

TEST_F(ParticlesTest, StopEndsTheEmissionAndKeepsTheParticles) {
  p.createType("t", still());
  p.createEmitter("e", 100, 100, 0, false, false);
  p.attach("e", "t", 10, 5000, 0);
  p.step();
  p.start("e");
  run(1000);
  // Four of the five seconds are still to come, so a count that stays at 10 is due to the stop and
  // not to the end of the duration.
  p.stop("e");
  EXPECT_FALSE(p.isEmitting("e"));
  run(1000);
  EXPECT_EQ(p.liveCount(), 10);
  EXPECT_TRUE(p.hasEmitter("e"));
}

// At 1000 units per second the particle has gone about 100 units from the centre at the first
// check and about 2100 at the second. Without the flag it stays alive out there and is still
// counted.
TEST_F(ParticlesTest, ParticlesOutsideTheScreenAreRemovedWhenTheirTypeSaysSo) {
  for (bool kill : {true, false}) {
    p.cleanUp();
    ParticleType t = still();
    t.speed = 1000;
    t.killOutsideScreen = kill;
    p.createType("t", t);
    platform::Vec2 at = centre();
    p.createEmitter("e", at.x, at.y, 90, false, false);
    p.attach("e", "t", 1, 1000, 0);
    p.start("e", true);
    p.step();
    run(100);
    EXPECT_EQ(p.liveCount(), 1) << "still on screen";
    run(2000);
    EXPECT_EQ(p.liveCount(), kill ? 0 : 1) << "kill outside " << kill;
  }
}

TEST_F(ParticlesTest, TheLayerStaysOnTopOfTheStage) {
  p.createType("t", still());
  p.createEmitter("e", 100, 100, 0, false, false);
  p.attach("e", "t", 1, 1000, 0);
  p.start("e", true);
  p.step();
  auto layer = p.layer();
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->parent(), &e().stage());
  // This group lands above the layer, so the layer has to be brought back to the top during the
  // following frames.
  e().stage().insert(platform::make<platform::Group>());
  run(100);
  EXPECT_EQ(e().stage().indexOf(layer.get()), e().stage().numChildren() - 1);
}

// With a parent set, the layer is not lifted to the top as it is on the stage. The caller decides
// what lies over the particles by the order of insertion.
TEST_F(ParticlesTest, AParentOfTheCallersKeepsTheLayerWhereItWasPut) {
  auto emitOne = [&] {
    p.createType("t", still());
    p.createEmitter("e", 100, 100, 0, false, false);
    p.attach("e", "t", 1, 1000, 0);
    p.start("e", true);
    p.step();
    return p.layer();
  };
  auto parent = platform::make<platform::Group>();
  e().stage().insert(parent);
  // Takes index 0, so index 1 for the layer shows that it was added above what was there.
  parent->insert(platform::make<platform::Group>());
  auto layer = emitOne();
  ASSERT_TRUE(layer);
  p.setParent(parent);
  EXPECT_EQ(layer->parent(), parent.get()) << "moved at once, over what the parent holds";
  EXPECT_EQ(parent->indexOf(layer.get()), 1);
  parent->insert(platform::make<platform::Group>());
  run(100);
  EXPECT_EQ(parent->indexOf(layer.get()), 1) << "what came later stays over the particles";

  // A layer made later goes into the parent too, and onto the stage once the parent is gone.
  p.cleanUp();
  // No layer exists here, so the parent has to be remembered until the step in emitOne makes one.
  p.setParent(parent);
  layer = emitOne();
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->parent(), parent.get());
  p.cleanUp();
  p.setParent(parent);
  parent->removeSelf();
  // Taking the group off the stage and dropping the test's own reference lets it go; the next
  // layer must then fall back to the stage.
  parent.reset();
  layer = emitOne();
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->parent(), &e().stage());
}

TEST_F(ParticlesTest, TheSameSeedRepeatsTheSameParticles) {
  auto burst = [this] {
    p.cleanUp();
    // Seeded before anything is emitted, since speedExtra and spread make each particle's speed
    // and direction vary. The second burst starts at a later engine time, so equal positions also
    // show that the clock does not influence the values drawn.
    p.seed(7);
    ParticleType t = still();
    t.speed = 20;
    t.speedExtra = 30;
    t.spread = 90;
    p.createType("t", t);
    p.createEmitter("e", 150, 200, 0, false, false);
    p.attach("e", "t", 5, 1000, 0);
    p.start("e", true);
    p.step();
    run(300);
    return positions();
  };
  auto a = burst(), b = burst();
  // Rules out two empty lists, which would compare as equal.
  ASSERT_EQ(a.size(), 5u);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_DOUBLE_EQ(a[i].x, b[i].x);
    EXPECT_DOUBLE_EQ(a[i].y, b[i].y);
  }
}

}  // namespace
