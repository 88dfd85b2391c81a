#pragma once
// The benches' busy level: forty small jewels dropped in rows onto one wide platform,
// played as a player plays it, through touches on the shelf.
#include <box2d/box2d.h>

#include "app/layout.h"
#include "app/play_state.h"
#include "levels/stage_definition.h"
#include "levels/stages.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/scenes.h"
#include "frame_times.h"

namespace bench {

// Puts the level in as stage 1, level 1 (the caller keeps what was there), starts it
// and drops all forty jewels, one every 400 ms. Kept awake, no body of the level ever
// sleeps: a settled stack then costs what it does while anything still moves on it.
inline void playFortyJewels(platform::Engine& e, bool keepAwake = false) {
  using namespace pellimar;
  stage_definition s;
  s.title = "Bench";
  StageBuilder b(s);
  b.level()
      .text({"Forty Jewels"})
      .platform({"square", 310, 30, 0, _W2, screenBottom - 15, "green", {}})
      .icon({"square", 26, 26, 0, "blue"}, 40)
      .survivor(1, 2, 3);
  stages[1] = s;
  _current_stage = 1;
  _current_level = 1;
  _repeating_last_level = true;
  e.scenes().gotoScene("game");
  runFor(e, 3500);  // level 1-1 always counts in at full length: drops before "Go" are refused
  if (keepAwake) e.physics().world()->SetAllowSleeping(false);
  // The shelf's active icon sits at its right end; the jewel hangs 60 below the finger.
  const double iconX = screenRight - 25.5, iconY = screenTop + 22;
  for (int k = 0; k < 40; ++k) {
    double x = _W2 - 105 + (k % 8) * 30, y = screenBottom - 150 - (k / 8) * 28;
    e.input().dispatchTouch(e.stage(), "began", iconX, iconY);
    e.frame();
    e.input().dispatchTouch(e.stage(), "moved", x, y);
    e.frame();
    e.input().dispatchTouch(e.stage(), "ended", x, y);
    runFor(e, 400);
  }
}

}  // namespace bench
