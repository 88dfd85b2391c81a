#pragma once
// Measures of physics bodies: a body's speed and a softened impulse.
#include "platform/display.h"
#include "platform/geometry.h"

namespace pellimar::utils {

// The length of the body's linear velocity, units per second; 0 without a body.
double bodySpeed(const platform::DisplayObject& obj);
// An impulse in the direction of (ix, iy) whose length is the square root of half the
// given one's, so that hard pushes grow gently; nothing for a zero or non-finite one.
platform::Vec2 sqrtImpulse(double ix, double iy);

}  // namespace pellimar::utils
