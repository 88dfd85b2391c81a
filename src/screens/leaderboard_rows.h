#pragma once
// What a leaderboard row shows, and the challenge countdown's text.
#include <optional>
#include <string>

#include "online/server_replies.h"

namespace pellimar {

struct LeaderboardRowLook {
  std::optional<std::string> score;  // the score and its units; nothing without a score
  bool watchIt = false;              // the player's replay can be watched
  bool challenge = false;            // a player without a score can be challenged
  double nameWidthScale = 0.45;      // long names are drawn narrower
  bool systemFontName = false;       // names beyond ASCII need the system font
};

// The row of rank (from 1) on a tab that offers replays on its first replayCount rows.
LeaderboardRowLook leaderboardRowLook(const leaderboard_entry& entry, int rank, int replayCount,
                                      const std::string& units, const std::optional<std::string>& ownUserId);

// "Time left: 1d 0h 0m 0s" and shorter forms; nothing once the time has run out.
std::optional<std::string> countdownText(double secondsLeft);

}  // namespace pellimar
