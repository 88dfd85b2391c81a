// The level's particle effects: dust of hard contacts, the finger trail of the last
// jewel and the falling stars of a three-star result.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/constants.h"
#include "app/layout.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "play/jewel.h"
#include "play/level_scene.h"
#include "play/level_state.h"

namespace pellimar {

using namespace platform;

namespace {

Particles fx;

std::string dustImage(const std::string& colour) { return "images/ZORP/dust_" + colour + "_32.png"; }

ParticleType jewelDust() {
  ParticleType t;
  t.image = dustImage("white");
  t.speed = 25;
  t.speedExtra = 15;
  t.spread = 135;
  t.alpha = 1;
  t.alphaExtra = 0.25;
  t.fadeInSpeed = 2;
  t.fadeOutSpeed = -1;
  t.fadeOutDelay = 1000;
  t.scale = 0.2;
  t.scaleExtra = 0.05;
  t.scaleGrowth = 0.25;
  t.weight = 0.1;
  t.rotationExtra = 360;
  t.rotationSpeed = 0;
  t.shape = EmissionShape::Line;
  t.lineHalfLength = 15;
  t.killOutsideScreen = true;
  t.lifeTime = 3000;
  return t;
}

ParticleType fingerTrail() {
  ParticleType t;
  t.image = dustImage("white");
  t.speed = 100;
  t.speedExtra = 15;
  t.spread = 30;
  t.alpha = 1;
  t.alphaExtra = 0.25;
  t.fadeInSpeed = 2;
  t.fadeOutSpeed = -1;
  t.fadeOutDelay = 300;
  t.scale = 1;
  t.scaleExtra = 0.25;
  t.scaleGrowth = 0.25;
  t.weight = 0;
  t.rotationExtra = 360;
  t.rotationSpeed = 45;
  t.shape = EmissionShape::Point;
  t.killOutsideScreen = true;
  t.lifeTime = 3000;
  return t;
}

ParticleType congratulations() {
  ParticleType t;
  t.image = "images/ZORP/colored_stars_32.png";
  t.speed = 10;
  t.speedExtra = 135;
  t.spread = 30;
  t.alpha = 1;
  t.alphaExtra = 0.25;
  t.fadeInSpeed = 2;
  t.fadeOutSpeed = -0.2;
  t.fadeOutDelay = 0;
  t.scale = 1.25;
  t.scaleExtra = 0.25;
  t.scaleGrowth = 0.25;
  t.weight = 0.05;
  t.rotationExtra = 360;
  t.rotationSpeed = 90;
  t.shape = EmissionShape::Line;
  t.lineHalfLength = _W;
  t.killOutsideScreen = false;
  t.lifeTime = 5000;
  return t;
}

std::string clockText(double ms) {
  char b[64];
  std::snprintf(b, sizeof b, "%.14g", ms);
  return b;
}

}  // namespace

// The level's particle system, for the tests.
Particles& levelParticles() { return fx; }

void createLevelParticles() {
  fx.cleanUp();  // also unfreezes what a run left paused
  fx.createType("JewelDust", jewelDust());
  fx.createType("FingerTrail", fingerTrail());
  fx.createType("Congratulations", congratulations());
  fx.createEmitter("finger", 0, 0, 0, false, false);
  fx.createEmitter("congrats", _W2, screenTop, 180, false, false);
  fx.attach("congrats", "Congratulations", 60, 2000, 1000);
}

void stepParticles() { fx.step(); }
void cleanUpParticles() { fx.cleanUp(); }
void freezeParticles() { fx.freeze(); }
void wakeParticles() { fx.wake(); }

void startFingerTrail(const std::string& colour, double x, double y) {
  if (!_USE_PARTICLES) return;
  fx.setTypeImage("FingerTrail", dustImage(colour));
  fx.attach("finger", "FingerTrail", 15, 2000, 0);
  fx.moveEmitter("finger", x, y);
  fx.start("finger");
}

void moveFingerTrail() {
  if (!_USE_PARTICLES || !_jewel || !fx.isEmitting("finger")) return;
  fx.moveEmitter("finger", _jewel->x(), _jewel->contentBounds().yMin - 10);
}

void stopFingerTrail() {
  if (_USE_PARTICLES) fx.stop("finger");
}

void startFallingStars() {
  if (!_USE_PARTICLES) return;
  if (auto* e = fx.emitter("congrats")) fx.moveEmitter("congrats", e->x, screenTop);
  fx.start("congrats");
}

void emitCollisionDust(const Jewel& a, const Jewel& b, double speed) {
  if (!_USE_PARTICLES || speed <= 100 || fx.liveCount() >= 25) return;
  const Jewel& upper = a.y() < b.y() ? a : b;
  double x = upper.x(), y = upper.contentBounds().yMax;
  int n = std::max(1, static_cast<int>(std::floor(speed / 100 + 0.5)));
  // Two hard contacts in one millisecond must not share emitter names.
  static double lastMs = -1;
  static int sameMs = 0;
  double now = Engine::get().now();
  sameMs = now == lastMs ? sameMs + 1 : 0;
  lastMs = now;
  std::string stamp = clockText(now) + (sameMs ? "_" + std::to_string(sameMs) : "");
  const Jewel* jewels[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    std::string name = stamp + "jewel" + std::to_string(i + 1);
    fx.createEmitter(name, x, y, 0, false, true);
    fx.setTypeImage("JewelDust", dustImage(jewels[i]->jewelColor));
    fx.attach(name, "JewelDust", n, 1000, 0);
    fx.start(name, true);
    fx.step();
  }
}

}  // namespace pellimar
