#pragma once
// The game's faceted jewels, shared by the play pictures and the hint diagrams.
#include <cairo.h>

#include <string>
#include <vector>

#include "drawing/colour.h"

namespace jewel_art {

struct Pt {
  double x, y;
};

// A jewel picture centred on the origin in its own box: 256 x 256, the teardrop 179 x 256.
void drawJewelPicture(cairo_t* cr, const std::string& shape, drawing::RGB col);

// Outlines in the same boxes (centred), for drawing diagrams of the jewels.
const std::vector<Pt>& squareVertices();
const std::vector<Pt>& triangleVertices();
void teardropOutline(std::vector<Pt>& out, std::vector<size_t>& keys);

}  // namespace jewel_art
