#pragma once
// The game server of a whole online challenge: a daily board whose rows show every kind
// of row (replays, one without a score, names beyond ASCII, a long one), a board for
// every level's title (the same players, no replays), the day's challenge level, the
// score and replay-upload answers, and the players' profile pictures on the graph host.
// As a real server it keeps what the run reports: a player's better score takes its
// place on that board under the report's ScoreId (a challenge row offers Watch it once
// its replay is up), and a level's board counts points once a survival score came.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fake_server.h"

namespace pellimar_test {

// The board's id and the challenge level's title.
constexpr const char* kFakeChallengeId = "20260101";
constexpr const char* kFakeChallengeTitle = "Daily Tower";

// The canned challenge board, before any report.
std::string fakeBoardJson();
// The canned board of the level titled title, before any report: its rows' times, no
// challenge fields (no time left, no challenge type) and no replays.
std::string fakeLevelBoardJson(const std::string& title);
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
