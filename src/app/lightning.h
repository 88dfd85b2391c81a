#pragma once
// A flickering lightning bolt: a fresh jagged line every frame until its time is up.
#include <vector>

#include "app/vector2d.h"

namespace platform {
class Group;
}

namespace pellimar::lightning {

struct BoltLine {
  Vector2D from, to;
  double width = 3;
  double alpha = 1;  // 0..1
};

// One frame's bolt from (x1, y1) to (x2, y2): three rounds of midpoint displacement,
// every line in the grey `grey` (0..255). The same time stamp gives the same bolt.
struct BoltShape {
  int grey = 0;
  std::vector<BoltLine> lines;
};
BoltShape boltShape(double x1, double y1, double x2, double y2, double timeMs);

// Starts a bolt in parent (the top level of the display when null) that lasts
// durationMs, or at most 202 frames; it removes itself when it is over.
void newLightning(double x1, double y1, double x2, double y2, platform::Group* parent, double durationMs);

}  // namespace pellimar::lightning
