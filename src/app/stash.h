#pragma once
// Registries of the timers and tweens that must not outlive their scene; a scene
// cancels them wholesale on exit. Filing under a name already present replaces the
// entry (the old handle runs on untracked).
#include <map>
#include <string>

#include "app/pausable_transitions.h"
#include "platform/timers.h"

namespace pellimar {

extern std::map<std::string, platform::TimerHandle> timerStash;
extern std::map<std::string, TransitionHandle> transitionStash;
// Set while a popup of the title screen is open: controls under it ignore touches.
extern bool popupShowing;

// Cancels every stashed timer, then every stashed tween, and empties both registries.
void cancelAllStashed();

}  // namespace pellimar
