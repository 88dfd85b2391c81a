#pragma once
// How the stage sources write their entries: positions are offsets from the content
// centre (x) and from the bottom edge of the visible area (y, negative = higher),
// evaluated against the layout when the stage is built.
#include "app/layout.h"
#include "levels/stage_definition.h"

namespace pellimar::level_notation {

inline static_jewel_entry piece(const char* shape, double w, double h, double rot, double dx, double dy,
                                const char* colour = "") {
  return {shape, w, h, rot, _W2 + dx, screenBottom + dy, colour, {}};
}

inline shelf_icon_entry jewel(const char* shape, double w, double h, double rot = 0, const char* colour = "") {
  return {shape, w, h, rot, colour};
}

}  // namespace pellimar::level_notation
