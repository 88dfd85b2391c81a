/*
 * Turns reply bodies into typed structs in two stages. decodeReply bounds and parses the body,
 * then the read functions pull out each field through optionalField, paired with a small reader
 * that checks the type. A wrong type makes the whole read return nothing, while a number out of
 * range is clamped and long text is cut. The read functions do not look at the status themselves,
 * so the caller has to ask statusIsSuccess.
 */
#include "online/server_replies.h"

#include <algorithm>
#include <cmath>

#include "online/outside_text.h"
#include "online/reply_fields.h"
#include "online/user_id.h"
#include "platform/utf8.h"

namespace pellimar {

using nlohmann::json;

namespace {

constexpr std::size_t kMaxBoardIdBytes = 64;
constexpr std::size_t kMaxUnitsBytes = 16;
constexpr double kLargestScoreId = 9007199254740992.0;  // 2^53
// Beyond these a number is nonsense, and would print with an exponent.
constexpr double kLargestScore = 1e12;
// 366 days come to 31,622,400 seconds, the upper limit for timeleft.
constexpr double kLongestChallengeSeconds = 366.0 * 86400;

// A field that may be absent (or null); present, it must pass read, else the reply is malformed.
template <class T, class Read>
bool optionalField(const json& o, const char* key, T& out, Read read) {
  // An absent or null field leaves out untouched, so the initialiser in the reply struct is the
  // default: a board without timeleft keeps -1.
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return true;
  auto v = read(*it);
  if (!v) return false;
  out = *v;
  return true;
}

// The type is tested before get, which throws on a value that is not a number.
std::optional<double> finite(const json& v) {
  if (!v.is_number()) return std::nullopt;
  double d = v.get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<bool> boolean(const json& v) {
  if (!v.is_boolean()) return std::nullopt;
  return v.get<bool>();
}

std::optional<std::string> text(const json& v) {
  if (!v.is_string()) return std::nullopt;
  return v.get<std::string>();
}

// Refuses a wrong type but pulls a number into range: with limits 0 and 100, 250 becomes 100 and
// -3 becomes 0. NaN has to be refused first, because clamp cannot order it.
std::optional<double> clampedNumber(const json& v, double lo, double hi) {
  auto d = finite(v);
  if (!d) return std::nullopt;
  return std::clamp(*d, lo, hi);
}

// A ScoreId field must be a number; one outside the ids' range (0 too) is no id, so no
// replay is asked for or uploaded under it.
std::optional<std::optional<std::int64_t>> scoreIdField(const json& v) {
  // The outer optional says whether the type was right, the inner one whether the number is an id.
  // The string "7" gives an empty outer value and fails the reply; 0 gives a filled outer value
  // holding no id.
  if (!v.is_number()) return std::nullopt;
  return readScoreId(v);
}

// One field of the wrong type refuses the row, and readEntries then refuses the whole list.
std::optional<leaderboard_entry> readEntry(const json& e) {
  if (!e.is_object()) return std::nullopt;
  leaderboard_entry out;
  auto score = [](const json& v) { return clampedNumber(v, -kLargestScore, kLargestScore); };
  // A UID that is no id gives the row no picture and no challenge, nothing worse.
  out.UID = reply::digitsId(e, "UID", kMaxUserIdDigits).value_or("");
  std::string name;
  std::optional<std::int64_t> scoreId;
  if (!optionalField(e, "Name", name, text) ||
      !optionalField(e, "ScorePoints", out.ScorePoints, score) || !optionalField(e, "ScoreTime", out.ScoreTime, score) ||
      !optionalField(e, "HasReplay", out.HasReplay, boolean) || !optionalField(e, "ScoreId", scoreId, scoreIdField))
    return std::nullopt;
  out.Name = screenText(name, kMaxNameBytes);
  out.ScoreId = scoreId;
  return out;
}

bool readEntries(const json& reply, const char* key, std::vector<leaderboard_entry>& out) {
  auto it = reply.find(key);
  if (it == reply.end() || it->is_null()) return true;
  if (!it->is_array()) return false;
  for (const json& e : *it) {
    // Tested before the row is read, so rows past the cap are not checked either: a malformed row
    // 101 does not fail the reply.
    if (out.size() == kMaxBoardRows) break;
    auto entry = readEntry(e);
    if (!entry) return false;
    out.push_back(std::move(*entry));
  }
  return true;
}

// False means a field had the wrong type. A reply with only one of the two fields is still well
// formed and leaves out empty.
bool readToast(const json& reply, std::optional<ServerToast>& out) {
  std::optional<std::string> message;
  std::optional<double> ms;
  if (!optionalField(reply, "toastMessage", message, text) || !optionalField(reply, "toastMessageTime", ms, finite))
    return false;
  // Shown only when both came.
  if (message && ms) out = ServerToast{screenText(*message, kMaxToastBytes), std::clamp(*ms, kMinToastMs, kMaxToastMs)};
  return true;
}

}  // namespace

std::optional<json> decodeReply(const std::string& body, std::size_t maxBytes) {
  // The size is tested before parsing, so an oversized body costs no parsing work.
  if (body.size() > maxBytes) return std::nullopt;
  return reply::parseObject(body);
}

bool statusIsSuccess(const json& reply) {
  auto it = reply.find("status");
  // 0 and 0.0 both pass; a missing status, null or the string "0" does not.
  return it != reply.end() && it->is_number() && it->get<double>() == 0;
}

std::optional<std::int64_t> readScoreId(const json& v) {
  // The parser stores whole numbers without a sign as unsigned, negative ones as signed, and those
  // with a fraction or exponent as floating point. Unsigned must come first, because
  // is_number_integer is true for it too and a value above the signed range would then be
  // converted wrongly.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u >= 1 && u <= static_cast<std::uint64_t>(kLargestScoreId)) return static_cast<std::int64_t>(u);
    return std::nullopt;
  }
  if (v.is_number_integer()) {
    auto i = v.get<std::int64_t>();
    if (i >= 1 && i <= static_cast<std::int64_t>(kLargestScoreId)) return i;
    return std::nullopt;
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // 5.0 is accepted as 5 and 5.5 is refused. The range test comes before the cast, which is
    // undefined for a double that does not fit.
    if (std::isfinite(d) && d >= 1 && d <= kLargestScoreId && std::floor(d) == d) return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

std::string screenText(const std::string& in, std::size_t maxBytes) {
  return cleanedOutsideText(platform::utf8Sanitize(in), maxBytes);
}

std::optional<leaderboard_reply> readLeaderboardReply(const json& reply) {
  leaderboard_reply out;
  auto id = reply.find("level_id");
  if (id == reply.end() || !id->is_string()) return std::nullopt;
  out.level_id = screenText(id->get<std::string>(), kMaxBoardIdBytes);
  // Tested after screening, since a text can lose all its characters there. The level id is the
  // one field a board cannot do without.
  if (out.level_id.empty()) return std::nullopt;
  std::string units;
  double replaysGlobal = 0, replaysFriends = 0;
  auto count = [](const json& v) { return clampedNumber(v, 0, static_cast<double>(kMaxBoardRows)); };
  if (!optionalField(reply, "timeleft", out.timeleft,
                     [](const json& v) { return clampedNumber(v, -1, kLongestChallengeSeconds); }) ||
      !optionalField(reply, "challenge_type", out.challenge_type, finite) ||
      !optionalField(reply, "score_units", units, text) ||
      !optionalField(reply, "numReplaysGlobal", replaysGlobal, count) ||
      !optionalField(reply, "numReplaysFriends", replaysFriends, count) ||
      !readEntries(reply, "global", out.global) || !readEntries(reply, "friends", out.friends))
    return std::nullopt;
  out.score_units = screenText(units, kMaxUnitsBytes);
  // The clamp to 0..100 makes these casts well defined; a fraction is dropped, so 2.7 counts as 2.
  out.numReplaysGlobal = static_cast<int>(replaysGlobal);
  out.numReplaysFriends = static_cast<int>(replaysFriends);
  return out;
}

std::optional<score_reply> readScoreReply(const json& reply) {
  score_reply out;
  std::optional<std::int64_t> scoreId;
  if (!optionalField(reply, "newPersonalBest", out.newPersonalBest, boolean) ||
      !optionalField(reply, "ScoreId", scoreId, scoreIdField) || !readToast(reply, out.toast))
    return std::nullopt;
  out.ScoreId = scoreId;
  return out;
}

std::optional<replay_upload_reply> readReplayUploadReply(const json& reply) {
  replay_upload_reply out;
  if (!readToast(reply, out.toast)) return std::nullopt;
  return out;
}

// The text is returned as received, without screenText, and its length is limited only by the
// maxBytes given to decodeReply.
std::optional<std::string> readReplayText(const json& reply) {
  auto it = reply.find("replay");
  if (it == reply.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace pellimar
