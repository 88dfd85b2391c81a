#pragma once
// The level-play scene's globals, read and written by play/ alone (start-up only sets
// the drag offset when it registers the scene), and its layout constants. What points
// into a level is dropped when the level is torn down.
#include <memory>

#include "levels/stage_definition.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "play/jewel.h"

namespace pellimar {

extern stage_definition* levels;
extern JewelPtr _jewel;
extern bool _failed, _succeeded, _levelEnded;
extern double yOffsetForDragging;
extern std::shared_ptr<platform::Image> successTimerDisplay;
extern std::shared_ptr<platform::BitmapText> bestScoreDisplay;

constexpr int READY_SET_GO_STEPS = 3;
constexpr int SUCCESS_COUNTDOWN_SECONDS = 5;
constexpr double ICON_SPACING = 25, ICON_SIZE = 26, ICON_PAD = 10;
constexpr double SHELF_HEIGHT = ICON_SIZE + 2 * ICON_PAD + 12;

}  // namespace pellimar
