// The level files ask for the live skin's background hooks; those need the engine,
// which the asset generator does not link, and the pictures never use them.
#include "levels/live_skin_backgrounds.h"

namespace pellimar {

void installLiveSkinHooks(stage_definition&, int) {}

}  // namespace pellimar
