#pragma once
// The game's faceted jewels, shared by the play pictures and the hint diagrams.
#include <cairo.h>

#include <string>
#include <vector>

#include "style.h"

namespace jewelart {

struct Pt {
  double x, y;
};

// A jewel picture centred on the origin in its own box: 256 x 256, the teardrop 179 x 256.
void drawJewelPicture(cairo_t* cr, const std::string& shape, sty::RGB col);

// Outlines in the same boxes (centred), for drawing diagrams of the jewels.
const std::vector<Pt>& squareVerts();
const std::vector<Pt>& triangleVerts();
void teardropOutline(std::vector<Pt>& out, std::vector<size_t>& keys);

}  // namespace jewelart
