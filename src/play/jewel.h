#pragma once
// Everything that takes part in a level's physics is a jewel: the fixed platforms, the
// moving obstacles and the jewels the player drops.
#include <string>
#include <vector>

#include "levels/jewel_pictures.h"
#include "levels/stage_definition.h"
#include "platform/display.h"
#include "platform/timers.h"
#include "play/recorded_object.h"

namespace pellimar {

class Jewel : public platform::Image, public RecordedObject {
 public:
  using platform::Image::Image;
  std::string jewelType;
  double jewelWidth = 0, jewelHeight = 0, jewelRotation = 0;
  std::string jewelColor;
  double id = 0;
  int currentTransition = -1;
  bool hasMovingList = false;
  std::vector<moving_step> movingList;
  platform::TimerHandle bulletTimer;
  std::vector<platform::TimerHandle> delayedStarts;  // pending velocity starts of motion steps
};

using JewelPtr = std::shared_ptr<Jewel>;

// A jewel's id: the ms clock at creation, nudged past the last id handed out so that two
// jewels made in one frame never share an id.
double newJewelId();

// The picture name of a jewel in the running skin; fixedPlatform: a level jewel without
// a motion list.
std::string jewelPictureName(const std::string& shape, const std::string& colour, bool fixedPlatform = false);
// A jewel picture at the given size (a missing picture still gives a jewel, drawn empty).
JewelPtr newJewelPicture(const std::string& shape, const std::string& colour, double w, double h,
                         bool fixedPlatform = false);
JewelPtr createStaticJewel(const std::string& shape, double width, double height, double rotation,
                           const std::string& colour, const std::vector<moving_step>* movingList, platform::Group& group);

enum class BodyKind { Static, Kinematic, Dynamic };
void addPhysicsBody(const JewelPtr& jewel, BodyKind kind, double density, double friction, double bounce);

}  // namespace pellimar
