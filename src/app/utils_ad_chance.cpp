#include "app/utils_ad_chance.h"

#include <cmath>
#include <random>

#include "app/device_profile.h"
#include "app/outside_services.h"
#include "app/remote_setting_values.h"
#include "app/service_ids.h"
#include "platform/engine.h"

namespace pellimar::utils {

using platform::Engine;

namespace {
double lastAdTime = 0;
bool adSessionStarted = false;

void showAdNow() {
  lastAdTime = std::floor(Engine::get().wallClock());
  if (revmob_ad_type.value_or(0) == 0) {
    if (revmob) revmob->showPopup();
    logEventBoth("RevMob.showPopup");
  } else {
    if (revmob) revmob->showFullscreen();
    logEventBoth("RevMob.showFullscreen");
  }
}
}  // namespace

void revmob_show_chance(std::optional<double> percentage) {
  if (!percentage) return;
  double elapsed = std::floor(Engine::get().wallClock()) - lastAdTime;
  if (_KINDLE || _NOOK) return;
  if (!(elapsed > revmob_min_time.value_or(0))) return;
  std::uniform_int_distribution<int> d(1, 100);
  if (d(Engine::get().random()) > *percentage) return;
  if (!adSessionStarted) {
    if (revmob) revmob->startSession(revmob_android_id, revmob_ios_id);
    adSessionStarted = true;
    Engine::get().timers().performWithDelay(1000, [] { showAdNow(); });
  } else {
    showAdNow();
  }
}

}  // namespace pellimar::utils
