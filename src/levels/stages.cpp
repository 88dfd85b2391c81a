#include "levels/stages.h"

#include "app/startup_trace.h"

namespace pellimar {

std::array<stage_definition, 7> stages;

void loadStages() {
  stage_definition (*builders[7])() = {stage00, stage01, stage02, stage03, stage04, stage05, stage06};
  for (int i = 0; i < 7; ++i) {
    traceStartup("load stage0" + std::to_string(i));
    stages[static_cast<size_t>(i)] = builders[i]();
  }
}

}  // namespace pellimar
