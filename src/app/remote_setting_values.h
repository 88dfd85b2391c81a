#pragma once
// The values the maker's server may set at start-up (advertisement chances and
// switches), read across the game. The remote-settings module gives them their defaults
// and applies the reply; until one arrives no advertisement chance is set.
#include <optional>

namespace pellimar {

extern std::optional<double> revmob_ad_type, revmob_min_time;
extern std::optional<double> revmob_chance_moreapps, revmob_chance_ratethis, revmob_chance_showhint,
    revmob_chance_nextlevel, revmob_chance_levelsucceeded, revmob_chance_levelfailed, revmob_chance_backtomap,
    revmob_chance_backtohome, revmob_chance_startup, revmob_chance_home_timer;
extern bool _useHTTPS, _showRateThis, _showMoreApps, _enableAppTrailersS2S;

}  // namespace pellimar
