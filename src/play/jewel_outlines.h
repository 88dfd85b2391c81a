#pragma once
// Physics outlines of the jewel pictures: convex polygons in pixels of the picture,
// measured from its centre, y down.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/physics.h"

namespace pellimar {

struct shape_fixture {
  double density = 1, friction = 0.35, bounce = 0.2;
  uint16_t categoryBits = 1, maskBits = 65535;
  int16_t groupIndex = 0;
  std::vector<double> shape;  // x1, y1, x2, y2, ...
};

struct ShapeTable {
  std::map<std::string, std::vector<shape_fixture>> data;
  const std::vector<shape_fixture>& get(const std::string& name) const;
};

namespace shapedefs {
// The shape table with every vertex multiplied by the factor.
ShapeTable physicsData(double scale = 1);
}

// The table the shared helpers build once, at factor 1.
const ShapeTable& shapeTable();

// A copy of the named shape's fixtures scaled by (sx, sy), with materials overridden:
// m1 sets the density, m2 the friction, m3 the density again (replacing m1); the bounce
// always stays the table's. Only an absent value leaves a field alone.
std::vector<shape_fixture> physicsGetWithScale(const std::string& shapeName, double sx, double sy,
                                               std::optional<double> m1 = {}, std::optional<double> m2 = {},
                                               std::optional<double> m3 = {});

platform::FixtureDef toFixtureDef(const shape_fixture& f);

}  // namespace pellimar
