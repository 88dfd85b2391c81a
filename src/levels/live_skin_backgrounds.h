#pragma once
#include <memory>

#include "levels/stage_definition.h"

namespace platform {
class Image;
}

namespace pellimar {

// Fills the hook slots of a built-in stage (1..stagesLength()) with the live skin's background and
// shelf pictures (only when the running skin is the live one).
void installLiveSkinHooks(stage_definition& s, int stage);

// Slides a stage's shelf picture 56 units up out of the way (filed as "hide_shelf").
void slideShelfUp(const std::shared_ptr<platform::Image>& shelf);

}  // namespace pellimar
