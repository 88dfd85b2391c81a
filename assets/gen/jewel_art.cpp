// The faceted jewels of the game, drawn as vectors: the play pictures and the hint
// diagrams share one look.
#include "jewel_art.h"

#include <cmath>

#include "drawing/colour.h"
#include "drawing/shapes.h"

using namespace drawing;

namespace jewel_art {

namespace {

// Light comes from the top left; k is how much a facet faces it (-1..1).
RGB facetColour(RGB c, double k) {
  double lum = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
  // Facets facing the light, or edge-on to it at k = 0, are lightened by at most half strength;
  // only negative k reaches the two shading branches below.
  if (k >= 0) return lighten(c, 0.5 * k);
  // pale stones shade towards a cool grey instead of mud
  if (lum > 0.8) return mix(c, rgb(120, 130, 170), -k * 0.85);
  return mix(c, darken(c, 0.75), -k * 0.6);
}

// Cosine between the direction (nx, ny) and the light, with y pointing down. The light vector is
// almost unit length, so the result stays within -1..1: straight up (0, -1) gives 0.835, straight
// right (1, 0) gives -0.55. The tiny addend makes a zero vector return 0 instead of dividing by
// zero.
double facing(double nx, double ny) {
  double len = std::hypot(nx, ny) + 1e-9;
  return (nx * -0.55 + ny * -0.835) / len;
}

void polyPath(cairo_t* cr, const std::vector<Pt>& v) {
  cairo_new_path(cr);
  // The first line_to acts as a move_to because the path was just emptied.
  for (auto& p : v) cairo_line_to(cr, p.x, p.y);
  cairo_close_path(cr);
}

// outline: closed dense polygon of the stone (centred coordinates); keys: indices where
// the crown facets break; c: centre the table shrinks towards; tableK: table size.
void drawJewel(cairo_t* cr, const std::vector<Pt>& outline, const std::vector<size_t>& keys, Pt c, double tableK,
               RGB col, double outlineW, double size, bool split = true) {
  size_t n = outline.size(), nk = keys.size();
  Pt lightOff{-size * 0.025, -size * 0.03};  // table leans toward the light
  auto inner = [&](size_t idx) {
    const Pt& p = outline[idx];
    // Scale towards c, then shift. For the square at size 256 the shift is (-6.4, -7.68), so the
    // corner (108, -128) lands at (64.88, -92.16).
    return Pt{c.x + (p.x - c.x) * tableK + lightOff.x, c.y + (p.y - c.y) * tableK + lightOff.y};
  };
  cairo_save(cr);
  // Clipping consumes the path, so it is built again for the base fill. The clip holds until the
  // restore before the sparkle, which is why later strokes on the outline show only their inner
  // half.
  polyPath(cr, outline);
  cairo_clip(cr);
  polyPath(cr, outline);
  setColour(cr, darken(col, 0.3));
  cairo_fill(cr);

  std::vector<std::vector<Pt>> facets;
  std::vector<double> light;
  for (size_t i = 0; i < nk; ++i) {
    size_t a = keys[i], b = keys[(i + 1) % nk];
    // Counts outline steps from a to b across the wrap. With 16 points and the last key at 14, the
    // span to key 0 is 2 and m is 15. A span of 0 means a single key, whose facet goes all the way
    // round.
    size_t span = (b + n - a) % n;
    if (span == 0) span = n;
    size_t m = (a + span / 2) % n;
    Pt qa = inner(a), qb = inner(b);
    Pt pm = outline[m];
    // normals from chain midpoints
    auto chain = [&](size_t from, size_t to) {
      std::vector<Pt> v;
      // Walks forward with wrap, including both ends. It stops only on meeting the end index, so
      // that index must be below n.
      for (size_t k = from;; k = (k + 1) % n) {
        v.push_back(outline[k]);
        if (k == to) break;
      }
      return v;
    };
    // A, B and C tile the strip between rim and table: two side facets follow the outline, and a
    // triangle stands on the table edge with its tip at the rim midpoint.
    std::vector<Pt> A = chain(a, m);
    A.push_back(qa);
    std::vector<Pt> B = chain(m, b);
    B.push_back(qb);
    std::vector<Pt> C = {pm, qb, qa};
    // Unsplit stones get one facet per key, from the rim straight down to the table edge.
    if (!split) {
      std::vector<Pt> Q = chain(a, b);
      Q.push_back(qb);
      Q.push_back(qa);
      facets.push_back(Q);
      light.push_back(facing(pm.x - c.x, pm.y - c.y) * 0.95);
      continue;
    }
    // Integer division decides the sample points. A span of 8 samples steps 2 and 6; a span of 2
    // samples steps 0 and 1, the corner itself and the edge midpoint.
    Pt ma = outline[(a + span / 4) % n], mb = outline[(a + 3 * span / 4) % n];
    double ka = facing(ma.x - c.x, ma.y - c.y), kb = facing(mb.x - c.x, mb.y - c.y);
    double kc = facing(pm.x - c.x, pm.y - c.y);
    facets.push_back(A);
    // The offsets set neighbouring facets apart even where they face alike, and the factors keep
    // each value inside -1..1. The two vectors stay parallel, one light value per facet.
    light.push_back(ka * 0.9 + 0.08);
    facets.push_back(B);
    light.push_back(kb * 0.9 - 0.04);
    facets.push_back(C);
    light.push_back(kc * 0.7 + 0.22);
  }
  for (size_t i = 0; i < facets.size(); ++i) {
    polyPath(cr, facets[i]);
    RGB fc = facetColour(col, light[i]);
    setColour(cr, fc);
    cairo_fill_preserve(cr);
    setColour(cr, fc);  // hairline seals the anti-aliased seams
    cairo_set_line_width(cr, size * 0.004);
    cairo_stroke(cr);
  }
  // table
  std::vector<Pt> table;
  for (size_t k : keys) table.push_back(inner(k));
  // The inverted start values let the first table point set all four bounds. The box then places
  // the gradient, the reflection band and the sparkle.
  double tx0 = 1e9, ty0 = 1e9, tx1 = -1e9, ty1 = -1e9;
  for (auto& p : table) {
    tx0 = std::min(tx0, p.x), ty0 = std::min(ty0, p.y), tx1 = std::max(tx1, p.x), ty1 = std::max(ty1, p.y);
  }
  polyPath(cr, table);
  cairo_pattern_t* tp = cairo_pattern_create_linear(tx0, ty0, tx1, ty1);
  addStop(tp, 0, facetColour(col, 0.8));
  addStop(tp, 0.55, facetColour(col, 0.38));
  addStop(tp, 1, facetColour(col, 0.05));
  fillWith(cr, tp);
  // a diagonal reflection band across the table
  cairo_save(cr);
  polyPath(cr, table);
  cairo_clip(cr);
  // Both long edges of the band run at 45 degrees, up and left of the table centre. Using the
  // longer side for tr pushes the ends past the box, so the table clip trims them.
  double tcx = (tx0 + tx1) / 2, tcy = (ty0 + ty1) / 2, tr = std::max(tx1 - tx0, ty1 - ty0);
  cairo_new_path(cr);
  cairo_move_to(cr, tcx - tr, tcy + tr * 0.05);
  cairo_line_to(cr, tcx + tr * 0.05, tcy - tr);
  cairo_line_to(cr, tcx + tr * 0.3, tcy - tr);
  cairo_line_to(cr, tcx - tr, tcy + tr * 0.3);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
  cairo_fill(cr);
  cairo_restore(cr);
  // facet edges catch light
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, size * 0.008);
  for (size_t i = 0; i < facets.size(); ++i) {
    polyPath(cr, facets[i]);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
    cairo_stroke(cr);
  }
  polyPath(cr, table);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
  cairo_stroke(cr);
  // broad gloss from the upper left
  cairo_save(cr);
  // The unit circle becomes a tilted ellipse. The path keeps its shape after the restore, because
  // only the transform is undone, so the gradient below is set in untransformed coordinates.
  cairo_translate(cr, -size * 0.2, -size * 0.26);
  cairo_rotate(cr, -0.6);
  cairo_scale(cr, size * 0.42, size * 0.22);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_pattern_t* gp = cairo_pattern_create_radial(-size * 0.2, -size * 0.26, 0, -size * 0.2, -size * 0.26, size * 0.42);
  cairo_pattern_add_color_stop_rgba(gp, 0, 1, 1, 1, 0.35);
  cairo_pattern_add_color_stop_rgba(gp, 1, 1, 1, 1, 0.0);
  fillWith(cr, gp);
  // bounced light along the lower right inside the rim
  cairo_save(cr);
  polyPath(cr, outline);
  // The gradient is clear at the origin and stays clear towards the upper left, so only the lower
  // right of the rim lights up.
  cairo_pattern_t* bp = cairo_pattern_create_linear(0, 0, size * 0.5, size * 0.5);
  cairo_pattern_add_color_stop_rgba(bp, 0, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(bp, 1, 1, 1, 1, 0.35);
  cairo_set_source(cr, bp);
  // With outlineW 5 the stroke is 18 wide and 9 of it lies inside the clip. The dark outline drawn
  // next covers the outer 5, leaving a glow 4 wide, so this order matters.
  cairo_set_line_width(cr, outlineW * 3.6);
  cairo_stroke(cr);
  cairo_pattern_destroy(bp);
  cairo_restore(cr);
  // dark outline inside the edge
  polyPath(cr, outline);
  setColour(cr, darken(col, col.r + col.g + col.b > 2.4 ? 0.55 : 0.62));
  cairo_set_line_width(cr, outlineW * 2);
  cairo_stroke(cr);
  // Ends the outline clip, so the sparkle may spill over the rim.
  cairo_restore(cr);
  // sparkle on the table's lit corner
  double sx = tx0 + (tx1 - tx0) * 0.26, sy = ty0 + (ty1 - ty0) * 0.24;
  double sr = size * 0.11;
  cairo_pattern_t* hp = cairo_pattern_create_radial(sx, sy, 0, sx, sy, sr);
  cairo_pattern_add_color_stop_rgba(hp, 0, 1, 1, 1, 0.9);
  cairo_pattern_add_color_stop_rgba(hp, 0.35, 1, 1, 1, 0.35);
  cairo_pattern_add_color_stop_rgba(hp, 1, 1, 1, 1, 0);
  cairo_arc(cr, sx, sy, sr, 0, 2 * kPi);
  fillWith(cr, hp);
  sparklePath(cr, sx, sy, sr * 1.1, sr * 0.12);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_fill(cr);
}

// Polygon outline with each edge split in two so facets can break mid-edge.
void polygonOutline(const std::vector<Pt>& verts, std::vector<Pt>& out, std::vector<size_t>& keys) {
  for (size_t i = 0; i < verts.size(); ++i) {
    const Pt& a = verts[i];
    const Pt& b = verts[(i + 1) % verts.size()];
    // Keys mark the real corners, not the midpoints: eight corners give 16 points with keys 0, 2,
    // ... 14.
    keys.push_back(out.size());
    out.push_back(a);
    out.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
  }
}

// Area-weighted centre by the shoelace sum. A is twice the signed area, hence the 3 rather than 6,
// and its sign cancels, so winding does not matter. The polygon must have area. The triangle's
// centre comes out near (0, 30.8).
Pt centroid(const std::vector<Pt>& v) {
  double A = 0, cx = 0, cy = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const Pt& p = v[i];
    const Pt& q = v[(i + 1) % v.size()];
    double cr = p.x * q.y - q.x * p.y;
    A += cr;
    cx += (p.x + q.x) * cr;
    cy += (p.y + q.y) * cr;
  }
  return {cx / (3 * A), cy / (3 * A)};
}

}  // namespace

