#pragma once
// The game server of a whole online challenge: a daily board whose rows show every kind
// of row (replays, one without a score, names beyond ASCII, a long one), the day's
// challenge level, the score and replay-upload answers, and the players' profile
// pictures on the graph host. As a real server it keeps what the run reports: a
// player's better challenge score takes its place on the board under the report's
// ScoreId, and offers Watch it once its replay is up.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fake_server.h"

namespace pellimar_test {

// The board's id and the challenge level's title.
constexpr const char* kFakeChallengeId = "20260101";
constexpr const char* kFakeChallengeTitle = "Daily Tower";

// The canned board, before any report.
std::string fakeBoardJson();
// The Games_GetLevel answer; levelData is the level's JSON (fakeChallengeLevelData() by default).
std::string fakeLevelReplyJson(const std::string& levelData = "");
std::string fakeChallengeLevelData();

// The answer to a form command of the game server; nothing for a command it does not
// serve. Each score report gets a new ScoreId, from 1001 on.
std::optional<FakeAnswer> gameServerAnswer(const RecordedRequest& request);
// Forgets every report and upload: the board is the canned one again.
void resetFakeGameServer();
// The replay upload on the control address: a document that does not look as the
// recorder writes one is refused; one taken in is served back by Games_GetReplay.
FakeAnswer replayUploadAnswer(const RecordedRequest& request);
// The replay Games_GetReplay serves for a score: the last one uploaded for it, else for
// a row of the board with a replay a made-up play of the challenge level.
std::optional<nlohmann::json> fakeReplayFor(std::int64_t scoreId);
// A Games_GetReplay answer carrying document.
std::string fakeReplayReplyJson(const nlohmann::json& document);

// A JPEG of a head and shoulders on a coloured ground, w x h pixels.
std::string fakeProfileJpeg(int w, int h, unsigned rgb);
// GET /<UID>/picture for every player of the board.
void addProfilePictureRoutes(FakeServer& server);

}  // namespace pellimar_test
