/*
 * Does the vector arithmetic in place, each changing operation returning the same object so that
 * calls can be chained.
 */
#include "app/vector2d.h"

#include <cmath>

namespace pellimar {

double Vector2D::magnitude() const { return std::sqrt(x * x + y * y); }

Vector2D& Vector2D::normalize() {
  double m = magnitude();
  // Dividing a zero vector by its length would give NaN.
  if (m > 0) div(m);
  return *this;
}

Vector2D& Vector2D::limit(double m) {
  // Negative values pass untouched: (-9, 3) limited to 2 becomes (-9, 2).
  if (x > m) x = m;
  if (y > m) y = m;
  return *this;
}

Vector2D& Vector2D::add(const Vector2D& v) {
  x += v.x;
  y += v.y;
  return *this;
}

Vector2D& Vector2D::sub(const Vector2D& v) {
  x -= v.x;
  y -= v.y;
  return *this;
}

Vector2D& Vector2D::mult(double s) {
  x *= s;
  y *= s;
  return *this;
}

Vector2D& Vector2D::div(double s) {
  x /= s;
  y /= s;
  return *this;
}

double Vector2D::dist(const Vector2D& v) const { return std::hypot(x - v.x, y - v.y); }

Vector2D& Vector2D::rotate(double a) {
  double c = std::cos(a), s = std::sin(a);
  // Kept aside because the new y still needs the old x.
  double nx = x * c - y * s;
  y = x * s + y * c;
  x = nx;
  return *this;
}

}  // namespace pellimar
