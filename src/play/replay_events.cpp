#include "play/replay_events.h"

#include <cmath>

namespace pellimar {

double roundHalfUp(double v, int decimals) {
  double scale = std::pow(10.0, decimals);
  return std::floor(v * scale + 0.5) / scale;
}

nlohmann::json replayNumber(double v) {
  // Integers are exact in a double up to 2^53; beyond that the value goes as it is.
  constexpr double kExact = 9007199254740992.0;
  if (std::isfinite(v) && v == std::floor(v) && std::abs(v) <= kExact) return static_cast<long long>(v);
  return v;
}

nlohmann::json toJson(const ReplayRecord& r) {
  nlohmann::json j = nlohmann::json::object();
  j["id"] = r.id;
  if (r.act) j["act"] = std::string(1, r.act);
  for (int p = 0; p < kReplayPropCount; ++p) {
    auto prop = static_cast<ReplayProp>(p);
    // A value that is no number (a broken object) is left out rather than written as null.
    if (r.has(prop) && std::isfinite(r.get(prop)))
      j[kReplayPropKeys[static_cast<size_t>(p)]] = replayNumber(r.get(prop));
  }
  return j;
}

nlohmann::json toJson(const ReplayEvent& e) {
  nlohmann::json j = {{"t", std::string(1, e.type)}, {"ts", e.ts}};
  nlohmann::json o = nlohmann::json::array();
  for (const ReplayRecord& r : e.o) o.push_back(toJson(r));
  j["o"] = std::move(o);
  return j;
}

}  // namespace pellimar
