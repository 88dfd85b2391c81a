#pragma once
#include "levels/stage_definition.h"

namespace pellimar {

// Fills stage 1's hook slots with the QUELL skin's lava temple, only when QUELL is the
// running skin: two torches with flickering, swelling flames under a pulsing light
// filter. Every other stage keeps the scene's defaults, and so do the shelf slots.
void installQuellHooks(stage_definition& s, int stage);

}  // namespace pellimar
