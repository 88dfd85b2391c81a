#pragma once
// Shared look of the play-screen and menu art: the jewel palette, rounded shapes, the
// glossy button family and chunky outlined lettering (Comfortaa Bold).
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace sty {

constexpr double kPi = 3.14159265358979323846;

struct RGB {
  double r = 0, g = 0, b = 0;
};

inline RGB rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
inline double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline RGB mix(RGB a, RGB b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline RGB lighten(RGB a, double t) { return mix(a, {1, 1, 1}, t); }
inline RGB darken(RGB a, double t) { return mix(a, {0, 0, 0}, t); }

// The seven jewel colours, in the order the files are usually listed.
inline const std::vector<std::string>& colourNames() {
  static const std::vector<std::string> names = {"green", "blue", "purple", "yellow", "red", "white", "black"};
  return names;
}
inline RGB palette(const std::string& name) {
  if (name == "green") return rgb(60, 200, 80);
  if (name == "blue") return rgb(60, 110, 230);
  if (name == "purple") return rgb(160, 80, 220);
  if (name == "yellow") return rgb(250, 210, 40);
  if (name == "red") return rgb(225, 50, 50);
  if (name == "white") return rgb(235, 235, 240);
  if (name == "black") return rgb(50, 50, 60);
  return rgb(128, 128, 128);
}

// UI colours shared by buttons, panels and lettering.
inline RGB uiOrange() { return rgb(250, 145, 35); }
inline RGB uiGreen() { return rgb(70, 190, 60); }
inline RGB uiBlue() { return rgb(55, 100, 200); }
inline RGB uiSky() { return rgb(60, 175, 235); }
inline RGB uiRed() { return rgb(220, 55, 50); }
inline RGB uiGold() { return rgb(255, 200, 40); }
inline RGB uiCream() { return rgb(255, 243, 214); }
inline RGB uiBrown() { return rgb(95, 50, 20); }

inline void set(cairo_t* cr, RGB c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }
inline void stop(cairo_pattern_t* p, double off, RGB c, double a = 1) {
  cairo_pattern_add_color_stop_rgba(p, off, c.r, c.g, c.b, a);
}
// Fills the current path with p and releases it.
inline void fillWith(cairo_t* cr, cairo_pattern_t* p, bool preserve = false) {
  cairo_set_source(cr, p);
  if (preserve)
    cairo_fill_preserve(cr);
  else
    cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// ---- shapes ---------------------------------------------------------------------------
inline void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
  cairo_close_path(cr);
}

// Five-pointed star path, point up.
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

inline void starPath(cairo_t* cr, double cx, double cy, double rOut, double rIn, int points = 5) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    double a = -kPi / 2 + i * kPi / points;
    double r = (i % 2) ? rIn : rOut;
    cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
  }
  cairo_close_path(cr);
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

// Soft ellipse shadow under an object.
inline void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, alpha);
  cairo_pattern_add_color_stop_rgba(p, 0.6, 0, 0, 0, alpha * 0.6);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  fillWith(cr, p);
  cairo_restore(cr);
}

// ---- the button family ----------------------------------------------------------------
// A chunky glossy button filling (x, y, w, h): a darker slab below gives it depth, the
// face carries a vertical gradient, a dark rim and a gloss. Returns the face rectangle
// (fx, fy, fw, fh) so the caller can centre a label or pictogram on it. round=true makes
// the face a circle/ellipse, otherwise a pill.
struct Rect {
  double x, y, w, h;
  double cx() const { return x + w / 2; }
  double cy() const { return y + h / 2; }
};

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

inline Rect button(cairo_t* cr, double x, double y, double w, double h, RGB col, bool round) {
  double rim = std::max(1.2, std::min(w, h) * 0.045);
  double depth = std::max(2.0, h * 0.075);
  double m = rim / 2 + 0.3;
  Rect face{x + m, y + m, w - 2 * m, h - 2 * m - depth};
  Rect slab{face.x, face.y + depth, face.w, face.h};
  RGB edge = darken(col, 0.55);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // slab (the side of the button)
  buttonShape(cr, slab, round);
  set(cr, edge);
  cairo_set_line_width(cr, rim);
  cairo_stroke_preserve(cr);
  set(cr, darken(col, 0.35));
  cairo_fill(cr);
  // face
  buttonShape(cr, face, round);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, face.y, 0, face.y + face.h);
  stop(p, 0, lighten(col, 0.35));
  stop(p, 0.5, col);
  stop(p, 1, darken(col, 0.18));
  fillWith(cr, p, true);
  set(cr, edge);
  cairo_set_line_width(cr, rim);
  cairo_stroke(cr);
  // inner light rim and gloss
  cairo_save(cr);
  buttonShape(cr, face, round);
  cairo_clip(cr);
  Rect in{face.x + rim * 0.9, face.y + rim * 0.9, face.w - rim * 1.8, face.h - rim * 1.8};
  buttonShape(cr, in, round);
  set(cr, lighten(col, 0.5), 0.5);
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

