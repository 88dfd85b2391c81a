#include "levels/stages.h"

#include "app/startup_trace.h"
#include "levels/live_skin_backgrounds.h"

namespace pellimar {

std::array<stage_definition, stagesLength() + 1> stages;

void loadStages(const StageRecorderHooks& recorder) {
  stage_definition (*builders[])() = {stage00, stage01, stage02, stage03, stage04, stage05, stage06};
  static_assert(std::size(builders) == stages.size());
  for (int i = 0; i <= stagesLength(); ++i) {
    traceStartup("load stage0" + std::to_string(i));
    stage_definition& s = stages[static_cast<size_t>(i)];
    s = builders[i]();
    if (i == 0) {
      if (recorder.load) recorder.load();
      installChallengeStageHooks(s, recorder.recordPicture);
    } else {
      installLiveSkinHooks(s, i);
    }
  }
}

}  // namespace pellimar
