#pragma once
#include <memory>
#include <string>

#include "levels/stage_definition.h"
#include "platform/display.h"
#include "play/recorded_object.h"

namespace pellimar {

// A shelf slot in use: a large transparent touch area, the jewel's picture and its size caption.
class Icon : public platform::Group, public RecordedObject {
 public:
  int iconIndex = 0;
  shelf_icon_entry entry;
  std::string color;  // the entry's colour, or the shape's default
};

using IconPtr = std::shared_ptr<Icon>;

// "40 x 40", "12.5 x 40": whole numbers without a decimal point.
std::string iconCaption(double width, double height);

}  // namespace pellimar
