#pragma once
// Frames played on and timed, as the benches play and time them.
#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/engine.h"

namespace bench {

using clk = std::chrono::steady_clock;

inline double ms(clk::time_point a, clk::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// 0 for no times at all.
inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

inline double worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// Frames until msToRun of game time have passed.
inline void runFor(platform::Engine& e, double msToRun) {
  double end = e.now() + msToRun - 1e-6;
  while (e.now() < end) e.frame();
}

}  // namespace bench
