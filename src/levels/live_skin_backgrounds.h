#pragma once
#include "levels/stage_definition.h"

namespace pellimar {

// Fills the hook slots of built-in stage 1..6 with the live skin's background and
// shelf pictures (only when the running skin is the live one).
void installLiveSkinHooks(stage_definition& s, int stage);

}  // namespace pellimar
