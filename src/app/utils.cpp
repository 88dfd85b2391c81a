/*
 * Puts the shared scene state back to its starting point and derives the tablet flags from the
 * engine's device and design size.
 */
#include "app/utils.h"

#include "app/device_profile.h"
#include "app/startup_trace.h"
#include "app/stash.h"
#include "app/utils_ad_chance.h"
#include "platform/device.h"
#include "platform/engine.h"

namespace pellimar::utils {

void load() {
  traceStartup("load utils");
  // Forgets the handles without going through cancelAllStashed.
  timerStash.clear();
  transitionStash.clear();
  resetAdChance();
  auto& engine = platform::Engine::get();
  setTabletFlags(platform::contentScaleX(engine.device(), engine.options().app.designSize));
}

}  // namespace pellimar::utils
