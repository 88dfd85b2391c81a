#pragma once
#include "levels/stage_definition.h"

namespace pellimar {

// The online-challenge stage's hooks: its background and shelf pictures are also
// registered with the replay recorder, so that a replay can draw them.
void installChallengeStageHooks(stage_definition& s);

}  // namespace pellimar
