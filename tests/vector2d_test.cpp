// The vector type: each operation on a small table of inputs. The lower-case forms are
// checked on the vector they change, the capitalised ones on the vector they return.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "app/vector2d.h"

namespace pellimar {
namespace {

// Pairs a deferred vector operation with the vector it should give, so one loop can check the
// whole table. Each lambda builds its own input, which keeps rows independent of their order.
// Operations that give a number or a truth value are checked separately, with their results worked
// out while the local table is built.
struct VectorRow {
  const char* what;
  std::function<Vector2D()> run;
  Vector2D expected;
};

const double kPi = std::numbers::pi;

// Perpendicular maps (x, y) to (y, -x), so (3, -4) gives (-4, -3). Limit caps each component by
// itself, not the length, and leaves -10 alone under a cap of 5. A positive angle turns (1, 0)
// towards (0, 1).
const VectorRow kVectorRows[] = {
    {"copy", [] { return Vector2D(3, -4).copy(); }, {3, -4}},
    {"perpendicular", [] { return Vector2D(3, -4).perpendicular(); }, {-4, -3}},
    {"Perpendicular", [] { return Vector2D::Perpendicular({1, 2}); }, {2, -1}},
    {"normalize", [] { Vector2D v(3, -4); v.normalize(); return v; }, {0.6, -0.8}},
    {"normalize of zero stays zero", [] { Vector2D v(0, 0); v.normalize(); return v; }, {0, 0}},
    {"Normalize", [] { return Vector2D::Normalize({0, -5}); }, {0, -1}},
    {"Normalize of zero is a copy", [] { return Vector2D::Normalize({0, 0}); }, {0, 0}},
    {"limit caps from above only", [] { Vector2D v(10, -10); v.limit(5); return v; }, {5, -10}},
    {"Limit", [] { return Vector2D::Limit({2, 9}, 5); }, {2, 5}},
    {"add", [] { Vector2D v(1, 2); v.add({3, 4}); return v; }, {4, 6}},
    {"Add", [] { return Vector2D::Add({1, 2}, {3, 4}); }, {4, 6}},
    {"sub", [] { Vector2D v(1, 2); v.sub({3, 5}); return v; }, {-2, -3}},
    {"Sub", [] { return Vector2D::Sub({1, 2}, {3, 5}); }, {-2, -3}},
    {"mult", [] { Vector2D v(1, -2); v.mult(3); return v; }, {3, -6}},
    {"Mult", [] { return Vector2D::Mult({1, -2}, 3); }, {3, -6}},
    {"div", [] { Vector2D v(3, -6); v.div(3); return v; }, {1, -2}},
    {"Div", [] { return Vector2D::Div({3, -6}, 3); }, {1, -2}},
    {"rotate a quarter turn", [] { Vector2D v(1, 0); v.rotate(kPi / 2); return v; }, {0, 1}},
    {"rotate back", [] { Vector2D v(1, 1); v.rotate(-kPi / 2); return v; }, {1, -1}},
    {"Rotate a half turn", [] { return Vector2D::Rotate({2, 1}, kPi); }, {-2, -1}},
};

TEST(Vector2DTest, OperationsGiveTheirVectors) {
  for (const VectorRow& r : kVectorRows) {
    SCOPED_TRACE(r.what);
    Vector2D v = r.run();
    // The tolerance absorbs rounding in the rotations, where the cosine of kPi / 2 is not exactly
    // zero. A NaN would still fail, which guards the zero-length rows.
    EXPECT_NEAR(v.x, r.expected.x, 1e-12);
    EXPECT_NEAR(v.y, r.expected.y, 1e-12);
  }
}

TEST(Vector2DTest, ScalarResults) {
  const struct {
    const char* what;
    double value, expected;
  } rows[] = {
      {"magnitude", Vector2D(3, -4).magnitude(), 5},
      {"dot", Vector2D(1, 2).dot({3, -4}), -5},
      {"dist", Vector2D(1, 1).dist({4, 5}), 5},
      {"Dist", Vector2D::Dist({-1, -1}, {2, 3}), 5},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // Allows a few units in the last place; the inputs are chosen for whole results, such as
    // differences of 3 and 4 giving a distance of 5.
    EXPECT_DOUBLE_EQ(r.value, r.expected);
  }
  EXPECT_TRUE(Vector2D(1, 2).equals({1, 2}));
  // A difference of 1e-7 must already count as unequal.
  EXPECT_FALSE(Vector2D(1, 2).equals({1, 2.0000001}));
}

}  // namespace
}  // namespace pellimar
