/*
 * Fills the global service ids from the settings, with device variants for all but the advertising
 * ids. The device globals are read at the moment of each call, so they must be set beforehand.
 */
#include "app/service_ids.h"

#include "app/device_profile.h"
#include "app/settings.h"

namespace pellimar {

std::string analytics_key;
std::string playtomic_game_id, playtomic_guid, playtomic_api_key;
std::string revmob_android_id, revmob_ios_id;

std::string chooseByDevice(const std::string& base) {
  std::string v = setting(base);
  auto take = [&](bool match, const char* suffix) {
    if (!match) return;
    std::string variant = setting(base + suffix);
    if (!variant.empty()) v = variant;  // a variant that is not configured keeps the earlier value
  };
  // Matches are not exclusive: with _android set to "A", _kindle not configured and both flags
  // true, the result stays "A".
  take(_ARCH.find("iPad") != std::string::npos, "_ipad");
  take(platform_.android, "_android");
  take(_KINDLE, "_kindle");
  take(_NOOK, "_nook");
  return v;
}

void chooseAnalyticsKey() { analytics_key = chooseByDevice("analytics_key"); }

void choosePlaytomicIds() {
  playtomic_game_id = chooseByDevice("playtomic_game_id");
  playtomic_guid = chooseByDevice("playtomic_guid");
  playtomic_api_key = chooseByDevice("playtomic_api_key");
}

void setAdvertisingIds() {
  revmob_android_id = setting("revmob_android_id");
  revmob_ios_id = setting("revmob_ios_id");
}

}  // namespace pellimar
