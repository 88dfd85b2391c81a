/*
 * Fills the global stage table at start-up by running one builder per stage and then hooking up
 * its backgrounds, and counts a stage's levels from a throwaway build.
 */
#include "levels/stages.h"

#include "app/startup_trace.h"
#include "levels/brix_backgrounds.h"
#include "levels/live_skin_backgrounds.h"
#include "levels/quell_backgrounds.h"

namespace pellimar {

std::array<stage_definition, stagesLength() + 1> stages;

namespace {
// The position in this list is the stage number.
stage_definition (*const kBuilders[])() = {stage00, stage01, stage02, stage03, stage04, stage05, stage06};
static_assert(std::size(kBuilders) == stages.size());
}  // namespace

void loadStages(const StageRecorderHooks& recorder) {
  for (int i = 0; i <= stagesLength(); ++i) {
    traceStartup("load stage0" + std::to_string(i));
    stage_definition& s = stages[static_cast<size_t>(i)];
    // Replaces the whole entry, hooks included, so the installers below have to come after it.
    s = kBuilders[i]();
    if (i == 0) {
      if (recorder.load) recorder.load();
      installChallengeStageHooks(s, recorder.recordPicture);
    } else {
      // Each fills the slots only under its own skin.
      installLiveSkinHooks(s, i);
      installBrixHooks(s, i);
      installQuellHooks(s, i);
    }
  }
}

// Stage 6 gives 2, stage 7 gives 0.
int shippedLevelCount(int stage) {
  if (stage < 0 || stage > stagesLength()) return 0;
  return kBuilders[stage]().levelCount();  // data only: nothing is installed or loaded
}

}  // namespace pellimar
