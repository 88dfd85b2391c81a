#include "levels/jewel_pictures.h"

namespace pellimar {

std::string defaultJewelColor(const std::string& shape, double width, double height) {
  if (shape == "square") return "green";
  if (shape == "triangle") return "blue";
  if (shape == "teardrop") return "purple";
  if (shape == "circle") return width == height ? "yellow" : "red";
  return "green";
}

std::string jewelImageName(const std::string& shape, const std::string& colour) {
  if (shape == "teardrop") return shape + "_" + colour + "_179x256.png";
  return shape + "_" + colour + "_256.png";
}

}  // namespace pellimar
