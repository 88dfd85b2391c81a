#pragma once
// One object record of a replay event, as the recorder writes it and the replay player
// reads it: the object's id, what happened to it, and the properties it carries.
#include <array>
#include <cstddef>
#include <cstdint>

namespace pellimar {

// The properties an object record may carry, in the order of their keys
// "d", "h", "r", "a", "xs", "ys", "xr", "yr".
enum class ReplayProp : uint8_t { D, H, R, A, XS, YS, XR, YR };
constexpr int kReplayPropCount = 8;
constexpr std::array<const char*, kReplayPropCount> kReplayPropKeys = {"d", "h", "r", "a", "xs", "ys", "xr", "yr"};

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

}  // namespace pellimar
