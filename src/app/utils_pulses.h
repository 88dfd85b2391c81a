#pragma once
// Attention animations: endless pulses, in which an object grows and shrinks or swings
// between two offsets until stopped, and a short shake.
#include <optional>

#include "app/pausable_transitions.h"
#include "platform/display.h"

namespace pellimar::utils {

struct pulse_options {
  double pulseTimeBigger = 300, scaleBigger = 1.2, delayBigger = 0;
  std::optional<double> alphaBigger;
  double pulseTimeSmaller = 500, scaleSmaller = 0.95, delaySmaller = 0;
  std::optional<double> alphaSmaller;
  double origX = 0, origY = 0, origRotation = 0;
  double pulseTime1 = 250, pulseTime2 = 250;
  double xDiff1 = 0, yDiff1 = 0, rotDiff1 = 0, xDiff2 = 0, yDiff2 = 0, rotDiff2 = 0;
  double delay1 = 0, delay2 = 0;
  TransitionHandle pulse;      // the running grow or shrink
  TransitionHandle pulseMove;  // the running move
};

// The options of an object (made on first use); read afresh at every half.
pulse_options& pulseOptions(const platform::ObjectPtr& obj);
void pulseToBigger(const platform::ObjectPtr& obj);
void pulseToSmaller(const platform::ObjectPtr& obj);
void pulseMove1(const platform::ObjectPtr& obj);
void pulseMove2(const platform::ObjectPtr& obj);
// Stops an object's pulse (what callers do before acting on a tapped button).
void cancelPulse(const platform::ObjectPtr& obj);

// Shakes an object once: 10 units down, 10 units up from where it started, and back,
// 50 ms each; pausable like every tween.
void shake(const platform::ObjectPtr& obj);

}  // namespace pellimar::utils
