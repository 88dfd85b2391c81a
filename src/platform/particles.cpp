/*
 * Turns the rates of running emitters into Images and moves those Images until they die. A step
 * first ages and moves the particles already out, then lets the emitters emit, so a new particle
 * makes its first move one step later. Emission is timed on clock_, which sums step lengths, so
 * frozen time does not count. Images, layer, parent and stage are held weakly, and a particle
 * whose Image was removed elsewhere is dropped by the next step in which time passes.
 */
#include "platform/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/images.h"

namespace platform {

namespace {
constexpr double kDegToRad = M_PI / 180.0;
}

double Particles::uniform(double extra) {
  // A zero extra draws no random number, so it does not shift the seeded sequence for the values
  // after it.
  if (extra == 0) return 0;
  return std::uniform_real_distribution<double>(0, 1)(rng_) * extra;
}

// A new engine means a new stage: what was drawn on the old one is gone.
void Particles::bind() {
  Engine* e = Engine::instance();
  if (!e) return;
  auto st = e->stage().shared_from_this();
  if (stage_.lock() == st) return;
  live_.clear();
  layer_.reset();
  // The next step then counts as the first, with no time passed. Types, emitters and clock_ carry
  // over to the new stage.
  lastStep_ = -1;
  stage_ = st;
}

// Creating a type under an existing name overwrites it in place, so particles already out, which
// point at it, take the new values from their next update.
void Particles::createType(const std::string& name, ParticleType t) { types_[name] = std::move(t); }

ParticleType* Particles::type(const std::string& name) {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

void Particles::setTypeImage(const std::string& name, const std::string& image) {
  if (auto* t = type(name)) t->image = image;
}

void Particles::createEmitter(const std::string& name, double x, double y, double rotation, bool looping,
                              bool autoDestroy) {
  ParticleEmitter e;
  e.name = name;
  e.x = x;
  e.y = y;
  e.rotation = rotation;
  e.looping = looping;
  e.autoDestroy = autoDestroy;
  // An emitter of the same name is replaced whole: it loses its attachments and is no longer
  // running.
  emitters_[name] = std::move(e);
}

ParticleEmitter* Particles::emitter(const std::string& name) {
  auto it = emitters_.find(name);
  return it == emitters_.end() ? nullptr : &it->second;
}

void Particles::moveEmitter(const std::string& name, double x, double y) {
  if (auto* e = emitter(name)) {
    e->x = x;
    e->y = y;
  }
}

void Particles::attach(const std::string& emitterName, const std::string& typeName, double rate, double durationMs,
                       double delayMs) {
  auto* e = emitter(emitterName);
  if (!e) return;
  ParticleEmitter::Attachment a;
  a.type = typeName;
  a.rate = rate;
  a.durationMs = durationMs;
  a.delayMs = delayMs;
  for (auto& old : e->attached)
    if (old.type == typeName) {
      old = a;
      return;
    }
  e->attached.push_back(a);
}

void Particles::start(const std::string& name, bool oneShot) {
  bind();
  auto* e = emitter(name);
  if (!e) return;
  e->running = true;
  e->oneShot = oneShot;
  // Counted from now, not from the last step, so a delay holds from the call.
  e->startedAt = clock_;
  // clock_ moves only in step(), so the time since then is added. With clock_ 500, the last step
  // at 1000 and a start at 1010, startedAt is 510; a step at 1033 makes clock_ 533, and 23 ms have
  // passed for the emitter.
  if (!frozen_ && lastStep_ >= 0) e->startedAt += std::max(0.0, nowMs() - lastStep_);
  for (auto& a : e->attached) {
    a.emitted = 0;
    a.done = false;
  }
}

void Particles::stop(const std::string& name) {
  auto it = emitters_.find(name);
  if (it == emitters_.end()) return;
  it->second.running = false;
  // This ends the life of the emitter itself, so a pointer got earlier from emitter() must not be
  // used after it.
  if (it->second.autoDestroy) emitters_.erase(it);
}

bool Particles::isEmitting(const std::string& name) const {
  auto it = emitters_.find(name);
  return it != emitters_.end() && it->second.running;
}

void Particles::emit(const ParticleEmitter& e, const std::string& typeName, int count) {
  auto tit = types_.find(typeName);
  Engine* eng = Engine::instance();
  if (tit == types_.end() || count <= 0 || !eng) return;
  const ParticleType& t = tit->second;
  auto layer = layer_.lock();
  // The layer is made on first need, and again when it was removed or went away with its parent.
  if (!layer || layer->isRemoved()) {
    layer = make<Group>();
    layer->name = "particles";
    auto parent = parent_.lock();
    if (parent && !parent->isRemoved())
      parent->insert(layer);
    else
      eng->stage().insert(layer);
    layer_ = layer;
  }
  double er = e.rotation * kDegToRad;
  for (int i = 0; i < count; ++i) {
    // The cone is centred on the emitter's direction: rotation 90 with spread 20 gives 80 to 100
    // degrees.
    double dir = (e.rotation + uniform(t.spread) - t.spread / 2) * kDegToRad;
    double speed = t.speed + uniform(t.speedExtra);
    double x = e.x, y = e.y;
    if (t.shape == EmissionShape::Line) {
      // At rotation 0 the particles fly up and the line lies along x; a half length of 50 gives
      // offsets from -50 to 50.
      double off = uniform(2 * t.lineHalfLength) - t.lineHalfLength;
      x += std::cos(er) * off;
      y += std::sin(er) * off;
    }
    auto img = t.image.empty() ? nullptr : eng->images().image(t.image, t.imageWidth, t.imageHeight);
    if (!img) {
      img = make<Image>(nullptr, t.imageWidth, t.imageHeight);  // counted, drawn empty
      img->setFileName(t.image);
    }
    double scale = t.scale + uniform(t.scaleExtra);
    double alpha = std::min(1.0, t.alpha + uniform(t.alphaExtra));
    img->setPosition(x, y);
    img->setRotation(uniform(t.rotationExtra));
    img->setScale(scale, scale);
    img->setAlpha(alpha);
    layer->insert(img);
    // Angle 0 points up the screen, where y shrinks, hence sin for x and minus cos for y: 0 gives
    // (0, -speed), 90 gives (speed, 0).
    live_.push_back({img, &t, std::sin(dir) * speed, -std::cos(dir) * speed, 0, alpha});
  }
}

// Returns false when the particle is finished; step() then removes its image. The velocity changes
// before the position does: weight 0.5 over 100 ms adds 300 * 0.5 * 0.1 = 15 units per second to
// vy, and this step already moves with it.
bool Particles::updateParticle(Live& p, double dtMs) {
  auto img = p.image.lock();
  if (!img || img->isRemoved()) return false;
  const ParticleType& t = *p.type;
  double s = dtMs / 1000;
  p.ageMs += dtMs;
  if (p.ageMs >= t.lifeTime) return false;
  p.vy += kParticleGravity * t.weight * s;
  img->translate(p.vx * s, p.vy * s);
  img->setRotation(img->rotation() + t.rotationSpeed * s);
  double scale = img->xScale() + t.scaleGrowth * s;
  img->setScale(scale, scale);
  if (p.ageMs < t.fadeOutDelay) {
    p.alpha = std::min(1.0, p.alpha + t.fadeInSpeed * s);
  } else {
    p.alpha = std::min(1.0, p.alpha + t.fadeOutSpeed * s);
    // Tested only once the fade-out has begun, so a type may start at alpha 0 and fade in. With
    // fadeOutDelay 0 there is no fade-in, and a start at 0 ends at the first update unless
    // fadeOutSpeed lifts it.
    if (p.alpha <= 0) return false;
  }
  img->setAlpha(p.alpha);
  if (t.killOutsideScreen) {
    Letterbox lb = Engine::get().layout();
    // The longer side is used for both axes, and abs() because scaleGrowth may take the scale
    // below zero. A 32 by 16 image at scale 2 gives 32, so it goes once its centre is more than 32
    // units outside.
    double half = std::max(t.imageWidth, t.imageHeight) * std::abs(scale) / 2;
    double x = img->x(), y = img->y();
    if (x + half < lb.left || x - half > lb.left + lb.width || y + half < lb.top || y - half > lb.top + lb.height)
      return false;
  }
  return true;
}

void Particles::step() { step(nowMs()); }

void Particles::step(double now) {
  bind();
  if (frozen_) return;
  // The first step, and one whose clock ran backwards, counts as 0 ms: particles stay as they are,
  // but emitters are still served.
  double dt = lastStep_ < 0 ? 0 : std::max(0.0, now - lastStep_);
  lastStep_ = now;
  clock_ += dt;

  if (dt > 0) {
    std::vector<Live> kept;
    kept.reserve(live_.size());
    for (auto& p : live_) {
      if (updateParticle(p, dt)) {
        kept.push_back(p);
      } else if (auto img = p.image.lock()) {
        img->removeSelf();
      }
    }
    live_.swap(kept);
  }

  for (auto it = emitters_.begin(); it != emitters_.end();) {
    ParticleEmitter& e = it->second;
    if (!e.running) {
      ++it;
      continue;
    }
    bool emitting = false;
    double cycle = 0;
    for (auto& a : e.attached) {
      double local = clock_ - e.startedAt - a.delayMs;
      // The longest delay plus duration is the length of one loop. An emitter with nothing
      // attached keeps 0 and ends below even if looping.
      cycle = std::max(cycle, a.delayMs + a.durationMs);
      if (local < 0) {
        emitting = true;
        continue;
      }
      if (e.oneShot) {
        if (!a.done) emit(e, a.type, static_cast<int>(std::lround(a.rate)));
        a.done = true;
        // A looping one-shot waits out its duration before the next burst; without looping, the
        // emitter ends in the step of its last burst.
        if (e.looping && local < a.durationMs) emitting = true;
        continue;
      }
      // The target is the total due since the start, so fractions carry over between steps: at
      // rate 20 after 260 ms it is 5, and with 3 already out 2 are emitted. Capping at the
      // duration keeps a late step from emitting too many.
      double target = std::floor(a.rate * std::min(local, a.durationMs) / 1000 + 1e-6);  // the clock sums frame steps
      if (target > a.emitted) emit(e, a.type, static_cast<int>(target - a.emitted));
      a.emitted = std::max(a.emitted, target);
      if (local < a.durationMs) emitting = true;
    }
    if (!emitting && e.looping && cycle > 0) {
      // Adding the cycle instead of taking clock_ keeps the rhythm: a 1000 ms loop noticed at 1010
      // restarts from 1000.
      e.startedAt += cycle;
      for (auto& a : e.attached) {
        a.emitted = 0;
        a.done = false;
      }
      ++it;
    } else if (!emitting) {
      e.running = false;
      it = e.autoDestroy ? emitters_.erase(it) : std::next(it);
    } else {
      ++it;
    }
  }

  // On the stage: above the scene and whatever was put there after the layer. In a
  // parent of the caller's the layer keeps the place it was given.
  Engine* eng = Engine::instance();
  if (auto layer = layer_.lock(); layer && eng && layer->parent() == &eng->stage()) {
    Group* st = layer->parent();
    if (st->numChildren() > 0 && st->child(st->numChildren() - 1) != layer) st->toFront(layer.get());
  }
}

void Particles::freeze() {
  if (frozen_) return;
  frozen_ = true;
  frozenAt_ = nowMs();
}

void Particles::wake() {
  if (!frozen_) return;
  frozen_ = false;
  // Shifts the last step by the frozen time: last step 1000, frozen at 1010 and woken at 5010
  // gives 5000, so the 10 ms before the freeze still count.
  if (lastStep_ >= 0) lastStep_ += std::max(0.0, nowMs() - frozenAt_);
}

void Particles::setParent(const std::shared_ptr<Group>& parent) {
  parent_ = parent;
  auto layer = layer_.lock();
  // A null parent leaves an existing layer where it is; the next layer made goes on the stage.
  if (parent && layer && !layer->isRemoved()) parent->insert(layer);
}

void Particles::cleanUp() {
  // Drops what belonged to an earlier stage first. The live particles point into types_, so they
  // have to go along with it.
  bind();
  for (auto& p : live_)
    if (auto img = p.image.lock()) img->removeSelf();
  live_.clear();
  if (auto layer = layer_.lock()) layer->removeSelf();
  layer_.reset();
  emitters_.clear();
  types_.clear();
  parent_.reset();
  frozen_ = false;
  lastStep_ = -1;
}

}  // namespace platform
