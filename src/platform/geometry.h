#pragma once
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace platform {

struct Vec2 {
  double x = 0, y = 0;
};

// Axis-aligned box in content coordinates.
struct Bounds {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool empty = true;
  void add(double x, double y) {
    if (empty) {
      xMin = xMax = x;
      yMin = yMax = y;
      empty = false;
    } else {
      xMin = std::min(xMin, x);
      xMax = std::max(xMax, x);
      yMin = std::min(yMin, y);
      yMax = std::max(yMax, y);
    }
  }
  void add(const Bounds& b) {
    if (b.empty) return;
    add(b.xMin, b.yMin);
    add(b.xMax, b.yMax);
  }
  bool contains(double x, double y) const { return !empty && x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
  double width() const { return empty ? 0 : xMax - xMin; }
  double height() const { return empty ? 0 : yMax - yMin; }
};

// 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  Affine operator*(const Affine& o) const {  // this after o
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine inverse() const {
    double det = a * d - b * c;
    if (det == 0) return {};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // Translation, then rotation (degrees, clockwise on a y-down screen), then scale.
  static Affine make(double x, double y, double rotationDeg, double sx, double sy) {
    double r = rotationDeg * M_PI / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
  }
};

// The axis-aligned box around a box mapped by m (a turned box grows to hold its corners).
inline Bounds mapped(const Bounds& box, const Affine& m) {
  Bounds out;
  if (box.empty) return out;
  for (Vec2 corner : {Vec2{box.xMin, box.yMin}, Vec2{box.xMax, box.yMin}, Vec2{box.xMax, box.yMax},
                      Vec2{box.xMin, box.yMax}}) {
    Vec2 p = m.apply(corner.x, corner.y);
    out.add(p.x, p.y);
  }
  return out;
}

struct Color {
  double r = 1, g = 1, b = 1, a = 1;  // 0..1
};

}  // namespace platform
