#pragma once
// What the tutorial panels borrow from the hint pictures: the level jewels, the caption
// lettering and the chunky arrows.
#include <cairo.h>

#include <string>
#include <vector>

namespace hint_art {

// A jewel of the levels, w x h centred on the origin; an empty colour is the shape's
// default colour.
void drawLevelJewel(cairo_t* cr, const std::string& shape, const std::string& colour, double w, double h);
// The game's chunky lettering at one steady size (cap height centred on cy), shrunk
// only to fit maxW.
void lettering(cairo_t* cr, const std::string& s, double cx, double cy, double maxW, double size);
// An arrow along a smooth curve through the points x1, y1, x2, y2, ...; its head at the end.
void arrow(cairo_t* cr, const std::vector<double>& xy, bool dashed, bool twoHeads, double width);

}  // namespace hint_art
