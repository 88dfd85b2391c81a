#pragma once
// A 2D vector of two numbers. Lower-case operations change the vector (and return it for
// chaining); capitalised ones leave their arguments alone and return a new vector.
namespace pellimar {

class Vector2D {
 public:
  Vector2D() = default;
  Vector2D(double x, double y) : x(x), y(y) {}

  double x = 0, y = 0;

  Vector2D copy() const { return *this; }
  double magnitude() const;
  Vector2D perpendicular() const { return {y, -x}; }
  // Unit length; the zero vector stays as it is.
  Vector2D& normalize();
  // Caps each coordinate from above only.
  Vector2D& limit(double m);
  bool equals(const Vector2D& v) const { return x == v.x && y == v.y; }
  Vector2D& add(const Vector2D& v);
  Vector2D& sub(const Vector2D& v);
  Vector2D& mult(double s);
  Vector2D& div(double s);
  double dot(const Vector2D& v) const { return x * v.x + y * v.y; }
  double dist(const Vector2D& v) const;
  // Radians; positive turns from +x towards +y.
  Vector2D& rotate(double angle);

  static Vector2D Perpendicular(const Vector2D& v) { return v.perpendicular(); }
  static Vector2D Rotate(Vector2D v, double angle) { return v.rotate(angle); }
  static Vector2D Normalize(Vector2D v) { return v.normalize(); }
  static Vector2D Limit(Vector2D v, double m) { return v.limit(m); }
  static Vector2D Add(Vector2D a, const Vector2D& b) { return a.add(b); }
  static Vector2D Sub(Vector2D a, const Vector2D& b) { return a.sub(b); }
  static Vector2D Mult(Vector2D v, double s) { return v.mult(s); }
  static Vector2D Div(Vector2D v, double s) { return v.div(s); }
  static double Dist(const Vector2D& a, const Vector2D& b) { return a.dist(b); }
};

}  // namespace pellimar
