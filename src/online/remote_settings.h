#pragma once
// Settings the maker's server sends at start-up (advertisement chances, switches).
// Until a reply arrives, the defaults below hold: no advertisement chance is set.
#include <optional>

namespace pellimar {

extern std::optional<double> revmob_ad_type, revmob_min_time;
extern std::optional<double> revmob_chance_moreapps, revmob_chance_ratethis, revmob_chance_showhint,
    revmob_chance_nextlevel, revmob_chance_levelsucceeded, revmob_chance_levelfailed, revmob_chance_backtomap,
    revmob_chance_backtohome, revmob_chance_startup, revmob_chance_home_timer;
extern bool _useHTTPS, _showRateThis, _showMoreApps, _enableAppTrailersS2S;

namespace dialog_check {
// Loading the module: the game-analytics client and the defaults of the remote settings.
void load();
// Sends the start-up request; the reply (when one comes) is applied later.
void checkServerForDialog();
// Set by tests to observe that the request was sent.
extern int requestsSent;
}  // namespace dialog_check

}  // namespace pellimar
