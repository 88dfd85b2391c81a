#pragma once
// The client of the maker's game server and the online state the scenes share: the
// current board, the challenge flag, the last reply, the pending replay and the one-shot
// callbacks of the waiting screens.
//
// Every command is one request with its own answer handler. When a command is sent
// again before its answer came, only the answer to the newest request counts: an older
// one changes nothing and runs no callback, so a late board never replaces the board a
// newer screen asked for. A callback is taken from its field when the request goes out,
// so a screen sets it anew before every request.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "online/server_replies.h"

namespace pellimar::leaderboard_utils {

extern std::string level_id;  // "*" asks for the current online challenge, else a level title or a challenge id
extern bool online_challenge;
extern double timeleft_online_challenge;  // seconds left when the board came
extern double leaderboard_time_fetched;   // the game clock (ms) when the board came
extern double challenge_type;             // 0 daily, 1 weekly, else a plain board
extern std::string score_units;
extern int numReplaysGlobal, numReplaysFriends;
// The last reply of any command (nothing after a network failure, a body that is not
// JSON, or a status-0 reply of the wrong shape).
extern std::optional<nlohmann::json> t;
// The pending replay of a finished challenge play, carried by the next score report.
extern std::optional<nlohmann::json> replay;
// The values of the next score report, kept apart for its consistency check.
extern double secondary_scorePoints, secondary_scoreTime;
extern std::function<void()> callback_getLeaderboard, callback_getLevel, callback_getReplay;
// The board of the last Games_GetLeaderboard answer when it succeeded.
extern std::optional<leaderboard_reply> board;

// How long any request to the game server may take.
struct RequestTimeouts {
  long connectMs = 5000, totalMs = 15000;
};
extern RequestTimeouts requestTimeouts;

// Loading the module: the initial state, then the social-network client.
void load();

void getLeaderboard();
// Asks for the challenge level of the current level_id; it is written into stage 0
// before callback_getLevel runs.
void getOnlineChallengeLevel();
// level_id: the level title, or for a challenge play the challenge's board id. Nothing
// goes out without a player id; a report whose values differ from the kept copies is
// refused. The pending replay goes with the report.
void reportScore(const std::string& level_id, double scorePoints, double scoreTime, int stars);
void reportReplay(std::int64_t scoreId, nlohmann::json replay);
void getReplay(std::optional<std::int64_t> scoreId);

}  // namespace pellimar::leaderboard_utils
