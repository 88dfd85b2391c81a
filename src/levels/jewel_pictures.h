#pragma once
// A jewel's picture follows from the shape and colour word of its level entry; an entry
// without a colour takes its shape's default. The level-play scene and the asset
// generator both go by these two rules.
#include <string>

namespace pellimar {

// square green, triangle blue, teardrop purple; a circle yellow when it is round (width
// equals height), red when it is an ellipse.
std::string defaultJewelColor(const std::string& shape, double width, double height);
// "square_green_256.png"; the teardrop's pictures are 179 x 256.
std::string jewelImageName(const std::string& shape, const std::string& colour);

}  // namespace pellimar
