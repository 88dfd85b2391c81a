#pragma once
// The one way a picture becomes a button: it takes the touch's focus on touch-down and
// is tinted green while held; the release gives the focus back, turns it white, plays
// the click and acts. A cancelled press makes no click and does not act. A button that
// acts on the press does so at touch-down, with no held look; its release only gives the
// focus back.
#include <functional>

#include "platform/display.h"
#include "platform/input.h"

namespace pellimar {

struct PressOptions {
  std::function<bool()> blocked;  // true: the button ignores touches and lets them pass
  bool clickOnPress = false;       // popup buttons click on touch-down, the others on release
  double pressedScale = 1;         // the results' buttons grow while held
  double pressedStretch = 1;       // the leaderboard rows' buttons grow taller while held
  bool stopPulse = false;          // a pulsing button stops pulsing when pressed
  bool restoreOnRelease = true;    // white and scale 1 again on release (off for buttons whose
                                   // action rebuilds or leaves the scene)
  bool actOnPress = false;         // the replay player's speed controls: a touch-down is enough
};

void makePressable(const platform::ObjectPtr& button, std::function<void(platform::TouchEvent&)> act,
                   PressOptions opts = {});

}  // namespace pellimar
