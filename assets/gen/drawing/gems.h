/*
 * Builds a gem from flat cairo layers: a dark outline and body, a ring of shaded facets, a lighter
 * table in the middle, then two highlights. GemShape only decides the outer polygon; the inner one
 * is a shrunken copy with its points in the same order, and the facets join points of equal index.
 * The shading is derived from the one colour passed in, for which the gem namespace offers a
 * palette. The caller's transform and clip are put back at the end, but its current path is lost.
 */
#pragma once
// The small faceted gems that decorate the scenery (the title's jewel triplet and logo
// dot, the map's building), in brighter colours of their own. The play jewels and the
// hint diagrams draw theirs with jewel_art.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "drawing/colour.h"

namespace drawing {

namespace gem {
inline RGB green() { return hex(0x3ccf5e); }
inline RGB blue() { return hex(0x3a86f0); }
inline RGB yellow() { return hex(0xffc92e); }
inline RGB red() { return hex(0xf0445a); }
inline RGB purple() { return hex(0xa35ae6); }
inline RGB orange() { return hex(0xff9730); }
inline RGB teal() { return hex(0x27c9bd); }
}  // namespace gem

// drawGem tests for Square and Triangle and draws anything else as Round, so a new value needs its
// own branch there.
enum class GemShape { Square, Triangle, Round };

// A faceted gem centred on (cx, cy) with outer "radius" r. Light from the top left.
inline void drawGem(cairo_t* cr, GemShape shape, double cx, double cy, double r, RGB col,
                    double outline = -1, double rot = 0) {
  // A negative width asks for the default, 9% of r but at least 1: r = 20 gives 1.8, r = 8 gives
  // 1.
  if (outline < 0) outline = std::max(1.0, r * 0.09);
  std::vector<std::pair<double, double>> outer;
  if (shape == GemShape::Square) {
    double k = r * 0.86;
    double c = k * 0.28;  // chamfered corners
    outer = {{-k + c, -k}, {k - c, -k}, {k, -k + c}, {k, k - c}, {k - c, k}, {-k + c, k}, {-k, k - c}, {-k, -k + c}};
  } else if (shape == GemShape::Triangle) {
    // The triangle points up and is moved down by 0.18 r. With its corners trimmed it then spans
    // about -0.68 r to 0.71 r, nearly even about the centre.
    double rr = r * 1.05;
    for (int i = 0; i < 3; ++i) {
      double a0 = -kPi / 2 + i * 2 * kPi / 3;
      double a1 = a0 + 2 * kPi / 3;
      // trimmed corners
      double x0 = std::cos(a0) * rr, y0 = std::sin(a0) * rr + r * 0.18;
      double x1 = std::cos(a1) * rr, y1 = std::sin(a1) * rr + r * 0.18;
      outer.push_back({x0 + (x1 - x0) * 0.12, y0 + (y1 - y0) * 0.12});
      outer.push_back({x0 + (x1 - x0) * 0.88, y0 + (y1 - y0) * 0.88});
    }
  } else {
    int n = 16;
    for (int i = 0; i < n; ++i) {
      double a = -kPi / 2 + i * 2 * kPi / n;
      outer.push_back({std::cos(a) * r * 0.95, std::sin(a) * r * 0.95});
    }
  }
  double ox = -r * 0.06, oy = -r * 0.08;  // table offset toward the light
  // With r = 100 the square's sides at -86 and 86 shrink to -50.7 and 38.7, so the bevel is wider
  // on the right, away from the light.
  double tk = shape == GemShape::Round ? 0.56 : 0.52;
  std::vector<std::pair<double, double>> inner;
  for (auto& p : outer) inner.push_back({p.first * tk + ox, p.second * tk + oy});

  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Rotating after the translation turns the gem about its own centre. The light is worked out in
  // these turned coordinates, so the highlights turn with it.
  cairo_rotate(cr, rot);
  auto poly = [&](const std::vector<std::pair<double, double>>& v) {
    cairo_new_path(cr);
    for (size_t i = 0; i < v.size(); ++i) cairo_line_to(cr, v[i].first, v[i].second);
    cairo_close_path(cr);
  };
  // body with outline
  poly(outer);
  setColour(cr, darken(col, 0.55));
  // Half of a stroke lies inside the polygon and the fill then covers it, so doubling the width
  // leaves the full outline outside.
  cairo_set_line_width(cr, outline * 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  setColour(cr, col);
  cairo_fill(cr);
  // bevel facets
  size_t n = outer.size();
  for (size_t i = 0; i < n; ++i) {
    size_t j = (i + 1) % n;
    double mx = (outer[i].first + outer[j].first) / 2, my = (outer[i].second + outer[j].second) / 2;
    double len = std::hypot(mx, my) + 1e-9;
    // The direction to the side's midpoint stands in for the facet's normal. A square's top side
    // gives 0.8 and is lightened by 0.44; its bottom side gives -0.8 and is darkened by 0.336.
    double light = (-mx * 0.6 - my * 0.8) / len;  // facing the top-left light: +1
    RGB fc = light > 0 ? lighten(col, light * 0.55) : darken(col, -light * 0.42);
    cairo_new_path(cr);
    cairo_move_to(cr, outer[i].first, outer[i].second);
    cairo_line_to(cr, outer[j].first, outer[j].second);
    cairo_line_to(cr, inner[j].first, inner[j].second);
    cairo_line_to(cr, inner[i].first, inner[i].second);
    cairo_close_path(cr);
    setColour(cr, fc);
    cairo_fill_preserve(cr);
    setColour(cr, lighten(col, 0.3), 0.35);
    cairo_set_line_width(cr, std::max(0.3, r * 0.015));
    cairo_stroke(cr);
  }
  // table
  poly(inner);
  cairo_pattern_t* p = cairo_pattern_create_linear(-r * 0.5, -r * 0.5, r * 0.5, r * 0.5);
  addStop(p, 0, lighten(col, 0.45));
  addStop(p, 0.55, lighten(col, 0.1));
  addStop(p, 1, darken(col, 0.08));
  fillWith(cr, p);
  // glossy highlight
  cairo_save(cr);
  poly(outer);
  cairo_clip(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, -r * 1.2, -r * 0.15);
  cairo_curve_to(cr, -r * 0.4, -r * 0.35, r * 0.3, -r * 0.7, r * 0.5, -r * 1.3);
  cairo_line_to(cr, -r * 1.2, -r * 1.3);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
  cairo_fill(cr);
  cairo_restore(cr);
  // specular spark
  cairo_save(cr);
  cairo_translate(cr, inner[0].first * 0.2 - r * 0.3, -r * 0.34);
  cairo_scale(cr, 1, 0.6);
  cairo_arc(cr, 0, 0, r * 0.16, 0, 2 * kPi);
  // The squash applies only while the ellipse is being built; the path keeps its shape after the
  // restore.
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace drawing
