#pragma once
// The values the maker's server may set at start-up (advertisement chances and
// switches, the replay event limit), read across the game. The remote-settings module
// gives them their defaults and applies the reply; until one arrives no advertisement
// chance is set.
#include <optional>
#include <string>

namespace pellimar {

extern std::optional<double> revmob_ad_type, revmob_min_time;
extern std::optional<double> revmob_chance_moreapps, revmob_chance_ratethis, revmob_chance_showhint,
    revmob_chance_nextlevel, revmob_chance_levelsucceeded, revmob_chance_levelfailed, revmob_chance_backtomap,
    revmob_chance_backtohome, revmob_chance_startup, revmob_chance_home_timer;
extern bool _useHTTPS, _showRateThis, _showMoreApps, _enableAppTrailersS2S;
extern std::optional<std::string> _appTrailersAppId, _appTrailersSSK;
// The most events a finished replay should hold, a whole number from 0 to
// kMostRecorderEvents (5000 until a reply says otherwise); 0 is possible. The recorder
// keeps fewer where a replay player would take no more.
extern double _recorder_max_events;
constexpr double kDefaultRecorderEvents = 5000, kMostRecorderEvents = 20000;

}  // namespace pellimar
