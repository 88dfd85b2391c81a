#pragma once
// The device back key (Escape on the desktop): moves back through the scenes by a fixed
// table keyed by the current scene, and leaves the game from the title screen.
#include "platform/input.h"

namespace pellimar {

extern bool backKeyDown;
bool onHardwareButtonPressed(const platform::KeyEvent& e);
void installBackKeyHandler();

}  // namespace pellimar
