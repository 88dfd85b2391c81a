#include "online/remote_settings.h"

#include "app/device_profile.h"
#include "app/outside_services.h"
#include "app/startup_trace.h"

namespace pellimar::dialog_check {

void load() {
  traceStartup("load dialog_check");
  if (!playtomic) playtomic = makeConsoleGameAnalytics();
  revmob_ad_type.reset();
  revmob_min_time.reset();
  for (auto* c : {&revmob_chance_moreapps, &revmob_chance_ratethis, &revmob_chance_showhint, &revmob_chance_nextlevel,
                  &revmob_chance_levelsucceeded, &revmob_chance_levelfailed, &revmob_chance_backtomap,
                  &revmob_chance_backtohome, &revmob_chance_startup, &revmob_chance_home_timer})
    c->reset();
  _useHTTPS = false;
  _showRateThis = !(_NOOK || _KINDLE);
  _showMoreApps = !(_NOOK || _KINDLE);
  _enableAppTrailersS2S = false;
}

void checkServerForDialog() {
  // The maker's server cannot be reached from this build: nothing is sent, and the
  // defaults stay in place.
  traceStartup("dialog_check request");
}

}  // namespace pellimar::dialog_check
