#pragma once
// What the art skins' stage backgrounds are made of: pictures placed by a corner, endless
// back-and-forth animations and one-off fades, every tween of them filed in
// transitionStash.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/pausable_transitions.h"
#include "platform/display.h"
#include "platform/tweens.h"

namespace pellimar {

// A picture loaded by its full name (no other skin's fallback), its anchor point put at
// (x, y) in g; nothing when the file is missing.
std::shared_ptr<platform::Image> placedPicture(platform::Group& g, const std::string& file, double w, double h,
                                               platform::RefPoint anchor, double x, double y);

// One phase of an endless animation: where it takes the object and in how long.
struct AnimationPhase {
  std::string name;  // filed under this name followed by the object's identity
  std::vector<std::pair<platform::Prop, double>> targets;
  double time = 0;
  platform::Easing easing = platform::Easing::Linear;
};

// An object that runs two phases in turn for ever: a swinging arm, blinking eyes, a
// pulsing light. Each phase is filed in transitionStash and held in `pulse`; after a
// resume the restarted tween is filed again, so that the scene's exit reaches it too.
class EndlessAnimation : public std::enable_shared_from_this<EndlessAnimation> {
 public:
  static std::shared_ptr<EndlessAnimation> start(const platform::ObjectPtr& object, AnimationPhase first,
                                                 AnimationPhase second, bool secondFirst = false);
  void pause();
  void resume();
  // Ends it for good: the object stays where the running phase had taken it.
  void stop();
  // Ends the back and forth in one last fade, filed under entry: from where the running
  // phase has taken the object, to the targets in timeMs after delayMs. The object then
  // stays there; pause and resume still hold the fade.
  void settle(const std::string& entry, std::vector<std::pair<platform::Prop, double>> targets, double delayMs,
              double timeMs);

  std::shared_ptr<platform::DisplayObject> object() const { return object_.lock(); }
  const TransitionHandle& pulse() const { return pulse_; }
  // The registry name of the running phase.
  std::string entryName() const;

  EndlessAnimation(const platform::ObjectPtr& object, AnimationPhase first, AnimationPhase second);

 private:
  void run(int phase);
  void file(const TransitionHandle& h);

  std::weak_ptr<platform::DisplayObject> object_;
  std::string identity_;
  AnimationPhase phases_[2];
  int current_ = 0;
  bool stopped_ = false, paused_ = false;
  std::string settledEntry_;  // set once settle has run
  TransitionHandle pulse_;
};

// Fades an object to the targets over timeMs after delayMs, filed in transitionStash
// under name.
void fadeFiled(const std::string& name, const platform::ObjectPtr& object,
               std::vector<std::pair<platform::Prop, double>> targets, double delayMs, double timeMs);

// A text that tells one display object from every other one alive.
std::string identityText(const platform::DisplayObject& object);

}  // namespace pellimar
