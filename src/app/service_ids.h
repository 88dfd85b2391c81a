#pragma once
// Ids and keys of the outside services. They are settings (app/settings.h), never built
// into the source, e.g. PELLIMAR_ANALYTICS_KEY_ANDROID. An absent id leaves its service
// inert.
#include <string>

namespace pellimar {

extern std::string analytics_key;
extern std::string playtomic_game_id, playtomic_guid, playtomic_api_key;
extern std::string revmob_android_id, revmob_ios_id;

// The build's value for a service id by device: the default, then the iPad, Android,
// Kindle and Nook variants in that order, each later match replacing the earlier.
std::string chooseByDevice(const std::string& baseName);

// Start-up chooses the analytics key before analytics starts, then the game-analytics
// ids and the advertising ids.
void chooseAnalyticsKey();
void choosePlaytomicIds();
void setAdvertisingIds();

}  // namespace pellimar
