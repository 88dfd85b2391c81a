#pragma once
// Every tween of the game goes through this layer, which records the running tweens of
// each object so that all of them can be paused and later resumed with their remaining
// delay and time (a resumed tween runs linearly).
#include <memory>

#include "platform/tweens.h"

namespace pellimar {

// A tween handle that knows its object.
struct TransitionHandle {
  platform::TweenHandle tween;
  std::weak_ptr<platform::DisplayObject> object;
  bool valid() const { return tween.valid(); }
  bool active() const { return tween.active(); }
  bool operator==(const TransitionHandle& o) const { return tween == o.tween; }
};

TransitionHandle trackedTo(const platform::ObjectPtr& object, platform::TweenParams params);
void pauseTransitions(const platform::ObjectPtr& object);
void resumeTransitions(const platform::ObjectPtr& object);
void cancelTracked(const TransitionHandle& handle);

// The running tweens recorded for an object (what a resume restarted included).
std::vector<TransitionHandle> runningTransitions(const platform::ObjectPtr& object);
// Drops every record (used when everything of a run is torn down).
void forgetAllTracked();
// Records the layer keeps for an object: running and paused.
size_t trackedCount(const platform::ObjectPtr& object);
size_t pausedCount(const platform::ObjectPtr& object);

}  // namespace pellimar
