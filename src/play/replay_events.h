#pragma once
// The events of a replay as the recorder collects them: frame samples and key events,
// each a list of object records, kept compact while a play runs and written out as the
// replay's JSON only when the recording stops.
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

namespace pellimar {

// The properties an object record may carry, in the order of their keys
// "d", "h", "r", "a", "xs", "ys", "xr", "yr".
enum class ReplayProp : uint8_t { D, H, R, A, XS, YS, XR, YR };
constexpr int kReplayPropCount = 8;

struct ReplayRecord {
  int id = 0;
  char act = 0;  // 'c' created, 'e' erased, 0 an update of what changed
  uint8_t present = 0;  // one bit per ReplayProp
  std::array<double, kReplayPropCount> value{};

  bool has(ReplayProp p) const { return present & bit(p); }
  double get(ReplayProp p) const { return value[static_cast<size_t>(p)]; }
  void set(ReplayProp p, double v) {
    value[static_cast<size_t>(p)] = v;
    present |= bit(p);
  }
  void clear(ReplayProp p) { present &= static_cast<uint8_t>(~bit(p)); }
  bool empty() const { return present == 0; }

 private:
  static uint8_t bit(ReplayProp p) { return static_cast<uint8_t>(1u << static_cast<unsigned>(p)); }
};

struct ReplayEvent {
  char type = 'f';  // 'f' a frame sample, 'k' a key event
  long long ts = 0;  // ms since the recording started
  std::vector<ReplayRecord> o;
};

// Half up to the given number of decimals: floor(v * 10^decimals + 0.5) / 10^decimals.
double roundHalfUp(double v, int decimals);

// A number for the replay: an integer when the value is whole, so that 135 is written
// 135 and not 135.0.
nlohmann::json replayNumber(double v);

// Thins the frame samples when there are more than maxEvents events: with
// step = floor(n / maxEvents), each kept sample follows step dropped ones. Key events all
// stay, so the result can still exceed the limit. A limit of 0 drops every frame sample;
// a negative (or not-a-number) limit prunes nothing.
void pruneFrameSamples(std::vector<ReplayEvent>& events, double maxEvents);

nlohmann::json toJson(const ReplayRecord& r);
nlohmann::json toJson(const ReplayEvent& e);

}  // namespace pellimar
