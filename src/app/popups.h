#pragma once
// Popups grow from the touch that opened them to the screen centre and shrink back
// there when closed.
#include <memory>

#include "platform/display.h"

namespace pellimar {

// Puts the popup at the touch point at scale 0.01 and grows it to the centre in 150 ms.
void growPopup(const std::shared_ptr<platform::Group>& popup, double fromX, double fromY);
// Shrinks it back to where it grew from in 150 ms and removes it at the end; its
// buttons take no more presses meanwhile.
void shrinkPopup(const std::shared_ptr<platform::Group>& popup, double toX, double toY);

}  // namespace pellimar