// A square with 20 units cut off each corner, listed clockwise on screen. The static is built
// once, even when several threads ask first.
const std::vector<Pt>& squareVertices() {
  static const std::vector<Pt> v = {{-108, -128}, {108, -128}, {128, -108}, {128, 108},
                                    {108, 128},   {-108, 128}, {-128, 108}, {-128, -108}};
  return v;
}

// The top corner stays sharp while the two lower ones are cut, giving five vertices clockwise from
// the top.
const std::vector<Pt>& triangleVertices() {
  static const std::vector<Pt> v = {{0, -128}, {128, 64}, {64, 128}, {-64, 128}, {-128, 64}};
  return v;
}

// Teardrop in a 179x256 box, centred: point at the top, round bottom centred near y=+25.
void teardropOutline(std::vector<Pt>& out, std::vector<size_t>& keys) {
  const double rx = 89, cy = 25, ry = 103;
  auto bez = [](Pt p0, Pt p1, Pt p2, Pt p3, double t) {
    double u = 1 - t;
    return Pt{u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
              u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y};
  };
  Pt tip{0, -128};
  int seg = 30;
  // right flank, tip to widest point
  for (int i = 0; i < seg; ++i) {
    if (i == 0 || i == seg / 2) keys.push_back(out.size());
    out.push_back(bez(tip, {22, -88}, {rx, -30}, {rx, cy}, (double)i / seg));
  }
  // round bottom, right to left
  int arc = 60;
  for (int i = 0; i < arc; ++i) {
    // A key every 12 of 60 points gives the bottom five facet breaks; with two on each flank the
    // stone has nine.
    if (i % 12 == 0) keys.push_back(out.size());
    double a = kPi * i / arc;
    out.push_back({std::cos(a) * rx, cy + std::sin(a) * ry});
  }
  // left flank, back up to the tip
  for (int i = 0; i < seg; ++i) {
    if (i == 0 || i == seg / 2) keys.push_back(out.size());
    out.push_back(bez({-rx, cy}, {-rx, -30}, {-22, -88}, tip, (double)i / seg));
  }
}

