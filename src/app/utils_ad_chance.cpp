/*
 * Decides at each chance whether an advertisement comes up, and starts the advertising session
 * along with the first one. A chance has to pass every refusal and then a dice roll. The last
 * showing time and two flags, shared by the functions here, carry the state from one chance to the
 * next.
 */
#include "app/utils_ad_chance.h"

#include <cmath>
#include <random>

#include "app/device_profile.h"
#include "app/outside_services.h"
#include "app/remote_setting_values.h"
#include "app/service_ids.h"
#include "platform/engine.h"
#include "platform/timers.h"

namespace pellimar::utils {

using platform::Engine;

namespace {
double lastAdTime = 0;
bool adSessionStarted = false;
// The first advertisement of a run waits 1000 ms for the session; until it shows,
// lastAdTime cannot keep the gap, so further chances are refused.
bool firstAdPending = false;

void showAdNow() {
  firstAdPending = false;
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

void resetAdChance() {
  lastAdTime = 0;
  adSessionStarted = false;
  firstAdPending = false;
}

void revmob_show_chance(std::optional<double> percentage) {
  if (!percentage || firstAdPending) return;
  // Before the first advertisement lastAdTime is 0, so this is the whole clock reading.
  double elapsed = std::floor(Engine::get().wallClock()) - lastAdTime;
  if (_KINDLE || _NOOK) return;
  if (!(elapsed > revmob_min_time.value_or(0))) return;
  std::uniform_int_distribution<int> d(1, 100);
  // A roll above the percentage refuses: 25 lets 1 to 25 through, 0 refuses every roll and 100
  // none.
  if (d(Engine::get().random()) > *percentage) return;
  if (!adSessionStarted) {
    if (revmob) revmob->startSession(revmob_android_id, revmob_ios_id);
    adSessionStarted = true;
    firstAdPending = true;
    Engine::get().timers().performWithDelay(1000, [] { showAdNow(); });
  } else {
    showAdNow();
  }
}

}  // namespace pellimar::utils
