/*
 * Finds the scale and offset that fit a recorded screen into this one above its controls, or
 * nothing when no positive scale results.
 */
#include "screens/replay_fit.h"

#include <cmath>

#include "online/replay_document.h"

namespace pellimar {

namespace {
constexpr double kRaise = 32.5;
}  // namespace

std::optional<ReplayFit> fitReplay(double sw, double sh, double screenWidth, double screenHeight) {
  if (!(sw > 0) || !(sh > 0)) return std::nullopt;
  const double s1 = sw > screenWidth ? screenWidth / sw : sh > screenHeight ? screenHeight / sh : 1;
  ReplayFit fit;
  fit.scale = (sh * s1 - kReplayControlsHeight) / sh;
  if (!std::isfinite(fit.scale) || !(fit.scale > 0)) return std::nullopt;
  // Half the spare width goes on each side: 320 at 0.75 gives 40.
  fit.x = screenWidth * (1 - fit.scale) / 2;
  fit.y = screenHeight * (1 - fit.scale) / 2 - kRaise;
  return fit;
}

}  // namespace pellimar
