#pragma once
// Colours and Cairo sources: the one colour type of every picture, mixing, and the
// small wrappers that set a colour or a gradient stop from it.
#include <cairo.h>

#include <cstdint>

namespace drawing {

constexpr double kPi = 3.14159265358979323846;

struct RGB {
  double r = 0, g = 0, b = 0;
};

inline RGB rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
inline RGB hex(uint32_t v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }

inline double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline double smoothstep(double e0, double e1, double x) {
  double t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

inline RGB mix(RGB a, RGB b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline RGB lighten(RGB a, double t) { return mix(a, {1, 1, 1}, t); }
inline RGB darken(RGB a, double t) { return mix(a, {0, 0, 0}, t); }
// Every channel times k, kept in range: k above 1 brightens, below 1 dims.
inline RGB scaled(RGB a, double k) { return {clamp01(a.r * k), clamp01(a.g * k), clamp01(a.b * k)}; }

inline void setColour(cairo_t* cr, RGB c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }
inline void addStop(cairo_pattern_t* p, double offset, RGB c, double a = 1) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, a);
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
// Paints the whole clip with p and releases it.
inline void paintWith(cairo_t* cr, cairo_pattern_t* p, double alpha = 1) {
  cairo_set_source(cr, p);
  cairo_paint_with_alpha(cr, alpha);
  cairo_pattern_destroy(p);
}

}  // namespace drawing
