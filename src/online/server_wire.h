#pragma once
// What the game server's commands carry besides their form (game_server_command.h): the
// replay upload, which goes as JSON to the server's control address, whole numbers and
// times as the server takes them, and the verification fields of a score report.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/http.h"

namespace pellimar {

// The replay upload: the server address with "/Ctrl" for its final "/CP" and the
// command in the query; empty when there is no server address.
std::string replayUploadURL(const std::string& serverURL);
platform::HttpRequest replayUploadRequest(const std::string& serverURL, std::string json);
// The replay as the upload carries it: compact JSON, any byte that is no UTF-8 replaced.
std::string replayUploadBody(const nlohmann::json& replay);

// A whole number as plain decimal digits (half up), with a sign when negative.
std::string wholeNumber(double value);
// A time in seconds as the whole milliseconds the server takes: s x 1000 + 0.5, rounded down.
std::int64_t scoreTimeMs(double seconds);

// The three fields by which the server tells a real report from a made-up one.
struct ScoreVerification {
  std::int64_t r, spr, str;
};
// r is drawn afresh for every report (1 to 999999); spr = (r x 7919 + points x 104729)
// mod 1000003 and str = (r x 7927 + ms x 104723) mod 1000003, with points and ms taken
// as whole non-negative numbers (each reduced mod 1000003 first).
ScoreVerification verifyScore(std::int64_t r, std::int64_t points, std::int64_t ms);
std::int64_t drawVerificationNumber();

}  // namespace pellimar
