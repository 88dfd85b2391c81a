#include "online/leaderboard_utils.h"

#include "app/startup_trace.h"
#include "online/fb_utils.h"

namespace pellimar::leaderboard_utils {

std::string level_id;
bool online_challenge = false;
std::optional<nlohmann::json> replay;
double secondary_scorePoints = 0, secondary_scoreTime = 0;

void load() {
  traceStartup("load leaderboard_utils");
  fb_utils::load();
}

void reportScore(const std::string&, double, double, int) {
  // No social-network user id can be saved in this build, so nothing goes out.
}

}  // namespace pellimar::leaderboard_utils
