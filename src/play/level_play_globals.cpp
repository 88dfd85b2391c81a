/*
 * Defines the level-play scene's shared state with its starting values: no stage, no jewel and no
 * result yet.
 */
#include "play/level_play_globals.h"

namespace pellimar {

stage_definition* levels = nullptr;
JewelPtr _jewel;
bool _failed = false, _succeeded = false, _levelEnded = false;
double yOffsetForDragging = 60;
std::shared_ptr<platform::Image> successTimerDisplay;
std::shared_ptr<platform::BitmapText> bestScoreDisplay;

}  // namespace pellimar