// ---- lettering ------------------------------------------------------------------------
inline void font(cairo_t* cr, double size) {
  cairo_select_font_face(cr, "Comfortaa", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
}

// Path of s centred on (cx, cy) at the largest size that fits maxW x maxH (capped at
// maxSize). byInk centres and fits the real ink box (display words); otherwise the cap
// height decides, so labels with and without descenders get the same size and baseline.
inline double centredTextPath(cairo_t* cr, const std::string& s, double cx, double cy, double maxW, double maxH,
                              bool byInk = true, double maxSize = 1e9) {
  font(cr, 100);
  cairo_text_extents_t e, cap;
  cairo_text_extents(cr, s.c_str(), &e);
  cairo_text_extents(cr, "H", &cap);
  double fitH = byInk ? e.height : cap.height * 1.3;
  double k = std::min(maxW / std::max(e.width, 1.0), maxH / std::max(fitH, 1.0));
  double size = std::min(100 * k, maxSize);
  font(cr, size);
  cairo_text_extents(cr, s.c_str(), &e);
  cairo_text_extents(cr, "H", &cap);
  double baseline = byInk ? cy - e.height / 2 - e.y_bearing : cy + cap.height / 2;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, baseline);
  cairo_text_path(cr, s.c_str());
  return size;
}

// Chunky playful lettering: drop shadow, thick dark outline, vertical gradient fill and
// a gloss on the upper half. The text is fitted into the box (cx, cy, maxW, maxH) with
// room for the outline.
struct Lettering {
  RGB top, bottom, outline;
  double outlineW = 3;
  double shadow = 2;
  double glossA = 0.45;
  double fat = 0.06;  // extra weight as a fraction of the font size: Comfortaa is slim
};

inline void fancyText(cairo_t* cr, const std::string& s, double cx, double cy, double maxW, double maxH,
                      const Lettering& L) {
  double ow = L.outlineW;
  cairo_save(cr);
  // fit once to learn the size, then refit leaving room for the added weight
  double size = centredTextPath(cr, s, cx, cy, maxW - 2 * ow, maxH - 2 * ow - L.shadow);
  size = centredTextPath(cr, s, cx, cy - L.shadow / 2, maxW - 2 * ow - size * L.fat,
                         maxH - 2 * ow - L.shadow - size * L.fat);
  double fat = size * L.fat;
  ow += fat / 2;
  cairo_path_t* path = cairo_copy_path(cr);
  double x0, y0, x1, y1;
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // the weighted glyph shape, used as a mask for the fill and the gloss
  cairo_push_group(cr);
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, std::max(fat, 0.01));
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_pattern_t* body = cairo_pop_group(cr);
  if (L.shadow > 0) {
    cairo_save(cr);
    cairo_translate(cr, 0, L.shadow);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_set_line_width(cr, ow * 2);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  set(cr, L.outline);
  cairo_set_line_width(cr, ow * 2);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  stop(p, 0, L.top);
  stop(p, 1, L.bottom);
  cairo_set_source(cr, p);
  cairo_mask(cr, body);
  cairo_pattern_destroy(p);
  if (L.glossA > 0) {
    cairo_rectangle(cr, x0 - ow, y0 - ow, x1 - x0 + 2 * ow, (y1 - y0) * 0.48 + ow);
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0 - fat, 0, (y0 + y1) / 2);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, L.glossA);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.05);
    cairo_set_source(cr, g);
    cairo_mask(cr, body);
    cairo_pattern_destroy(g);
  }
  cairo_pattern_destroy(body);
  cairo_new_path(cr);
  cairo_path_destroy(path);
  cairo_restore(cr);
}

// Plain white label with a dark outline, for words on buttons.
inline void labelText(cairo_t* cr, const std::string& s, double cx, double cy, double maxW, double maxH, RGB outline,
                      double ow, RGB fill = {1, 1, 1}) {
  cairo_save(cr);
  centredTextPath(cr, s, cx, cy, maxW - 2 * ow, maxH - 2 * ow, false);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  set(cr, outline);
  cairo_set_line_width(cr, ow * 2);
  cairo_stroke_preserve(cr);
  set(cr, fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace sty
