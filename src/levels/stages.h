#pragma once
#include <array>

#include "levels/stage_definition.h"

namespace pellimar {

// Stage 0 is the online challenge; 1..6 are the built-in stages.
extern std::array<stage_definition, 7> stages;
// The number of built-in stages (stage 0 is outside the count): 6.
constexpr int stagesLength() { return 6; }

// Builds all seven, in the order 0 to 6, against the current layout values.
void loadStages();

}  // namespace pellimar
