/*
 * Defines the remotely adjustable values with their initial state; an empty optional means that no
 * value has been given, which readers can tell apart from a chance of 0.
 */
#include "app/remote_setting_values.h"

namespace pellimar {

std::optional<double> revmob_ad_type, revmob_min_time;
std::optional<double> revmob_chance_moreapps, revmob_chance_ratethis, revmob_chance_showhint, revmob_chance_nextlevel,
    revmob_chance_levelsucceeded, revmob_chance_levelfailed, revmob_chance_backtomap, revmob_chance_backtohome,
    revmob_chance_startup, revmob_chance_home_timer;
bool _useHTTPS = false, _showRateThis = true, _showMoreApps = true, _enableAppTrailersS2S = false;
std::optional<std::string> _appTrailersAppId, _appTrailersSSK;
double _recorder_max_events = kDefaultRecorderEvents;

}  // namespace pellimar
