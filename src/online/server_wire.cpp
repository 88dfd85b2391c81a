/*
 * Builds the address and body of a replay upload and the numbers of a score report. The functions
 * are independent of one another and keep no state, apart from the generator that draws
 * verification numbers.
 */
#include "online/server_wire.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>


namespace pellimar {

namespace {
constexpr std::int64_t kModulus = 1000003;
constexpr const char* kCommandPath = "/CP";

// In C++ the remainder takes the sign of the dividend: -5 gives -5, and adding the modulus makes
// it 999998. The second remainder brings values that were already positive back into range.
std::int64_t reduced(std::int64_t v) { return ((v % kModulus) + kModulus) % kModulus; }
}  // namespace

std::string replayUploadURL(const std::string& serverURL) {
  const std::string tail = kCommandPath;
  // The length is tested first, because the subtraction after it would wrap around for an address
  // shorter than the tail.
  if (serverURL.size() < tail.size() || serverURL.compare(serverURL.size() - tail.size(), tail.size(), tail) != 0)
    return {};
  return serverURL.substr(0, serverURL.size() - tail.size()) + "/Ctrl?Command=Games_ReportReplay";
}

platform::HttpRequest replayUploadRequest(const std::string& serverURL, std::string json) {
  return platform::HttpRequest::jsonPost(replayUploadURL(serverURL), std::move(json)).header("Accept-Language", "en-US");
}

std::string replayUploadBody(const nlohmann::json& replay) {
  return replay.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string wholeNumber(double value) {
  char b[32];
  // Halves go up: 2.5 gives 3 and -2.5 gives -2. NaN and infinities become 0.
  double v = std::isfinite(value) ? std::floor(value + 0.5) : 0;
  std::snprintf(b, sizeof b, "%.0f", v == 0 ? 0.0 : v);  // never "-0"
  return b;
}

std::int64_t scoreTimeMs(double seconds) {
  if (!std::isfinite(seconds)) return 0;
  double ms = std::floor(seconds * 1000 + 0.5);
  // Clamped before the cast, since converting a double beyond the integer's range is undefined.
  return static_cast<std::int64_t>(std::clamp(ms, -1e15, 1e15));
}

ScoreVerification verifyScore(std::int64_t r, std::int64_t points, std::int64_t ms) {
  r = reduced(r);
  // With r = 1 and points = 10 the second field is 7919 + 1047290 = 1055209, less 1000003, so
  // 55206. Reducing the inputs first keeps the products far below the 64-bit limit.
  return {r, (r * 7919 + reduced(points) * 104729) % kModulus, (r * 7927 + reduced(ms) * 104723) % kModulus};
}

std::int64_t drawVerificationNumber() {
  // Its own generator: the game's shared one deals the shelf and must not be disturbed.
  static std::mt19937_64 rng{std::random_device{}()};
  std::uniform_int_distribution<std::int64_t> d(1, 999999);
  return d(rng);
}

}  // namespace pellimar
