/*
 * Runs endless pulses as pairs of tweens, each starting its opposite when it completes, and a
 * short shake. A table keyed by object address holds the options and the handles of the running
 * tweens; the halves read their targets from it and cancelPulse finds there what to stop. Growing
 * and swinging use separate handles, so an object can do both at once.
 */
#include "app/utils_pulses.h"

#include <unordered_map>

#include "app/pausable_transitions.h"
#include "platform/engine.h"
#include "platform/tweens.h"

namespace pellimar::utils {

using platform::ObjectPtr;
using platform::Prop;
using platform::TweenParams;

namespace {
// The weak pointer shows whether the entry still belongs to the object now at that address.
struct PulseEntry {
  std::weak_ptr<platform::DisplayObject> obj;
  pulse_options opts;
};
std::unordered_map<const platform::DisplayObject*, PulseEntry>& pulses() {
  static std::unordered_map<const platform::DisplayObject*, PulseEntry> t;
  return t;
}
}  // namespace

pulse_options& pulseOptions(const ObjectPtr& obj) {
  auto& e = pulses()[obj.get()];
  // A new object can sit at the address of a freed one; the pointers then differ and the entry
  // starts over with default options. An entry just made takes the same way.
  if (e.obj.lock() != obj) e = PulseEntry{obj, {}};
  // Drop the entries of objects that are gone now and then.
  if (pulses().size() > 256)
    for (auto it = pulses().begin(); it != pulses().end();)
      it = it->second.obj.expired() ? pulses().erase(it) : std::next(it);
  // The sweep cannot have dropped this entry, since the caller's pointer keeps the object alive.
  return pulses()[obj.get()].opts;
}

namespace {
// One half of an endless pulse: tween to the targets, then hand over to the other half.
TransitionHandle pulseHalf(const ObjectPtr& obj, TweenParams p, void (*next)(const ObjectPtr&)) {
  // The callback adds no owner of its own; once the object is gone, the pulse ends here.
  std::weak_ptr<platform::DisplayObject> w = obj;
  p.onComplete = [w, next](platform::DisplayObject&) {
    if (auto s = w.lock()) next(s);
  };
  return trackedTo(obj, p);
}

TweenParams scaleTo(double scale, double alpha, double time, double delay) {
  TweenParams p;
  p.to(Prop::XScale, scale).to(Prop::YScale, scale).to(Prop::Alpha, alpha);
  p.time = time;
  p.delay = delay;
  return p;
}

// Targets count from the orig fields, not from the present place, so swings do not drift: origX
// 100 with offsets 5 and -5 gives 105 and 95. The orig fields default to 0 and have to be set
// before a move starts.
TweenParams moveTo(const pulse_options& o, double dx, double dy, double drot, double time, double delay) {
  TweenParams p;
  p.to(Prop::X, o.origX + dx).to(Prop::Y, o.origY + dy).to(Prop::Rotation, o.origRotation + drot);
  p.time = time;
  p.delay = delay;
  return p;
}
}  // namespace

void pulseToBigger(const ObjectPtr& obj) {
  if (!obj || obj->isRemoved()) return;
  auto& o = pulseOptions(obj);
  // Without an alphaBigger the target is the present alpha, so this half leaves it as it is.
  o.pulse = pulseHalf(obj, scaleTo(o.scaleBigger, o.alphaBigger.value_or(obj->alpha()), o.pulseTimeBigger, o.delayBigger),
                      pulseToSmaller);
}

void pulseToSmaller(const ObjectPtr& obj) {
  if (!obj || obj->isRemoved()) return;
  auto& o = pulseOptions(obj);
  o.pulse = pulseHalf(obj,
                      scaleTo(o.scaleSmaller, o.alphaSmaller.value_or(obj->alpha()), o.pulseTimeSmaller, o.delaySmaller),
                      pulseToBigger);
}

void pulseMove1(const ObjectPtr& obj) {
  if (!obj || obj->isRemoved()) return;
  auto& o = pulseOptions(obj);
  o.pulseMove = pulseHalf(obj, moveTo(o, o.xDiff1, o.yDiff1, o.rotDiff1, o.pulseTime1, o.delay1), pulseMove2);
}

void pulseMove2(const ObjectPtr& obj) {
  if (!obj || obj->isRemoved()) return;
  auto& o = pulseOptions(obj);
  o.pulseMove = pulseHalf(obj, moveTo(o, o.xDiff2, o.yDiff2, o.rotDiff2, o.pulseTime2, o.delay2), pulseMove1);
}

// Stops the grow and shrink only; a swing under pulseMove goes on. It looks the entry up with
// find, so an object that never pulsed gets none.
void cancelPulse(const ObjectPtr& obj) {
  if (!obj) return;
  auto it = pulses().find(obj.get());
  if (it == pulses().end() || it->second.obj.lock() != obj) return;
  cancelTracked(it->second.opts.pulse);
  it->second.opts.pulse = {};
}

void shake(const ObjectPtr& obj) {
  if (!obj || obj->isRemoved()) return;
  constexpr double kStepMs = 50, kDistance = 10;
  const double y0 = obj->y();
  // From y 200 the stops are 210, 190 and 200, begun after 0, 50 and 100 ms.
  const double stops[] = {y0 + kDistance, y0 - kDistance, y0};
  // Queued by delay rather than chained, so that the steps keep to the clock whatever
  // the frame rate.
  double delay = 0;
  for (double y : stops) {
    TweenParams p;
    p.to(Prop::Y, y);
    p.time = kStepMs;
    p.delay = delay;
    trackedTo(obj, p);
    delay += kStepMs;
  }
}

}  // namespace pellimar::utils
