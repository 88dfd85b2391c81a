/*
 * Looks settings up by name and fills the global id strings from them. The choose functions go
 * through chooseByDevice, which calls setting for the plain name and for each suffix that fits the
 * device. The device flags must therefore be set before they run.
 */
#include "app/service_ids.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "app/device_profile.h"
#include "app/saved_record_format.h"
#include "platform/files.h"

namespace pellimar {

std::string analytics_key;
std::string playtomic_game_id, playtomic_guid, playtomic_api_key;
std::string revmob_android_id, revmob_ios_id;

std::string setting(const std::string& name) {
  std::string env = "PELLIMAR_" + name;
  std::transform(env.begin(), env.end(), env.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // A variable that is set but empty still counts and hides the line in settings.txt.
  if (const char* v = std::getenv(env.c_str())) return v;
  // Like the record files: a regular file of bounded size, never a FIFO or a device.
  auto file = platform::readRegularFile(platform::documentsPath("settings.txt"), kLargestRecordFile);
  if (file.status != platform::FileRead::Status::Read) return {};
  std::istringstream in(file.text);
  for (std::string line; std::getline(in, line);) {
    auto eq = line.find('=');
    // The whole text before the first "=" must equal the name, blanks included, and the first such
    // line wins even if its value is empty.
    if (eq == std::string::npos || line.compare(0, eq, name) != 0 || eq != name.size()) continue;
    std::string v = line.substr(eq + 1);
    while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.pop_back();
    return v;
  }
  return {};
}

std::string chooseByDevice(const std::string& base) {
  std::string v = setting(base);
  auto take = [&](bool match, const char* suffix) {
    if (!match) return;
    std::string variant = setting(base + suffix);
    if (!variant.empty()) v = variant;  // a variant that is not configured keeps the earlier value
  };
  // The order matters, as the last match with a value wins: with both _android and _kindle
  // configured, a Kindle on Android gets the _kindle value.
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
