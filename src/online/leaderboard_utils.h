#pragma once
// The online state shared with the level-play scene: the current leaderboard, the
// challenge flag, the pending replay and the score report.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace pellimar::leaderboard_utils {

extern std::string level_id;  // "*" for the current online challenge, else a level title
extern bool online_challenge;
extern std::optional<nlohmann::json> replay;  // the pending replay of a finished challenge play
extern double secondary_scorePoints, secondary_scoreTime;

void load();
// Reports a score; nothing is sent without a saved social-network user id.
void reportScore(const std::string& levelId, double points, double timeSeconds, int stars);

}  // namespace pellimar::leaderboard_utils