void drawJewelPicture(cairo_t* cr, const std::string& shape, RGB col) {
  std::vector<Pt> out;
  std::vector<size_t> keys;
  if (shape == "square") {
    polygonOutline(squareVertices(), out, keys);
    drawJewel(cr, out, keys, {0, 0}, 0.66, col, 5, 256, false);
  } else if (shape == "triangle") {
    polygonOutline(triangleVertices(), out, keys);
    drawJewel(cr, out, keys, centroid(triangleVertices()), 0.5, col, 5, 256);
  } else if (shape == "teardrop") {
    teardropOutline(out, keys);
    // The centre sits low, in the round part, and the smaller size scales down the highlights and
    // the table shift.
    drawJewel(cr, out, keys, {0, 22}, 0.5, col, 5, 230);
  } else {
    // Any other shape name gives the round stone: 96 points from the top, with a key every 8.
    int n = 96, facets = 12;
    for (int i = 0; i < n; ++i) {
      double a = -kPi / 2 + i * 2 * kPi / n;
      if (i % (n / facets) == 0) keys.push_back(out.size());
      out.push_back({std::cos(a) * 128, std::sin(a) * 128});
    }
    drawJewel(cr, out, keys, {0, 0}, 0.6, col, 5, 256);
  }
}

}  // namespace jewel_art
