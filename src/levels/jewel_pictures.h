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
// The BRIX skin's jewels are zombie heads, "zombie_jewels/r_heads-01.png": the colour's
// first letter and the shape's number (square 01, triangle 02, circle 03, teardrop 05).
// Its fixed platforms are blocks of cement of no colour, "zombie_jewels/0_cement_01.png".
std::string zombieJewelImageName(const std::string& shape, const std::string& colour, bool fixedPlatform);
// The picture of a jewel under the given skin; fixedPlatform: a level jewel without a
// motion list.
std::string skinJewelImageName(const std::string& skin, const std::string& shape, const std::string& colour,
                               bool fixedPlatform);

}  // namespace pellimar
