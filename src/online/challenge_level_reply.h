#pragma once
// The day's challenge level from a Games_GetLevel answer: its title, description, hint
// and the level data (a JSON text inside the answer). The level is taken whole or not at
// all: one fault anywhere refuses it, so that stage 0 never holds half of a level.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "levels/challenge_level.h"

namespace pellimar {

// The answer's `level`, checked; nothing, with the reason in why, when anything in it is
// wrong. The title becomes a key of the saved bests, so it must be one the record file
// keeps apart from every other, and no title of the built-in levels.
std::optional<ChallengeLevel> readChallengeLevel(const nlohmann::json& level, std::string& why);

}  // namespace pellimar
