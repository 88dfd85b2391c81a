/*
 * Moves display-object properties towards target values over time on the game clock. to() files a
 * shared record and returns a handle to it, so a cancel through the handle is a flag that update()
 * sees. update() reads the start values once the delay has passed, sets eased values in between,
 * and drops finished or cancelled records at its end.
 */
#include "platform/tweens.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"

namespace platform {

double ease(Easing e, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (e) {
    case Easing::Linear: return t;
    case Easing::InQuad: return t * t;
    case Easing::OutQuad: return -t * (t - 2);
    // Both halves meet at 0.5: 2 * 0.25 and -0.5 + 2 - 1 are each 0.5.
    case Easing::InOutQuad: return t < 0.5 ? 2 * t * t : -2 * t * t + 4 * t - 1;
    // The power never reaches 0 (at t = 1 it is 1/1024), so the end value needs its own case.
    case Easing::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2.0, -10 * t);
  }
  return t;
}

TweenHandle Tweens::to(const ObjectPtr& obj, TweenParams params) {
  auto r = std::make_shared<TweenRecord>();
  r->target = obj;
  // The delay must be read before params is moved from.
  r->beginMs = nowMs() + std::max(0.0, params.delay);
  r->params = std::move(params);
  tweens_.push_back(r);
  return TweenHandle(r);
}

void Tweens::update(double now) {
  // Iterate over a snapshot: callbacks start and cancel tweens.
  auto snapshot = tweens_;
  for (auto& t : snapshot) {
    if (t->cancelled || t->done) continue;
    auto obj = t->target.lock();
    if (!obj || obj->isRemoved()) {
      t->done = true;
      continue;
    }
    // The frame clock is fractional: a hair's difference must not cost a whole frame.
    constexpr double kSlack = 1e-6;
    if (now + kSlack < t->beginMs) continue;
    if (!t->started) {
      t->started = true;
      t->from.clear();
      for (auto& [p, v] : t->params.targets) t->from.push_back(obj->prop(p));
      if (t->params.onStart) t->params.onStart(*obj);
      if (t->cancelled || obj->isRemoved()) continue;
    }
    double time = t->params.time.value_or(500);
    double progress = time <= 0 ? 1 : (now - t->beginMs) / time;
    if (time <= 0 || now + kSlack - t->beginMs >= time) {
      for (auto& [p, v] : t->params.targets) obj->setProp(p, v);
      // Set before the callback, so a handle asked from inside it already reports the tween as
      // inactive.
      t->done = true;
      if (t->params.onComplete) {
        auto fn = t->params.onComplete;
        fn(*obj);
      }
    } else {
      // The slack can let progress start a hair below 0; ease() clamps it.
      double k = ease(t->params.easing, progress);
      for (size_t i = 0; i < t->params.targets.size(); ++i) {
        auto [p, v] = t->params.targets[i];
        obj->setProp(p, t->from[i] + (v - t->from[i]) * k);
      }
    }
  }
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->cancelled || t->done; }),
                tweens_.end());
}

size_t Tweens::activeCount() const {
  size_t n = 0;
  for (auto& t : tweens_)
    if (!t->cancelled && !t->done) ++n;
  return n;
}

}  // namespace platform
