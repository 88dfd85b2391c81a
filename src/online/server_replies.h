#pragma once
// The game server's replies, read as what they are: another machine's data. Each is
// decoded without exceptions and every field the game uses is checked for its type and
// cut to a sane size before anything of it is kept. A status-0 reply whose fields do
// not have their types counts as a failed one.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pellimar {

// Body sizes the client accepts, per command.
constexpr std::size_t kMaxBoardReplyBytes = 1024 * 1024;  // two full lists of kMaxBoardRows
constexpr std::size_t kMaxLevelReplyBytes = 128 * 1024;
constexpr std::size_t kMaxSmallReplyBytes = 16 * 1024;  // score and replay-upload answers
constexpr std::size_t kMaxReplayReplyBytes = 4 * 1024 * 1024;

// Rows of a board the game keeps, far beyond any real board; the rest of a longer list
// is dropped. The table draws only the rows in view, so a long board costs little.
constexpr std::size_t kMaxBoardRows = 1000;
// Bytes of a player's name that are kept (it may hold any UTF-8).
constexpr std::size_t kMaxNameBytes = 64;
constexpr std::size_t kMaxToastBytes = 200;
// How long a server's message may stay on screen, in ms.
constexpr double kMinToastMs = 500, kMaxToastMs = 10000;

// The body as a JSON object, or nothing (not JSON, not an object, or too large).
std::optional<nlohmann::json> decodeReply(const std::string& body, std::size_t maxBytes);
// Success is the number 0 and nothing else.
bool statusIsSuccess(const nlohmann::json& reply);

// A score id: a whole number from 1 to 2^53 (so it survives being a double anywhere).
std::optional<std::int64_t> readScoreId(const nlohmann::json& value);
// Text for the screen: well-formed UTF-8 without control characters, cut to maxBytes on
// a character boundary.
std::string screenText(const std::string& text, std::size_t maxBytes);

struct leaderboard_entry {
  std::string UID;   // a user id (user_id.h), or empty when the server sent none
  std::string Name;  // for the screen (screenText)
  double ScorePoints = 0;
  double ScoreTime = -1;  // ms; negative: no score
  bool HasReplay = false;
  std::optional<std::int64_t> ScoreId;
};

struct leaderboard_reply {
  std::string level_id;
  double timeleft = -1;  // seconds; negative when the reply gives none
  double challenge_type = -99;
  std::string score_units;
  int numReplaysGlobal = 0, numReplaysFriends = 0;
  std::vector<leaderboard_entry> global, friends;
};

// A message the server wants shown instead of the standard one.
struct ServerToast {
  std::string text;
  double ms = 0;  // within kMinToastMs..kMaxToastMs
};

struct score_reply {
  bool newPersonalBest = false;
  std::optional<ServerToast> toast;
  std::optional<std::int64_t> ScoreId;
};

struct replay_upload_reply {
  std::optional<ServerToast> toast;
};

// The fields of a status-0 reply; nothing when one of them has the wrong type.
std::optional<leaderboard_reply> readLeaderboardReply(const nlohmann::json& reply);
std::optional<score_reply> readScoreReply(const nlohmann::json& reply);
std::optional<replay_upload_reply> readReplayUploadReply(const nlohmann::json& reply);
// The replay text of a Games_GetReplay answer (the replay player reads the document).
std::optional<std::string> readReplayText(const nlohmann::json& reply);

}  // namespace pellimar
