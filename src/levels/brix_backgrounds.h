#pragma once
#include "levels/stage_definition.h"

namespace pellimar {

// Fills the hook slots of a built-in stage (1..stagesLength()) with the BRIX skin's
// dimmed paintings and their effects, only when BRIX is the running skin: lightning on
// stages 1 and 3, a tentacle and a swinging arm on stage 4, zombies with blinking eyes
// on stage 6. The shelf slots stay empty: the scene draws its own band.
void installBrixHooks(stage_definition& s, int stage);

}  // namespace pellimar
