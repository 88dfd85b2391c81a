#pragma once
// Named colours of the art: the seven jewel colours of the play pictures and the
// colours of the buttons, panels and lettering.
#include <string>
#include <vector>

#include "drawing/colour.h"

namespace drawing {

// The jewel colour words of the levels, in the order the files are usually listed.
inline const std::vector<std::string>& jewelColourNames() {
  static const std::vector<std::string> names = {"green", "blue", "purple", "yellow", "red", "white", "black"};
  return names;
}
inline RGB jewelColour(const std::string& name) {
  if (name == "green") return rgb(60, 200, 80);
  if (name == "blue") return rgb(60, 110, 230);
  if (name == "purple") return rgb(160, 80, 220);
  if (name == "yellow") return rgb(250, 210, 40);
  if (name == "red") return rgb(225, 50, 50);
  if (name == "white") return rgb(235, 235, 240);
  if (name == "black") return rgb(50, 50, 60);
  return rgb(128, 128, 128);
}

inline RGB uiOrange() { return rgb(250, 145, 35); }
inline RGB uiGreen() { return rgb(70, 190, 60); }
inline RGB uiBlue() { return rgb(55, 100, 200); }
inline RGB uiSky() { return rgb(60, 175, 235); }
inline RGB uiRed() { return rgb(220, 55, 50); }
inline RGB uiGold() { return rgb(255, 200, 40); }

}  // namespace drawing
