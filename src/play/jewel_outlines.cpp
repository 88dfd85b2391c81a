/*
 * Holds the collision outlines of the jewel pictures and hands out scaled copies. build() writes
 * the raw table, physicsData() multiplies it by one factor, and shapeTable() keeps the result for
 * factor 1. physicsGetWithScale() stretches a copy of one shape, so the shared table stays
 * unchanged, and toFixtureDef() turns each fixture into the physics engine's form. An unknown name
 * passes through as an empty list, not as an error.
 */
#include "play/jewel_outlines.h"

#include <cmath>

namespace pellimar {

namespace {

shape_fixture fixture(std::vector<double> pts, bool withGroup = false) {
  shape_fixture f;
  f.shape = std::move(pts);
  if (withGroup) f.groupIndex = 0;
  return f;
}

// An ellipse filling the 256 x 256 picture: four quarter sectors of 8 vertices each
// (the centre and seven points along the arc), every one convex.
std::vector<shape_fixture> ellipseOutline() {
  std::vector<shape_fixture> out;
  for (int q = 0; q < 4; ++q) {
    std::vector<double> pts{0, 0};
    for (int k = 0; k < 7; ++k) {
      // Seven points 15 degrees apart span 0 to 90 degrees, so a sector's last point is the next
      // one's first and no gap is left between them.
      double a = (q * 90.0 + k * 15.0) * M_PI / 180.0;
      // The table holds a circle of radius 128; unequal factors make the ellipse later, for
      // example 0.5 and 1 give radii of 64 and 128.
      pts.push_back(128 * std::cos(a));
      pts.push_back(128 * std::sin(a));
    }
    out.push_back(fixture(pts));
  }
  return out;
}

// The teardrops are cut into several polygons because one convex polygon cannot follow their
// outline. No polygon in the table has more than 8 vertices; the points are x, y pairs.
ShapeTable build() {
  ShapeTable t;
  t.data["square_256"] = {fixture({-108, -128, 108, -128, 128, -108, 128, 108, 108, 128, -108, 128, -128, 108, -128, -108})};
  t.data["triangle_256"] = {fixture({128, 64, 64, 128, -64, 128, -128, 64, 0, -128})};
  t.data["zorp_teardrop_179x256"] = {
      fixture({35.5, -102, 59.5, -72, 77.5, -39, -86.5, -9, -76.5, -39, -62.5, -68, -35.5, -103, 0.5, -128}, true),
      fixture({-37.5, 118, -70.5, 88, 86.5, -10, 89.5, 25, 83.5, 60, 66.5, 93, 38.5, 117, 3.5, 128}, true),
      fixture({77.5, -39, 86.5, -10, -70.5, 88, -83.5, 60, -89.5, 24, -86.5, -9}, true)};
  t.data["teardrop_179x256"] = {
      fixture({16.5, -121.5, 35, -101, -70, -39, -50, -79, -32, -106, -19, -120, -4.5, -128.5, 5.5, -128.5}),
      fixture({35, -101, 48, -81, 85, 69, -38.5, 120.5, -53.5, 111.5, -90, 51, -87, 11, -70, -39}),
      fixture({-90, 51, -53.5, 111.5, -79, 83}),
      fixture({15.5, 127.5, -16.5, 127.5, -38.5, 120.5, 85, 69, 69.5, 95.5, 45.5, 116.5}),
      fixture({89, 53, 85, 69, 48, -81, 75, -25, 89, 25})};
  t.data["circle_256"] = ellipseOutline();
  return t;
}

}  // namespace

const std::vector<shape_fixture>& ShapeTable::get(const std::string& name) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::vector<shape_fixture> none;
  auto it = data.find(name);
  return it == data.end() ? none : it->second;
}

ShapeTable shapedefs::physicsData(double scale) {
  ShapeTable t = build();
  for (auto& [name, fixtures] : t.data)
    for (auto& f : fixtures)
      for (auto& v : f.shape) v *= scale;
  return t;
}

const ShapeTable& shapeTable() {
  static const ShapeTable t = shapedefs::physicsData(1);
  return t;
}

std::vector<shape_fixture> physicsGetWithScale(const std::string& name, double sx, double sy, std::optional<double> m1,
                                               std::optional<double> m2, std::optional<double> m3) {
  std::vector<shape_fixture> out = shapeTable().get(name);
  for (auto& f : out) {
    // Steps by pairs and leaves a lone last number alone. With factors 0.5 and 0.25 the point
    // (-108, -128) becomes (-54, -32).
    for (size_t i = 0; i + 1 < f.shape.size(); i += 2) {
      f.shape[i] *= sx;
      f.shape[i + 1] *= sy;
    }
    if (m1) f.density = *m1;
    if (m2) f.friction = *m2;
    if (m3) f.density = *m3;
  }
  return out;
}

platform::FixtureDef toFixtureDef(const shape_fixture& f) {
  platform::FixtureDef d;
  d.kind = platform::FixtureDef::Kind::Polygon;
  for (size_t i = 0; i + 1 < f.shape.size(); i += 2) d.vertices.push_back({f.shape[i], f.shape[i + 1]});
  d.density = f.density;
  d.friction = f.friction;
  d.bounce = f.bounce;
  d.categoryBits = f.categoryBits;
  d.maskBits = f.maskBits;
  d.groupIndex = f.groupIndex;
  return d;
}

}  // namespace pellimar
