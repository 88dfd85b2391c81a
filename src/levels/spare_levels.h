#pragma once
#include "levels/stage_definition.h"

namespace pellimar {

// Five finished levels that no stage holds. Whoever takes them in gives the running
// level index xx; each level is written at xx, which then moves on by one.
void stageXX(stage_definition& s, int& xx);

}  // namespace pellimar
