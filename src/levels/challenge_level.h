#pragma once
// A challenge level as the game server sent it, once it has been checked whole. Writing
// it into stage 0 makes it level 1 there; each value not given leaves its table's
// default, and the tables a challenge never sets (star times, warping, the map) keep
// what stage 0 holds.
#include <optional>
#include <string>
#include <vector>

#include "levels/stage_definition.h"

namespace pellimar {

struct ChallengeLevel {
  std::string title;
  std::vector<std::string> subtitles;  // the description's lines
  std::optional<std::string> hint;
  std::optional<bool> survivor, randomIcons, chooseAnyJewel, tiltEnabled;
  std::optional<double> minDropHeight;
  std::optional<survivor_thresholds> survivorThresholds;
  std::optional<std::vector<static_jewel_entry>> staticJewels;
  std::vector<shelf_icon_entry> icons;  // never empty
};

void writeChallengeLevel(stage_definition& stage0, const ChallengeLevel& level);

}  // namespace pellimar
