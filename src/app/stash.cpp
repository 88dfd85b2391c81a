/*
 * Holds the shared registries of running timers and tweens.
 */
#include "app/stash.h"

namespace pellimar {

std::map<std::string, platform::TimerHandle> timerStash;
std::map<std::string, TransitionHandle> transitionStash;
bool popupShowing = false;

void cancelAllStashed() {
  // Emptying the registry first lets the loop walk a local map.
  auto timers = std::move(timerStash);
  timerStash = {};
  for (auto& [name, t] : timers) t.cancel();
  auto tweens = std::move(transitionStash);
  transitionStash = {};
  for (auto& [name, h] : tweens) cancelTracked(h);
}

}  // namespace pellimar
