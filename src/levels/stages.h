#pragma once
#include <array>
#include <functional>

#include "levels/challenge_stage_backgrounds.h"
#include "levels/stage_definition.h"

namespace pellimar {

// The number of built-in stages (stage 0 is outside the count): 6.
constexpr int stagesLength() { return 6; }
// Stage 0 is the online challenge; 1..stagesLength() are the built-in stages.
extern std::array<stage_definition, stagesLength() + 1> stages;

// What the stages call that lives above the level data: the replay recorder. Whoever
// builds the stages hands it in; left empty, nothing is recorded.
struct StageRecorderHooks {
  std::function<void()> load;  // runs while stage 0 is built: the online challenge loads the recorder
  PictureRecorder recordPicture;
};

// Builds all seven, in the order 0 to 6, against the current layout values, and fills
// their hook slots for the running skin.
void loadStages(const StageRecorderHooks& recorder = {});

// The number of levels that stage (0 to stagesLength()) holds as the game ships it; 0 for any
// other stage. Builds that one stage on its own, so it can be asked before start-up.
int shippedLevelCount(int stage);

}  // namespace pellimar
