#pragma once
// The glossy button family of the menus and the level-play screen.
#include <cairo.h>

#include <algorithm>

#include "drawing/colour.h"
#include "drawing/shapes.h"

namespace drawing {

struct Rect {
  double x, y, w, h;
  double cx() const { return x + w / 2; }
  double cy() const { return y + h / 2; }
};

// round: an ellipse filling r; otherwise a pill.
inline void buttonShape(cairo_t* cr, const Rect& r, bool round) {
  cairo_new_path(cr);
  if (round) {
    cairo_save(cr);
    cairo_translate(cr, r.cx(), r.cy());
    cairo_scale(cr, r.w / 2, r.h / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
  } else {
    roundRect(cr, r.x, r.y, r.w, r.h, r.h / 2);
  }
}

// A chunky glossy button filling (x, y, w, h): a darker slab below gives it depth, the
// face carries a vertical gradient, a dark rim and a gloss. Returns the face rectangle
// so the caller can centre a label or pictogram on it. round=true makes the face a
// circle/ellipse, otherwise a pill.
inline Rect glossyButton(cairo_t* cr, double x, double y, double w, double h, RGB col, bool round) {
  double rim = std::max(1.2, std::min(w, h) * 0.045);
  double depth = std::max(2.0, h * 0.075);
  double m = rim / 2 + 0.3;
  Rect face{x + m, y + m, w - 2 * m, h - 2 * m - depth};
  Rect slab{face.x, face.y + depth, face.w, face.h};
  RGB edge = darken(col, 0.55);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // slab (the side of the button)
  buttonShape(cr, slab, round);
  setColour(cr, edge);
  cairo_set_line_width(cr, rim);
  cairo_stroke_preserve(cr);
  setColour(cr, darken(col, 0.35));
  cairo_fill(cr);
  // face
  buttonShape(cr, face, round);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, face.y, 0, face.y + face.h);
  addStop(p, 0, lighten(col, 0.35));
  addStop(p, 0.5, col);
  addStop(p, 1, darken(col, 0.18));
  fillWith(cr, p, true);
  setColour(cr, edge);
  cairo_set_line_width(cr, rim);
  cairo_stroke(cr);
  // inner light rim and gloss
  cairo_save(cr);
  buttonShape(cr, face, round);
  cairo_clip(cr);
  Rect in{face.x + rim * 0.9, face.y + rim * 0.9, face.w - rim * 1.8, face.h - rim * 1.8};
  buttonShape(cr, in, round);
  setColour(cr, lighten(col, 0.5), 0.5);
  cairo_set_line_width(cr, rim * 0.8);
  cairo_stroke(cr);
  if (round) {
    cairo_save(cr);
    cairo_translate(cr, face.cx(), face.y + face.h * 0.3);
    cairo_scale(cr, face.w * 0.36, face.h * 0.22);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, face.y, 0, face.y + face.h * 0.52);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.04);
    fillWith(cr, g);
  } else {
    gloss(cr, face.x, face.y, face.w, face.h, face.h / 2, 0.5);
  }
  cairo_restore(cr);
  return face;
}

}  // namespace drawing
