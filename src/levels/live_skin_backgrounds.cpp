#include "levels/live_skin_backgrounds.h"

namespace pellimar {

void installLiveSkinHooks(stage_definition&, int) {}

}  // namespace pellimar
