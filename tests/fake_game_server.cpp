#include "fake_game_server.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "fake_replay_document.h"
#include "platform/outside_json.h"

namespace pellimar_test {

using nlohmann::json;

namespace {

struct FakePlayer {
  const char* uid;
  const char* name;
  double scoreTime;  // ms on the challenge; negative: no score yet
  bool hasReplay;
  int scoreId;
  unsigned colour;
  double levelTime;  // ms on a timed level's board; negative: no score yet
  int levelPoints;   // on a survival level's board; 0: no score yet
};

const std::vector<FakePlayer>& globalPlayers() {
  static const std::vector<FakePlayer> players = {
      {"1001", "Ada Lovelace", 3250, true, 501, 0x3a7bd5, 4400, 48},
      {"1002", "Zo\xc3\xab \xc3\x85ngstr\xc3\xb6m", 4100, true, 502, 0xd54a3a, 5900, 41},
      {"1003", "Bruno", 5200, false, 503, 0x3ad58b, 7300, 35},
      {"1004", "Maximilian Vandersteen", 6000, true, 504, 0xd5b83a, 9100, 30},
      {"1005", "S\xc3\xb8ren Kierkegaard", 7333, false, 505, 0x8b3ad5, 12500, 22},
      {"1006", "Chiara", -1, false, 0, 0x3ad5d0, -1, 0},
      {"1007", "Jos\xc3\xa9", 9000, false, 507, 0xd53a9c, 15000, 12},
  };
  return players;
}

// A board is the challenge's, or a level's, under the level's title.
bool isChallengeBoard(const std::string& levelId) { return levelId == "*" || levelId == kFakeChallengeId; }
// A level title the fake keeps a board for; a real server knows its levels, the fake
// takes any title of sane length.
bool isBoardId(const std::string& levelId) { return !levelId.empty() && levelId.size() <= 100; }

// A reported score: a time in ms, or on a survival level the points.
struct Score {
  double time = -1;  // negative: no time
  double points = 0;
  bool isPoints() const { return points > 0; }
  bool has() const { return time >= 0 || points > 0; }
  bool beats(const Score& other) const {
    if (!other.has()) return has();
    return isPoints() ? points > other.points : time >= 0 && time < other.time;
  }
};

// What the players left with the fake since its routes were set, as a real server keeps it: each
// player's best reported score on each board, under the id its report got, and the replays
// uploaded, by their score id.
struct Reported {
  Score score;
  std::int64_t scoreId = 0;
};
struct RunState {
  std::mutex lock;
  std::map<std::int64_t, json> uploads;
  std::map<std::string, std::map<std::string, Reported>> bestByBoard;  // board id, then UID
  std::int64_t nextScoreId = 1001;
};
RunState& run() {
  static RunState r;
  return r;
}

struct BoardRow {
  std::string uid, name;
  Score score;
  bool hasReplay;
  std::int64_t scoreId;
};

json entry(const BoardRow& p) {
  json e = {{"UID", p.uid},
            {"Name", p.name},
            {"ScorePoints", static_cast<long long>(p.score.points)},
            {"ScoreTime", p.score.isPoints() ? 0 : p.score.time},
            {"HasReplay", p.hasReplay}};
  if (p.scoreId > 0) e["ScoreId"] = p.scoreId;
  return e;
}

// A board counts points once a survival score was reported on it; before that, and
// always on the challenge, times.
bool countsPoints(const std::string& board) {
  auto it = run().bestByBoard.find(board);
  if (it == run().bestByBoard.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [](const auto& b) { return b.second.score.isPoints(); });
}

// The canned players' score on a board.
Score cannedScore(const FakePlayer& p, bool challenge, bool points) {
  if (challenge) return {p.scoreTime, 0};
  return points ? Score{-1, static_cast<double>(p.levelPoints)} : Score{p.levelTime, 0};
}

// The board's rows in rank order: the canned players (with their points on a board that
// counts them), and with reports each reporting player's best in its place, offering its
// replay once that is up. Called with the lock held.
std::vector<BoardRow> boardRows(const std::string& board, bool withReports, bool points) {
  const bool challenge = board == kFakeChallengeId;
  std::vector<BoardRow> rows;
  for (const auto& p : globalPlayers())
    rows.push_back({p.uid, p.name, cannedScore(p, challenge, points), challenge && p.hasReplay,
                    challenge ? p.scoreId : 0});
  if (!withReports) return rows;
  auto reports = run().bestByBoard.find(board);
  if (reports == run().bestByBoard.end()) return rows;
  for (const auto& [uid, best] : reports->second) {
    auto it = std::find_if(rows.begin(), rows.end(), [&uid = uid](const BoardRow& r) { return r.uid == uid; });
    BoardRow row = it != rows.end() ? *it : BoardRow{uid, "Player " + uid, {}, false, 0};
    if (it != rows.end()) rows.erase(it);
    row.score = best.score;
    row.scoreId = best.scoreId;
    row.hasReplay = run().uploads.count(best.scoreId) > 0;
    // Rows without a score keep their places.
    auto after = std::find_if(rows.begin(), rows.end(),
                              [&row](const BoardRow& r) { return r.score.has() && row.score.beats(r.score); });
    rows.insert(after, row);
  }
  return rows;
}

std::string boardJson(const std::string& levelId, bool withReports) {
  if (!isBoardId(levelId)) return R"({"status":1})";
  const bool challenge = isChallengeBoard(levelId);
  const std::string board = challenge ? kFakeChallengeId : levelId;
  json global = json::array(), friends = json::array();
  bool points = false;
  {
    std::lock_guard<std::mutex> hold(run().lock);
    points = withReports && countsPoints(board);
    for (const auto& r : boardRows(board, withReports, points)) {
      global.push_back(entry(r));
      if (r.uid == "1002" || r.uid == "1006") friends.push_back(entry(r));
    }
  }
  if (!challenge)
    return json{{"status", 0},           {"level_id", board},     {"score_units", points ? "pts" : "sec"},
                {"numReplaysGlobal", 0}, {"numReplaysFriends", 0}, {"global", global},
                {"friends", friends}}
        .dump();
  json reply = {{"status", 0},           {"level_id", kFakeChallengeId}, {"timeleft", 43200},
                {"challenge_type", 0},   {"score_units", "sec"},         {"numReplaysGlobal", 3},
                {"numReplaysFriends", 1}, {"global", global},            {"friends", friends}};
  return reply.dump();
}

// A whole number of the form, or nothing.
std::optional<long long> wholeParam(const RecordedRequest& r, const char* name) {
  const std::string text = r.param(name);
  char* end = nullptr;
  const long long n = std::strtoll(text.c_str(), &end, 10);
  // strtoll stops at the first character it cannot use, so "12x" fails on *end. An empty text also
  // ends on the NUL and needs its own test.
  if (text.empty() || *end) return std::nullopt;
  return n;
}

// Every report is stored under a new id; a score better than the player's best on the
// board becomes its row there.
std::string reportScoreJson(const RecordedRequest& r) {
  const std::string uid = r.param("fid"), board = r.param("level_id");
  const auto points = wholeParam(r, "scorePoints");
  const auto time = wholeParam(r, "scoreTime");
  Score score;
  if (points && *points > 0)
    score.points = static_cast<double>(*points);
  else if (time && *time >= 0)
    score.time = static_cast<double>(*time);
  std::lock_guard<std::mutex> hold(run().lock);
  const std::int64_t scoreId = run().nextScoreId++;
  bool best = false;
  if (isBoardId(board) && board != "*" && !uid.empty() && score.has()) {
    auto& bests = run().bestByBoard[board];
    Score was;
    if (auto it = bests.find(uid); it != bests.end()) {
      was = it->second.score;
    } else {
      for (const auto& p : globalPlayers())
        if (uid == p.uid) was = cannedScore(p, board == kFakeChallengeId, score.isPoints());
    }
    best = score.beats(was);
    if (best) bests[uid] = {score, scoreId};
  }
  return json{{"status", 0}, {"newPersonalBest", best}, {"ScoreId", scoreId}}.dump();
}

// What the game's recorder writes at the top of every replay, of the types it writes.
bool looksRecorded(const json& d) {
  // contains() must come first: d is const, and operator[] on a missing key of a const json object
  // is undefined.
  for (const char* key : {"sw", "sh", "av", "num_events"})
    if (!d.contains(key) || !d[key].is_number()) return false;
  for (const char* key : {"platform", "model"})
    if (!d.contains(key) || !d[key].is_string()) return false;
  for (const char* key : {"objects", "events"})
    if (!d.contains(key) || !d[key].is_array()) return false;
  // replayUploadAnswer reads this as a 64-bit integer to file the replay, so a fractional number
  // or a string is refused here.
  if (!d.contains("ScoreId") || !d["ScoreId"].is_number_integer()) return false;
  if (d["num_events"] != d["events"].size() || d["events"].empty()) return false;
  for (const auto& o : d["objects"])
    if (!o.is_object() || !o.contains("id") || !o.contains("fn") || !o.contains("w") || !o.contains("h")) return false;
  for (const auto& e : d["events"])
    if (!e.is_object() || !e.contains("t") || !e.contains("ts") || !e.contains("o") || !e["o"].is_array()) return false;
  return true;
}

}  // namespace

void resetFakeGameServer() {
  std::lock_guard<std::mutex> hold(run().lock);
  run().uploads.clear();
  run().bestByBoard.clear();
  run().nextScoreId = 1001;
}

// An upload wins over the made-up play, even for a canned id such as 501. The copy is made under
// the lock, which is released before a document is generated.
std::optional<json> fakeReplayFor(std::int64_t scoreId) {
  {
    std::lock_guard<std::mutex> hold(run().lock);
    auto it = run().uploads.find(scoreId);
    if (it != run().uploads.end()) return it->second;
  }
  const auto& players = globalPlayers();
  for (size_t i = 0; i < players.size(); ++i)
    if (players[i].hasReplay && players[i].scoreId == scoreId) return fakeReplayDocument(static_cast<int>(i), scoreId);
  return std::nullopt;
}

// The document travels as a string inside the reply, so a reader parses twice: first the reply,
// then the text of "replay".
std::string fakeReplayReplyJson(const json& document) {
  return json{{"status", 0}, {"replay", document.dump()}}.dump();
}

std::string fakeBoardJson() { return boardJson("*", false); }

std::string fakeLevelBoardJson(const std::string& title) { return boardJson(title, false); }

// The fourth static jewel alone has an eighth element, the slide steps; they go to 250 and back to
// 70, the x it starts from.
std::string fakeChallengeLevelData() {
  // A base to stack on, two posts, and a bar sliding to and fro high above.
  json slide = json::array({json{{"x", 250}, {"time", 2500}, {"delay", 200}},
                            json{{"x", 70}, {"time", 2500}, {"delay", 200}, {"reset", true}}});
  json data = {
      {"level_survivor", false},
      {"level_random_icons", false},
      {"level_choose_any_jewel", false},
      {"level_tilt_enabled", false},
      {"level_static_jewels",
       json::array({json::array({"square", 220, 14, 0, 160, 430, "yellow"}),
                    json::array({"square", 70, 10, 60, 52, 395, "purple"}),
                    json::array({"square", 70, 10, -60, 268, 395, "purple"}),
                    json::array({"square", 90, 10, 0, 70, 140, "blue", slide})})},
      {"level_icons", json::array({json::array({"square", 40, 40, 0, "red"}), json::array({"circle", 36, 36, 0}),
                                   json::array({"square", 40, 40, 0, "green"}),
                                   json::array({"triangle", 40, 40, 0, "white"})})},
  };
  return data.dump();
}

std::string fakeLevelReplyJson(const std::string& levelData) {
  json level = {{"Title", kFakeChallengeTitle},
                {"Description", "Stack all four\nMind the sliding bar\n"},
                {"Hint", "Drop each jewel over the middle of the base."},
                {"LevelData", levelData.empty() ? fakeChallengeLevelData() : levelData}};
  return json{{"status", 0}, {"level", level}}.dump();
}

std::optional<FakeAnswer> gameServerAnswer(const RecordedRequest& r) {
  const std::string command = r.param("Command");
  if (command == "Games_GetLeaderboard") return FakeAnswer::json(boardJson(r.param("level_id"), true));
  if (command == "Games_GetLevel") return FakeAnswer::json(fakeLevelReplyJson());
  if (command == "Games_ReportScore") return FakeAnswer::json(reportScoreJson(r));
  if (command == "Games_GetReplay") {
    const auto scoreId = wholeParam(r, "ScoreId");
    auto document = scoreId ? fakeReplayFor(*scoreId) : std::nullopt;
    return FakeAnswer::json(document ? fakeReplayReplyJson(*document) : R"({"status":1})");
  }
  return std::nullopt;
}

FakeAnswer replayUploadAnswer(const RecordedRequest& r) {
  std::optional<json> doc = platform::parseOutsideJson(r.body);
  if (!doc || !doc->is_object() || !looksRecorded(*doc)) return FakeAnswer::json(R"({"status":1})");
  {
    std::lock_guard<std::mutex> hold(run().lock);
    const auto scoreId = (*doc)["ScoreId"].get<std::int64_t>();
    run().uploads[scoreId] = std::move(*doc);
  }
  return FakeAnswer::json(R"({"status":0})");
}

std::string fakeProfileJpeg(int w, int h, unsigned rgb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  if (!s) return {};
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255));
  const Uint32 skin = SDL_MapRGB(s->format, 250, 225, 200);
  // A round head and the shoulders below it, row by row.
  const double cx = w / 2.0, headY = h * 0.38, headR = w * 0.2;
  // For 50 x 50 the head has radius 10 around y 19 and fills rows 9 to 28; rows 35 to 49 are
  // shoulders reaching 18 to either side of the centre, and the rows between keep the ground
  // colour.
  for (int y = 0; y < h; ++y) {
    double dy = y + 0.5 - headY;
    double half = dy * dy < headR * headR ? std::sqrt(headR * headR - dy * dy) : -1;
    if (y > h * 0.68) half = w * 0.36;
    if (half < 0) continue;
    SDL_Rect row{static_cast<int>(cx - half), y, static_cast<int>(2 * half), 1};
    SDL_FillRect(s, &row, skin);
  }
  // A JPEG is never larger than its raw pixels plus its headers.
  std::string out;
  std::vector<unsigned char> buf(static_cast<size_t>(w * h * 3 + 4096));
  if (SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()))) {
    // The 0 keeps rw open after saving, because SDL_RWtell must still read how many bytes were
    // written. If saving fails, the result stays empty.
    if (IMG_SaveJPG_RW(s, rw, 0, 85) == 0)
      out.assign(reinterpret_cast<char*>(buf.data()), static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
  }
  SDL_FreeSurface(s);
  return out;
}

void addProfilePictureRoutes(FakeServer& server) {
  for (const auto& p : globalPlayers()) {
    FakeAnswer a;
    // Drawn once here, when the route is added, not per request.
    a.body = fakeProfileJpeg(50, 50, p.colour);
    a.contentType = "image/jpeg";
    server.route("GET", std::string("/") + p.uid + "/picture", a);
  }
}

}  // namespace pellimar_test
