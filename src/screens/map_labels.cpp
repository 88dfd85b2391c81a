#include "screens/map_labels.h"

#include <algorithm>

namespace pellimar {

namespace {

constexpr double kEdgeMargin = 2;     // from the page's edge
constexpr double kBuildingGap = 2;    // from a neighbouring building
constexpr double kLeastShrink = 0.7;  // shorter than this, a label rather covers a flag

struct Span {
  double lo, hi;
  double size() const { return hi - lo; }
};

// Centres a label of width w as near to x as the span allows; shrinks it to fit.
LabelPlacement fitInto(const MapLabel& l, Span s) {
  LabelPlacement p;
  p.width = std::min(l.width, s.size());
  double cx = std::clamp(l.x, s.lo + p.width / 2, s.hi - p.width / 2);
  p.dx = cx - l.x;
  return p;
}

bool overlaps(double aLo, double aHi, double bLo, double bHi) { return aLo < bHi && bLo < aHi; }

}  // namespace

std::vector<LabelPlacement> placeMapLabels(const std::vector<MapLabel>& labels, double left, double right) {
  std::vector<LabelPlacement> out;
  out.reserve(labels.size());
  for (size_t i = 0; i < labels.size(); ++i) {
    const MapLabel& l = labels[i];
    // The page: the label scales with its square about the building's centre.
    Span page{l.x + (left + kEdgeMargin - l.x) / l.maxScale, l.x + (right - kEdgeMargin - l.x) / l.maxScale};
    // The neighbours: a building beside the label's row keeps it to its own side.
    Span clear = page;
    const double top = l.y + kMapLabelY - kMapLabelH / 2, bottom = top + kMapLabelH;
    for (size_t j = 0; j < labels.size(); ++j) {
      const MapLabel& b = labels[j];
      if (j == i) continue;
      if (!overlaps(top, bottom, b.y - kMapBuildingH / 2, b.y + kMapBuildingH / 2)) continue;
      const double bLeft = b.x - kMapBuildingW / 2, bRight = b.x + kMapBuildingW / 2;
      if (bRight < l.x)
        clear.lo = std::max(clear.lo, bRight + kBuildingGap);
      else if (bLeft > l.x)
        clear.hi = std::min(clear.hi, bLeft - kBuildingGap);
      // A building right under the label's own centre cannot be avoided.
    }
    const double leastWidth = kMapLabelPad + (l.width - kMapLabelPad) * kLeastShrink;
    const bool roomBesideNeighbours = clear.size() >= std::min(l.width, leastWidth);
    LabelPlacement p = fitInto(l, roomBesideNeighbours ? clear : page);
    const double lo = l.x + p.dx - p.width / 2, hi = lo + p.width;
    for (size_t j = 0; j < labels.size(); ++j) {
      const MapLabel& b = labels[j];
      if (j != i && overlaps(top, bottom, b.y - kMapBuildingH / 2, b.y + kMapBuildingH / 2) &&
          overlaps(lo, hi, b.x - kMapBuildingW / 2, b.x + kMapBuildingW / 2))
        p.touches.push_back(j);
    }
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace pellimar
