/*
 * Turns the shared fields and the caller's values into server commands, and writes what the
 * answers bring back into those fields. A command goes out through sendCommand, the replay upload
 * through send, and each handler passes its answer to receive, which sets t before the status is
 * looked at. Board, level and replay requests take a number from g_latest and carry their callback
 * along, so that an outdated answer can be recognised. A score report takes the pending replay
 * with it, and the score id in its answer starts the upload.
 */
#include "online/leaderboard_utils.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "app/startup_trace.h"
#include "app/utils_message.h"
#include "app/utils_server.h"
#include "online/challenge_level_reply.h"
#include "online/challenge_stage.h"
#include "online/fb_utils.h"
#include "online/game_server_command.h"
#include "online/profile_pictures.h"
#include "online/server_wire.h"
#include "online/user_id.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/timers.h"

namespace pellimar::leaderboard_utils {

using nlohmann::json;
using platform::Engine;
using platform::HttpRequest;
using platform::HttpResponse;

std::string level_id;
bool online_challenge = true;
double timeleft_online_challenge = -98;
double leaderboard_time_fetched = -99;
double challenge_type = -99;
std::string score_units;
int numReplaysGlobal = 0, numReplaysFriends = 0;
std::optional<json> t;
std::optional<json> replay;
double secondary_scorePoints = -99, secondary_scoreTime = -99;
std::function<void()> callback_getLeaderboard, callback_getLevel, callback_getReplay;
std::optional<leaderboard_reply> board;
RequestTimeouts requestTimeouts;

namespace {

// The newest request of each command whose answer is awaited.
struct Sequences {
  unsigned long board = 0, level = 0, replay = 0;
};
Sequences g_latest;

// NotJson means that an answer came but decodeReply made nothing of it; t is empty then, as after
// NetworkError.
enum class Answer { NetworkError, NotJson, Reply };

// The time limits are read at the moment of sending, so a change to requestTimeouts reaches later
// requests but not those already out.
void send(HttpRequest request, std::size_t maxAnswerBytes, std::function<void(const HttpResponse&)> done) {
  request.connectTimeoutMs = requestTimeouts.connectMs;
  request.totalTimeoutMs = requestTimeouts.totalMs;
  request.maxAnswerBytes = maxAnswerBytes;
  Engine::get().http().send(std::move(request), std::move(done));
}

// Without a game server set nothing is sent: the answer is a network failure, on the
// next frame as any answer would be.
void failLater(std::function<void(const HttpResponse&)> done) {
  Engine::get().timers().performWithDelay(0, [done = std::move(done)] {
    HttpResponse none;
    none.error = "no game server";
    done(none);
  });
}

void sendCommand(const std::string& command, const WireParams& parameters, std::size_t maxAnswerBytes,
                 std::function<void(const HttpResponse&)> done) {
  if (auto request = gameServerCommand(command, parameters))
    send(std::move(*request), maxAnswerBytes, std::move(done));
  else
    failLater(std::move(done));
}

// The common first steps of every answer: t is the decoded reply, or nothing.
Answer receive(const char* listener, const HttpResponse& r, std::size_t maxAnswerBytes) {
  if (r.networkError) {
    std::printf("%s: Network error\n", listener);
    t.reset();
    return Answer::NetworkError;
  }
  t = decodeReply(r.body, maxAnswerBytes);
  return t ? Answer::Reply : Answer::NotJson;
}

// A status-0 reply whose fields have the wrong types counts as a failed one.
void malformed(const char* listener) {
  std::printf("%s: a reply of the wrong shape\n", listener);
  t.reset();
}

void red(const std::string& text) { utils::simple_message_show(text, 2000, "red"); }
void green(const std::string& text, double ms) { utils::simple_message_show(text, ms, "green"); }

void addAppId(WireParams& p) {
  if (std::string id = fb_utils::GetAppId(); isUserId(id)) p.emplace_back("faid", id);
}

std::optional<std::string> digitsOrNothing(const std::optional<std::string>& id) {
  return id ? userIdOrNothing(*id) : std::nullopt;
}

// The saved id of the player, else in the development simulator its test user id.
std::optional<std::string> reportingUserId() {
  if (auto saved = digitsOrNothing(fb_utils::GetfbSavedData().fb_id)) return saved;
  if (Engine::get().device().simulator) return digitsOrNothing(fb_utils::GetUserId());
  return std::nullopt;
}

std::string encoded(const std::string& text) { return *utils::url_encode(text); }

// The length is tested first, so id[0] is not read from an empty string. "200001" passes; "test"
// fails on its length.
bool isChallengeId(const std::string& id) { return (id.size() == 8 || id.size() == 6) && id[0] == '2'; }

void onBoardAnswer(unsigned long seq, std::function<void()> callback, const HttpResponse& r) {
  if (seq != g_latest.board) return;  // a newer board is on its way
  // Cleared before the answer is read, so after a failure the callback finds no board instead of
  // the previous one. level_id and the other board fields keep their old values then.
  board.reset();
  if (receive("getLeaderboardListener", r, kMaxBoardReplyBytes) == Answer::Reply) {
    if (!statusIsSuccess(*t)) {
      red("Could not get leaderboard");
    } else if (auto b = readLeaderboardReply(*t)) {
      level_id = b->level_id;
      timeleft_online_challenge = b->timeleft;
      challenge_type = b->challenge_type;
      score_units = b->score_units;
      numReplaysGlobal = b->numReplaysGlobal;
      numReplaysFriends = b->numReplaysFriends;
      leaderboard_time_fetched = Engine::get().now();
      // level_id now holds the id from the reply, no longer the "*" that may have been asked for,
      // so the flag is worked out again from the id's form.
      online_challenge = isChallengeId(level_id);
      board = std::move(*b);
    } else {
      malformed("getLeaderboardListener");
      red("Could not get leaderboard");
    }
  }
  if (callback) callback();
}

void onLevelAnswer(unsigned long seq, const std::string& challengeId, std::function<void()> callback,
                   const HttpResponse& r) {
  if (seq != g_latest.level) return;
  Answer a = receive("getOnlineChallengeLevelListener", r, kMaxLevelReplyBytes);
  if (a == Answer::NetworkError) return;  // no callback: the screen waits on
  if (a == Answer::Reply) {
    if (!statusIsSuccess(*t)) {
      red("Could not get online challenge");
    } else {
      std::string why;
      static const json none;
      auto it = t->find("level");
      // A reply without "level" hands the reader a JSON null, because the end iterator must not be
      // dereferenced.
      auto level = readChallengeLevel(it != t->end() ? *it : none, why);
      if (level) {
        // challengeId is the level_id of the time of asking; the shared field may have changed
        // since.
        challenge_stage::receive(std::move(*level), challengeId);
      } else {
        std::printf("getOnlineChallengeLevelListener: level refused: %s\n", why.c_str());
        t.reset();
        red("Could not get online challenge");
      }
    }
  }
  // Also runs after a refused level or a body that is not JSON, with t empty; after an
  // unsuccessful status t still holds the reply.
  if (callback) callback();
}

void acknowledgeScore(const score_reply& s) {
  // A text from the server takes precedence, even over the personal best message.
  if (s.toast)
    green(s.toast->text, s.toast->ms);
  else if (s.newPersonalBest)
    green("Score uploaded - personal best!", 2000);
  else
    green("Score uploaded", 1000);
}

void onScoreAnswer(std::optional<json> carried, const HttpResponse& r) {
  if (receive("reportScoreListener", r, kMaxSmallReplyBytes) != Answer::Reply) return;  // the replay goes
  if (!statusIsSuccess(*t)) {
    red("Score upload failed");
    return;
  }
  auto s = readScoreReply(*t);
  if (!s) {
    malformed("reportScoreListener");
    red("Score upload failed");
    return;
  }
  acknowledgeScore(*s);
  // The upload needs the id the server gave this score; without one the carried replay is dropped
  // here.
  if (s->ScoreId && carried) reportReplay(*s->ScoreId, std::move(*carried));
}

void onReplayUploadAnswer(const HttpResponse& r) {
  if (receive("reportReplayListener", r, kMaxSmallReplyBytes) != Answer::Reply) return;
  auto u = statusIsSuccess(*t) ? readReplayUploadReply(*t) : std::nullopt;
  // malformed clears t, so from here on u alone decides. A failed status and a malformed reply
  // both end in the same red message.
  if (statusIsSuccess(*t) && !u) malformed("reportReplayListener");
  if (!u) {
    red("Replay upload failed");
  } else if (u->toast) {
    green(u->toast->text, u->toast->ms);
  } else {
    green("Replay uploaded", 1000);
  }
}

void onReplayAnswer(unsigned long seq, std::function<void()> callback, const HttpResponse& r) {
  if (seq != g_latest.replay) return;
  if (receive("getReplayListener", r, kMaxReplayReplyBytes) == Answer::Reply) {
    if (!statusIsSuccess(*t)) {
      red("Could not fetch replay");
    } else if (!readReplayText(*t)) {
      malformed("getReplayListener");
      red("Could not fetch replay");
    }
  }
  // The replay is checked above but not stored apart: the callback has to take it from t.
  if (callback) callback();
}

}  // namespace

// Restores the values the fields are defined with, except that level_id becomes "test".
// requestTimeouts is left alone, so shortened limits outlast a load.
void load() {
  traceStartup("load leaderboard_utils");
  level_id = "test";
  online_challenge = true;
  timeleft_online_challenge = -98;
  leaderboard_time_fetched = -99;
  challenge_type = -99;
  score_units.clear();
  numReplaysGlobal = numReplaysFriends = 0;
  t.reset();
  replay.reset();
  secondary_scorePoints = secondary_scoreTime = -99;
  callback_getLeaderboard = callback_getLevel = callback_getReplay = nullptr;
  board.reset();
  g_latest = {};
  challenge_stage::reset();
  profile_pictures::reset();
  fb_utils::load();
}

void getLeaderboard() {
  // Provisional: asking by a challenge id gives false here, until a successful answer sets the
  // flag from the id it brings.
  online_challenge = level_id == "*";
  WireParams p;
  addAppId(p);
  // A board can be asked for without a player id; fid is then left out.
  if (auto fid = digitsOrNothing(fb_utils::GetUserId())) p.emplace_back("fid", *fid);
  p.emplace_back("level_id", encoded(level_id));
  unsigned long seq = ++g_latest.board;
  auto callback = std::move(callback_getLeaderboard);
  // A moved-from std::function has an unspecified value, so the field is emptied explicitly.
  callback_getLeaderboard = nullptr;
  sendCommand("Games_GetLeaderboard", p, kMaxBoardReplyBytes,
              [seq, callback](const HttpResponse& r) { onBoardAnswer(seq, callback, r); });
}

void getOnlineChallengeLevel() {
  WireParams p;
  addAppId(p);
  if (auto fid = reportingUserId()) p.emplace_back("fid", *fid);
  p.emplace_back("level_id", encoded(level_id));
  unsigned long seq = ++g_latest.level;
  auto callback = std::move(callback_getLevel);
  callback_getLevel = nullptr;
  sendCommand("Games_GetLevel", p, kMaxLevelReplyBytes, [seq, id = level_id, callback](const HttpResponse& r) {
    onLevelAnswer(seq, id, callback, r);
  });
}

void reportScore(const std::string& levelId, double scorePoints, double scoreTime, int stars) {
  // The pending replay belongs to this report, whatever becomes of it.
  std::optional<json> carried = std::move(replay);
  replay.reset();
  // The comparison is exact, so the caller must put the very same doubles into the secondary
  // fields before calling.
  const bool consistent = scorePoints == secondary_scorePoints && scoreTime == secondary_scoreTime;
  // The copies serve one report. They are reset before the early returns, so a refused or unsent
  // report uses them up too.
  secondary_scorePoints = secondary_scoreTime = -99;
  auto fid = reportingUserId();
  if (!fid) return;
  if (!consistent) {
    utils::simple_message_show("Score check failed", 1000, "red");
    return;
  }
  const std::int64_t ms = scoreTimeMs(scoreTime);
  // Halves round upwards: 12.5 becomes 13, and -12.5 becomes -12.
  const double points = std::floor(scorePoints + 0.5);
  // Computed from the rounded points and the whole milliseconds, the same numbers that are sent
  // below, not from the raw arguments.
  ScoreVerification v = verifyScore(drawVerificationNumber(), static_cast<std::int64_t>(points), ms);
  WireParams p;
  addAppId(p);
  p.emplace_back("fid", *fid);
  p.emplace_back("level_id", encoded(levelId));
  p.emplace_back("scorePoints", wholeNumber(points));
  p.emplace_back("scoreTime", std::to_string(ms));
  p.emplace_back("stars", wholeNumber(stars));
  p.emplace_back("r", std::to_string(v.r));
  p.emplace_back("spr", std::to_string(v.spr));
  p.emplace_back("str", std::to_string(v.str));
  // The handler's captures are const inside the lambda; going through a shared pointer lets it
  // move the replay out, and copying the handler does not copy the JSON.
  auto shared = std::make_shared<std::optional<json>>(std::move(carried));
  sendCommand("Games_ReportScore", p, kMaxSmallReplyBytes,
              [shared](const HttpResponse& r) { onScoreAnswer(std::move(*shared), r); });
}

void reportReplay(std::int64_t scoreId, json record) {
  // record must be a JSON object or null, which becomes an object here; on another type this
  // operator throws.
  record["ScoreId"] = scoreId;
  const std::string server = utils::getServerURL();
  // This upload bypasses sendCommand, so it tests for a missing server itself and ends in the same
  // handler as a real answer.
  if (server.empty()) return failLater(onReplayUploadAnswer);
  send(replayUploadRequest(server, replayUploadBody(record)), kMaxSmallReplyBytes, onReplayUploadAnswer);
}

void getReplay(std::optional<std::int64_t> scoreId) {
  WireParams p;
  // An id that readScoreId turns down is left out, and the request still goes.
  if (scoreId && readScoreId(json(*scoreId))) p.emplace_back("ScoreId", std::to_string(*scoreId));
  unsigned long seq = ++g_latest.replay;
  auto callback = std::move(callback_getReplay);
  callback_getReplay = nullptr;
  sendCommand("Games_GetReplay", p, kMaxReplayReplyBytes,
              [seq, callback](const HttpResponse& r) { onReplayAnswer(seq, callback, r); });
}

}  // namespace pellimar::leaderboard_utils
