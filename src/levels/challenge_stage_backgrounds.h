#pragma once
#include <functional>
#include <string>

#include "levels/stage_definition.h"

namespace platform {
class DisplayObject;
}

namespace pellimar {

// Takes note of a picture a challenge level draws (the replay recorder does, so that a
// replay can draw it too).
using PictureRecorder =
    std::function<void(platform::DisplayObject& picture, double w, double h, const std::string& imageFile)>;

// The online-challenge stage's hooks: its background and shelf pictures are also handed
// to recordPicture.
void installChallengeStageHooks(stage_definition& s, PictureRecorder recordPicture);

}  // namespace pellimar
