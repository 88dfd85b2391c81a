/*
 * Builds the moving parts of the skin backgrounds on top of tracked tweens. An EndlessAnimation
 * runs one phase as a tween whose completion starts the other, and files each handle in
 * transitionStash as it goes. It ends either by stop, which cancels the tween, or by settle, which
 * replaces it with one last fade. The object is held weakly, so the animation never keeps it
 * alive.
 */
#include "levels/skin_background_parts.h"

#include <cstdio>

#include "app/stash.h"
#include "platform/engine.h"
#include "platform/images.h"

namespace pellimar {

using namespace platform;

namespace {

TweenParams fadeParams(std::vector<std::pair<Prop, double>> targets, double delayMs, double timeMs) {
  TweenParams params;
  params.targets = std::move(targets);
  params.time = timeMs;
  params.delay = delayMs;
  return params;
}

}  // namespace

std::shared_ptr<Image> placedPicture(Group& g, const std::string& file, double w, double h, RefPoint anchor, double x,
                                     double y) {
  auto img = Engine::get().images().image(file, w, h);
  if (!img) return nullptr;
  img->setReferencePoint(anchor);
  img->setPosition(x, y);
  g.insert(img);
  return img;
}

std::string identityText(const DisplayObject& object) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", static_cast<const void*>(&object));
  return text;
}

EndlessAnimation::EndlessAnimation(const ObjectPtr& object, AnimationPhase first, AnimationPhase second)
    : object_(object), identity_(identityText(*object)), phases_{std::move(first), std::move(second)} {}

// The first phase starts here and not in the constructor, because run needs weak_from_this, which
// is empty until a shared_ptr owns the animation. The object must not be null, and the caller has
// to keep the result.
std::shared_ptr<EndlessAnimation> EndlessAnimation::start(const ObjectPtr& object, AnimationPhase first,
                                                          AnimationPhase second, bool secondFirst) {
  auto a = std::make_shared<EndlessAnimation>(object, std::move(first), std::move(second));
  a->run(secondFirst ? 1 : 0);
  return a;
}

// The identity keeps apart objects that share phase names, such as two flames both running
// pulseBigger.
std::string EndlessAnimation::entryName() const {
  return settledEntry_.empty() ? phases_[current_].name + identity_ : settledEntry_;
}

void EndlessAnimation::file(const TransitionHandle& h) {
  pulse_ = h;
  transitionStash[entryName()] = h;
}

void EndlessAnimation::run(int phase) {
  auto obj = object_.lock();
  // Ends the chain when a phase completes after the object was removed or the animation stopped or
  // settled.
  if (!obj || obj->isRemoved() || stopped_ || !settledEntry_.empty()) return;
  current_ = phase;
  const AnimationPhase& p = phases_[phase];
  TweenParams params;
  params.targets = p.targets;
  params.time = p.time;
  params.easing = p.easing;
  std::weak_ptr<EndlessAnimation> self = weak_from_this();
  // 1 - phase alternates between 0 and 1. The weak pointer keeps the tween from owning the
  // animation.
  params.onComplete = [self, phase](DisplayObject&) {
    if (auto a = self.lock()) a->run(1 - phase);
  };
  file(trackedTo(obj, params));
}

void EndlessAnimation::pause() {
  // Remembered because settle may be called during a pause and must then hold its new fade too.
  paused_ = true;
  if (auto obj = object_.lock()) pauseTransitions(obj);
}

void EndlessAnimation::resume() {
  paused_ = false;
  auto obj = object_.lock();
  if (!obj || stopped_) return;
  resumeTransitions(obj);
  // The resume made new handles that nothing filed yet.
  for (const TransitionHandle& h : runningTransitions(obj)) file(h);
}

void EndlessAnimation::stop() {
  stopped_ = true;
  // What a resume restarted is recorded on the object only; the phase itself is in pulse.
  if (auto obj = object_.lock())
    for (const TransitionHandle& h : runningTransitions(obj)) cancelTracked(h);
  cancelTracked(pulse_);
}

void EndlessAnimation::settle(const std::string& entry, std::vector<std::pair<Prop, double>> targets, double delayMs,
                              double timeMs) {
  auto obj = object_.lock();
  if (!obj || obj->isRemoved() || stopped_) return;
  for (const TransitionHandle& h : runningTransitions(obj)) cancelTracked(h);
  cancelTracked(pulse_);
  // Must be set before file, which takes the entry's name from it. The name must not be empty,
  // since an empty one reads as not settled and would let run go on.
  settledEntry_ = entry;
  file(trackedTo(obj, fadeParams(std::move(targets), delayMs, timeMs)));
  // Settled while paused: pausing again keeps only the fade, so the resume cannot bring
  // the paused phase back.
  if (paused_) pauseTransitions(obj);
}

// A null object is ignored, so a picture that failed to load needs no check by the caller. Using a
// name again replaces its entry.
void fadeFiled(const std::string& name, const ObjectPtr& object, std::vector<std::pair<Prop, double>> targets,
               double delayMs, double timeMs) {
  if (!object) return;
  transitionStash[name] = trackedTo(object, fadeParams(std::move(targets), delayMs, timeMs));
}

}  // namespace pellimar
