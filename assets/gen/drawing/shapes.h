#pragma once
// Paths and small lit shapes shared by the pictures: rounded boxes, stars, sparkles,
// glows, glosses and the dashed ghost outline of a jewel still to be placed.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "drawing/colour.h"

namespace drawing {

inline void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
  cairo_close_path(cr);
}

// An ellipse centred on (cx, cy) with radii rx and ry, as a new sub-path.
inline void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

// A closed polygon through the points, as a new path.
inline void polygonPath(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
  cairo_new_path(cr);
  for (const auto& [x, y] : points) cairo_line_to(cr, x, y);
  cairo_close_path(cr);
}

// Star path with the given number of points, point up.
inline void starPath(cairo_t* cr, double cx, double cy, double rOut, double rIn, int points = 5) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    double a = -kPi / 2 + i * kPi / points;
    double r = (i % 2) ? rIn : rOut;
    cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
  }
  cairo_close_path(cr);
}

// A four-point sparkle (curved sides) centred on (x, y): points reach r, the waist b.
inline void sparklePath(cairo_t* cr, double x, double y, double r, double b) {
  cairo_new_path(cr);
  cairo_move_to(cr, x, y - r);
  cairo_curve_to(cr, x + b, y - b, x + b, y - b, x + r, y);
  cairo_curve_to(cr, x + b, y + b, x + b, y + b, x, y + r);
  cairo_curve_to(cr, x - b, y + b, x - b, y + b, x - r, y);
  cairo_curve_to(cr, x - b, y - b, x - b, y - b, x, y - r);
  cairo_close_path(cr);
}

// Strokes the current path as a ghost outline: a dark dashed rim with a white core.
inline void ghostStroke(cairo_t* cr, double width) {
  double dash[] = {width * 1.35, width};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_source_rgba(cr, 90 / 255.0, 45 / 255.0, 10 / 255.0, 0.8);
  cairo_set_line_width(cr, width);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, width / 2);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

// Soft white gloss over the upper part of the rect (x, y, w, h), clipped to the current
// clip; the lower edge bows down a little like a lens reflection.
inline void gloss(cairo_t* cr, double x, double y, double w, double h, double r, double alpha = 0.55) {
  cairo_save(cr);
  double inset = std::min(w * 0.06, std::max(h * 0.05, r * 0.45));
  double gx = x + inset, gw = w - 2 * inset, gy = y + h * 0.05, gh = h * 0.46;
  roundRect(cr, gx, gy, gw, gh, std::max(0.0, r - inset));
  cairo_pattern_t* p = cairo_pattern_create_linear(0, gy, 0, gy + gh);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, alpha * 0.08);
  fillWith(cr, p);
  cairo_restore(cr);
}

// Soft radial glow.
inline void glow(cairo_t* cr, double x, double y, double r, RGB c, double a) {
  cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
  addStop(p, 0, c, a);
  addStop(p, 0.35, c, a * 0.55);
  addStop(p, 1, c, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Thin four-pointed twinkle star with a soft halo and a white core.
inline void twinkle(cairo_t* cr, double x, double y, double r, RGB c, double a) {
  glow(cr, x, y, r * 0.9, c, a * 0.45);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  sparklePath(cr, 0, 0, r, r * 0.08);
  setColour(cr, lighten(c, 0.6), a);
  cairo_fill(cr);
  cairo_arc(cr, 0, 0, r * 0.12, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 1, 1, 1, a);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace drawing
