/*
 * Turns a leaderboard entry into what its row draws, and a number of seconds into the countdown's
 * text. Neither function draws or keeps state, so both can be called again at each redraw. An
 * entry without positive points is judged by its time, and a negative time marks a player without
 * a score.
 */
#include "screens/leaderboard_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/utils_values.h"
#include "online/user_id.h"

namespace pellimar {

namespace {
std::string plainNumber(double v) {
  char b[64];
  if (std::floor(v) == v)
    std::snprintf(b, sizeof b, "%.0f", v);
  else
    std::snprintf(b, sizeof b, "%.14g", v);
  return b;
}
}  // namespace

LeaderboardRowLook leaderboardRowLook(const leaderboard_entry& e, int rank, int replayCount, const std::string& units,
                                      const std::optional<std::string>& ownUserId) {
  LeaderboardRowLook look;
  const double value = e.ScorePoints > 0 ? e.ScorePoints : e.ScoreTime / 1000;
  if (value >= 0) {
    char time[64];
    std::snprintf(time, sizeof time, "%.3f", value);
    look.score = (e.ScorePoints > 0 ? plainNumber(value) : std::string(time)) + " " + units;
    look.watchIt = rank <= replayCount && e.HasReplay && e.ScoreId.has_value();
  } else {
    // Only a real id can be invited, and never the player's own.
    look.challenge = isUserId(e.UID) && e.UID != ownUserId.value_or("");
  }
  const double bytes = static_cast<double>(e.Name.size());
  // Bytes, not letters, are counted: 18 give 0.435, and from 27 on the width stays at 0.3.
  look.nameWidthScale = bytes >= 18 ? std::max(0.3, 0.45 - 0.015 * (bytes - 17)) : 0.45;
  look.systemFontName = utils::containsNonAscii(e.Name);
  return look;
}

std::optional<std::string> countdownText(double left) {
  // The negated test also turns NaN away.
  if (!(left >= 0)) return std::nullopt;
  const double d = std::floor(left / 86400);
  double rest = left - d * 86400;
  const double h = std::floor(rest / 3600);
  rest -= h * 3600;
  const double m = std::floor(rest / 60);
  const double s = std::floor(rest - m * 60);
  auto part = [](double v, const char* unit) { return " " + std::to_string(static_cast<long long>(v)) + unit; };
  std::string text = "Time left:";
  // Once a larger unit shows, the smaller ones follow even at zero: 3600 gives "1h 0m 0s".
  if (d > 0) text += part(d, "d");
  if (d > 0 || h > 0) text += part(h, "h");
  if (d > 0 || h > 0 || m > 0) text += part(m, "m");
  return text + part(s, "s");
}

}  // namespace pellimar
