#pragma once
// Where the stage map puts each level's label: under its building, wholly inside the
// page however far the square pulses, shrunk when it is too long, and clear of the
// buildings (and their flags) next to it where there is room. Where there is none, the
// building it still touches is to be drawn over it.
#include <cstddef>
#include <vector>

namespace pellimar {

constexpr double kMapBuildingW = 153.0 / 3, kMapBuildingH = 136.0 / 3;
constexpr double kMapLabelY = kMapBuildingH / 2 + 8;  // label centre below the building centre
constexpr double kMapLabelH = 13;
constexpr double kMapLabelPad = 16;  // the strip reaches 8 units beyond the text on each side

struct MapLabel {
  double x = 0, y = 0;     // the building's centre on its page
  double width = 0;        // the strip's width at full size
  double maxScale = 1;     // the largest scale the square takes (its pulse)
};

struct LabelPlacement {
  double dx = 0;     // the label's centre, from the building's centre
  double width = 0;  // the strip's width after shrinking
  std::vector<size_t> touches;  // the other buildings the label still overlaps
};

// left and right: the page's visible edges, in page coordinates.
std::vector<LabelPlacement> placeMapLabels(const std::vector<MapLabel>& labels, double left, double right);

}  // namespace pellimar
