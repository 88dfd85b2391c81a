/*
 * Builds jewel picture names from shape and colour words, without checking that the words are
 * known or that the picture exists.
 */
#include "levels/jewel_pictures.h"

namespace pellimar {

std::string defaultJewelColor(const std::string& shape, double width, double height) {
  if (shape == "square") return "green";
  if (shape == "triangle") return "blue";
  if (shape == "teardrop") return "purple";
  // An exact comparison: 50 by 50 is yellow, 50 by 50.5 is red.
  if (shape == "circle") return width == height ? "yellow" : "red";
  // An unknown shape gets the square's colour.
  return "green";
}

std::string jewelImageName(const std::string& shape, const std::string& colour) {
  if (shape == "teardrop") return shape + "_" + colour + "_179x256.png";
  return shape + "_" + colour + "_256.png";
}

std::string zombieJewelImageName(const std::string& shape, const std::string& colour, bool fixedPlatform) {
  // A square and any unknown shape both end up as 01.
  const char* number = shape == "triangle" ? "02" : shape == "circle" ? "03" : shape == "teardrop" ? "05" : "01";
  // The colour plays no part here: a fixed circle is 0_cement_03.png whether red or blue.
  if (fixedPlatform) return std::string("zombie_jewels/0_cement_") + number + ".png";
  return "zombie_jewels/" + colour.substr(0, 1) + "_heads-" + number + ".png";
}

std::string skinJewelImageName(const std::string& skin, const std::string& shape, const std::string& colour,
                               bool fixedPlatform) {
  // Under every other skin fixedPlatform makes no difference.
  if (skin == "BRIX") return zombieJewelImageName(shape, colour, fixedPlatform);
  return jewelImageName(shape, colour);
}

}  // namespace pellimar
