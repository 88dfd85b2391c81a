// The level's particle effects: dust of hard contacts, the finger trail of the last
// jewel and the falling stars of a three-star result.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/constants.h"
#include "app/layout.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "play/jewel.h"
#include "play/level_state.h"

namespace pellimar {

using namespace platform;

namespace {

// The colour becomes part of the file name, so each jewel colour that raises dust or a trail needs
// a picture of its own.
std::string dustImage(const std::string& colour) { return "images/ZORP/dust_" + colour + "_32.png"; }

// The white picture is only a starting value: emitCollisionDust sets the jewel's colour before
// each burst.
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

// As with the dust, white is replaced, here by startFingerTrail when a trail begins.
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
  // The line reaches _W to either side of the emitter, which stands at _W2. Stars can thus start
  // beyond the screen edges, and killOutsideScreen is off so that they are not removed there.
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

// Types are created before an emitter is attached to them by name. The finger emitter stays
// unattached because startFingerTrail attaches it once the colour is known.
void LevelState::createLevelParticles() {
  particles.createType("JewelDust", jewelDust());
  particles.createType("FingerTrail", fingerTrail());
  particles.createType("Congratulations", congratulations());
  particles.createEmitter("finger", 0, 0, 0, false, false);
  particles.createEmitter("congrats", _W2, screenTop, 180, false, false);
  particles.attach("congrats", "Congratulations", 60, 2000, 1000);
}

void LevelState::startFingerTrail(const std::string& colour, double x, double y) {
  if (!_USE_PARTICLES) return;
  particles.setTypeImage("FingerTrail", dustImage(colour));
  particles.attach("finger", "FingerTrail", 15, 2000, 0);
  // Moved before the start, so that the trail does not begin at the emitter's previous place.
  particles.moveEmitter("finger", x, y);
  particles.start("finger");
}

void LevelState::moveFingerTrail() {
  if (!_USE_PARTICLES || !_jewel || !particles.isEmitting("finger")) return;
  // Keeps the emitter 10 above the jewel's top edge as the jewel moves.
  particles.moveEmitter("finger", _jewel->x(), _jewel->contentBounds().yMin - 10);
}

void LevelState::stopFingerTrail() {
  if (_USE_PARTICLES) particles.stop("finger");
}

void LevelState::startFallingStars() {
  if (!_USE_PARTICLES) return;
  // Takes the present screenTop again, since the emitter was placed when the level's particles
  // were created; its x is kept.
  if (auto* e = particles.emitter("congrats")) particles.moveEmitter("congrats", e->x, screenTop);
  particles.start("congrats");
}

void LevelState::emitCollisionDust(const Jewel& a, const Jewel& b, double speed) {
  // Speeds above 100 are also those that get sound bank 1. At 25 live particles the contact raises
  // no dust, which bounds the load when many jewels collide.
  if (!_USE_PARTICLES || speed <= 100 || particles.liveCount() >= 25) return;
  // The smaller y is the higher jewel, and its bottom edge stands in for the point of contact.
  const Jewel& upper = a.y() < b.y() ? a : b;
  double x = upper.x(), y = upper.contentBounds().yMax;
  // Rounds half up: 120 gives 1 particle per jewel, 150 gives 2 and 260 gives 3.
  int n = std::max(1, static_cast<int>(std::floor(speed / 100 + 0.5)));
  // Two hard contacts in one millisecond must not share emitter names.
  double now = Engine::get().now();
  // Contacts at clock 5000 are stamped "5000", "5000_1" and "5000_2"; a new millisecond starts
  // again without a suffix.
  dustInSameMs = now == lastDustMs ? dustInSameMs + 1 : 0;
  lastDustMs = now;
  std::string stamp = clockText(now) + (dustInSameMs ? "_" + std::to_string(dustInSameMs) : "");
  const Jewel* jewels[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    std::string name = stamp + "jewel" + std::to_string(i + 1);
    particles.createEmitter(name, x, y, 0, false, true);
    // Both jewels share the one JewelDust type, so each pass sets the colour, starts its emitter
    // and steps the particles before the next pass changes the picture.
    particles.setTypeImage("JewelDust", dustImage(jewels[i]->jewelColor));
    particles.attach(name, "JewelDust", n, 1000, 0);
    particles.start(name, true);
    particles.step();
  }
}

}  // namespace pellimar
