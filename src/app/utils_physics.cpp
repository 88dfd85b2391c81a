#include "app/utils_physics.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/physics.h"

namespace pellimar::utils {

double bodySpeed(const platform::DisplayObject& obj) {
  platform::Vec2 v = platform::Engine::get().physics().linearVelocity(obj);
  return std::hypot(v.x, v.y);
}

platform::Vec2 sqrtImpulse(double ix, double iy) {
  double length = std::hypot(ix, iy);
  // No direction to keep; dividing by the length would give NaN.
  if (!(length > 0) || !std::isfinite(length)) return {};
  double k = std::sqrt(length / 2) / length;
  return {ix * k, iy * k};
}

}  // namespace pellimar::utils
