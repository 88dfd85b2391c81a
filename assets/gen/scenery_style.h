/*
 * Header-only toolkit on top of Cairo that turns sizes, colours and seeds into repeatable artwork.
 * Callers draw in the picture's own units; the pixel and blur helpers read the context's scale,
 * render into a temporary image and paint it back at the right size. The path helpers work through
 * the context's current path, so order matters: choose the font, build the text path, then ink it.
 * Random values come either from a generator with state or from hashes of coordinates, and the
 * noise functions use the hashes, so a pixel's value does not depend on drawing order. Patterns
 * handed to the fill and paint helpers are released there.
 */
#pragma once
// Drawing helpers shared by the scenery pictures (backgrounds, shelves, title screen,
// stage map): colours, a seeded deterministic noise, per-pixel fills at the variant's
// resolution, soft blurs, faceted gems and outlined lettering.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace scn {

constexpr double kPi = 3.14159265358979323846;

// Channels run from 0 to 1 without alpha; opacity is passed separately.
struct RGB {
  double r = 0, g = 0, b = 0;
};

// Reads 0xRRGGBB and ignores the top byte: 0xff9730 becomes about 1.0, 0.592, 0.188.
inline RGB hex(uint32_t v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }
inline double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// t = 0 gives a and t = 1 gives b. t is not limited, so values outside that range overshoot.
inline RGB mix(RGB a, RGB b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
// Clamps the channels, so brightening a light colour saturates at 1 and can shift its hue.
inline RGB scale(RGB a, double k) { return {clamp01(a.r * k), clamp01(a.g * k), clamp01(a.b * k)}; }
inline RGB lighten(RGB a, double t) { return mix(a, {1, 1, 1}, t); }
inline RGB darken(RGB a, double t) { return mix(a, {0, 0, 0}, t); }
// Eased step from 0 at e0 to 1 at e1 with flat ends: a quarter of the way gives 0.156. The two
// edges must differ, or the division is by zero when x equals them.
inline double smooth(double e0, double e1, double x) {
  double t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

inline void set(cairo_t* cr, RGB c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }
inline void stop(cairo_pattern_t* p, double off, RGB c, double a = 1) {
  cairo_pattern_add_color_stop_rgba(p, off, c.r, c.g, c.b, a);
}
// Takes over the caller's pattern reference, so the pattern must not be used afterwards. Pass
// preserve when the same path is to be stroked or clipped next.
inline void fillPattern(cairo_t* cr, cairo_pattern_t* p, bool preserve = false) {
  cairo_set_source(cr, p);
  if (preserve)
    cairo_fill_preserve(cr);
  else
    cairo_fill(cr);
  cairo_pattern_destroy(p);
}
// Covers the whole clip region and ignores the current path. Releases the pattern like
// fillPattern.
inline void paintPattern(cairo_t* cr, cairo_pattern_t* p, double alpha = 1) {
  cairo_set_source(cr, p);
  cairo_paint_with_alpha(cr, alpha);
  cairo_pattern_destroy(p);
}

// ---- deterministic randomness -------------------------------------------------------
struct Rng {
  // Whole state of the generator. Copying the struct copies the position in the sequence.
  uint64_t s;
  // Multiplying by an odd constant maps different seeds to different states, so nearby seeds still
  // start far apart.
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
  // SplitMix64: the state advances by a fixed odd step and the result is a scrambled copy of it.
  // Unsigned overflow wraps and is intended.
  uint64_t nextU() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
  // is at least 0 and below 1.
  double next() { return (nextU() >> 11) * (1.0 / 9007199254740992.0); }
  // Uses exactly one draw, so the order of calls decides which value goes where.
  double range(double a, double b) { return a + (b - a) * next(); }
};

// Stateless hash of a lattice point. The casts to unsigned make negative coordinates wrap in a
// defined way.
inline uint32_t hash2(int x, int y, uint32_t seed) {
  uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Takes the low 24 bits and divides by their largest value, so both 0 and 1 can occur.
inline double hashf(int x, int y, uint32_t seed) { return (hash2(x, y, seed) & 0xffffff) / 16777215.0; }

// Smooth value noise in [0, 1].
inline double vnoise(double x, double y, uint32_t seed) {
  // floor, not a cast, keeps negative coordinates right: x = -0.25 lies in cell -1 with tx = 0.75.
  double fx = std::floor(x), fy = std::floor(y);
  int ix = (int)fx, iy = (int)fy;
  double tx = x - fx, ty = y - fy;
  // Easing the fractions makes the slope 0 at the lattice lines, which hides the grid.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  // Neighbouring cells hash the same shared corners, so the noise has no seams. The result is a
  // weighted average of four values and stays within their range.
  double a = hashf(ix, iy, seed), b = hashf(ix + 1, iy, seed);
  double c = hashf(ix, iy + 1, seed), d = hashf(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}
// Fractal noise in about [0, 1].
inline double fbm(double x, double y, int octaves, uint32_t seed) {
  // norm collects the weights so the sum can be scaled back: three octaves weigh 0.5 + 0.25 +
  // 0.125 = 0.875. octaves must be at least 1, or the result is 0 / 0.
  double sum = 0, amp = 0.5, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // A separate seed gives the octave its own lattice values.
    sum += amp * vnoise(x, y, seed + i * 101);
    norm += amp;
    amp *= 0.5;
    // Slightly more than double, so the finer lattice does not fall on the coarser one at every
    // whole coordinate.
    x *= 2.03;
    y *= 2.03;
  }
  return sum / norm;
}
// Cellular (Worley) noise: distance to the nearest and second-nearest feature point.
inline void worley(double x, double y, uint32_t seed, double& f1, double& f2, double* id = nullptr) {
  int ix = (int)std::floor(x), iy = (int)std::floor(y);
  // Larger than any distance the search can find: a point in the 3x3 block is at most about 2.83
  // away.
  f1 = f2 = 9;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      // A cell holds one feature point at a hashed offset from its corner. The seed offsets for x,
      // y and id differ, so the three values are unrelated.
      double px = ix + i + hashf(ix + i, iy + j, seed);
      double py = iy + j + hashf(ix + i, iy + j, seed + 7);
      double d = std::hypot(px - x, py - y);
      if (d < f1) {
        // The old nearest distance becomes the second nearest before it is overwritten. f2 - f1 is
        // therefore 0 halfway between two points, which callers can use to draw cell borders.
        f2 = f1;
        f1 = d;
        if (id) *id = hashf(ix + i, iy + j, seed + 13);
      } else if (d < f2) {
        f2 = d;
      }
    }
}

// ---- resolution-aware pixel work ----------------------------------------------------
inline double devScale(cairo_t* cr) {
  // Transforms a unit vector and measures its length, so rotation or mirroring does not change the
  // result. It looks along x alone and so assumes equal scaling in both directions.
  double dx = 1, dy = 0;
  cairo_user_to_device_distance(cr, &dx, &dy);
  return std::hypot(dx, dy);
}

// Fills the area [0,w]x[y0,h] (user units, identity user transform apart from the
// variant scale) with f(x, y, rgba[4]) evaluated per pixel; rgba is straight (not
// premultiplied). Painted with OVER. maxScale > 0 caps the evaluation resolution (the
// result is then smoothly upscaled): for soft, costly full-screen textures.
template <class F>
void shade(cairo_t* cr, double w, double h, F f, double maxScale = 0, double y0 = 0) {
  double ds = devScale(cr);
  // Resolution of the temporary image. At a device scale of 3 with maxScale = 1, f runs for a
  // ninth of the pixels.
  double s = maxScale > 0 ? std::min(ds, maxScale) : ds;
  // Image rows start at y0 rounded down to a whole pixel; py0 is added back both for f and when
  // painting.
  int py0 = std::max(0, (int)std::floor(y0 * s));
  int pw = (int)std::lround(w * s), ph = (int)std::lround(h * s) - py0;
  if (pw <= 0 || ph <= 0) return;
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
  cairo_surface_flush(img);
  unsigned char* data = cairo_image_surface_get_data(img);
  int stride = cairo_image_surface_get_stride(img);
  double c[4] = {0, 0, 0, 1};
  for (int py = 0; py < ph; ++py) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + py * stride);
    // Samples at pixel centres, converted back to user units, so a pattern keeps its place at
    // different scales.
    double y = (py + py0 + 0.5) / s;
    for (int px = 0; px < pw; ++px) {
      double x = (px + 0.5) / s;
      // Reset before the call, so a function that sets just some channels starts from opaque black
      // and not from the previous pixel.
      c[0] = c[1] = c[2] = 0;
      c[3] = 1;
      f(x, y, c);
      // Cairo's ARGB32 wants colours multiplied by alpha. Clamping before multiplying keeps a
      // channel from exceeding alpha: 1.0 at alpha 0.5 is stored as 128, the same as A.
      double a = clamp01(c[3]);
      uint32_t A = (uint32_t)std::lround(a * 255);
      uint32_t R = (uint32_t)std::lround(clamp01(c[0]) * a * 255);
      uint32_t G = (uint32_t)std::lround(clamp01(c[1]) * a * 255);
      uint32_t B = (uint32_t)std::lround(clamp01(c[2]) * a * 255);
      row[px] = (A << 24) | (R << 16) | (G << 8) | B;
    }
  }
  // Tells Cairo that the pixels were written directly, which is required before it reads them.
  cairo_surface_mark_dirty(img);
  cairo_save(cr);
  // From here one unit is one image pixel, which is why the offset below is py0 and not y0.
  cairo_scale(cr, 1 / s, 1 / s);
  cairo_set_source_surface(cr, img, 0, py0);
  if (s < ds) {
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    // Padding stops the enlarged image from fading at its borders. A padded source has no end, so
    // it fills a rectangle instead of being painted everywhere.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, py0, pw, ph);
    cairo_fill(cr);
  } else {
    cairo_paint(cr);
  }
  cairo_restore(cr);
  cairo_surface_destroy(img);
}

// Three box-blur passes on a premultiplied ARGB surface (approximately Gaussian).
inline void blurSurface(cairo_surface_t* img, double radiusPx) {
  // Half-width of one box pass. A radius of 4 pixels gives 2 and so a 5-pixel window. The minimum
  // of 1 means that even a tiny radius blurs a little.
  int r = std::max(1, (int)std::lround(radiusPx / 1.7));
  cairo_surface_flush(img);
  int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
  int stride = cairo_image_surface_get_stride(img);
  unsigned char* data = cairo_image_surface_get_data(img);
  // Sized for the longer side so one buffer serves both directions. A pass reads from this copy,
  // because it overwrites the line in place.
  std::vector<uint32_t> tmp(std::max(w, h));
  // Blurs one line of n pixels that lie step apart: 1 for a row, the row length in pixels for a
  // column.
  auto pass = [&](uint32_t* base, int n, int step) {
    for (int k = 0; k < n; ++k) tmp[k] = base[k * step];
    int win = 2 * r + 1;
    for (int ch = 0; ch < 32; ch += 8) {
      int sum = 0;
      // Sum for the first pixel. Indexes outside the line are clamped, which repeats the edge
      // pixels and keeps the window at 2r + 1 samples.
      for (int k = -r; k <= r; ++k) sum += (tmp[std::clamp(k, 0, n - 1)] >> ch) & 255;
      for (int k = 0; k < n; ++k) {
        // The division rounds down in the same way for the four channels, so a colour that did not
        // exceed alpha before the pass does not exceed it after.
        uint32_t v = (uint32_t)(sum / win);
        base[k * step] = (base[k * step] & ~(255u << ch)) | (v << ch);
        // Slides the window by one pixel, so the cost does not grow with the radius. With r = 2
        // and k = 3, pixel 6 enters and pixel 1 leaves.
        sum += (tmp[std::min(k + r + 1, n - 1)] >> ch) & 255;
        sum -= (tmp[std::max(k - r, 0)] >> ch) & 255;
      }
    }
  };
  for (int it = 0; it < 3; ++it) {
    for (int y = 0; y < h; ++y) pass(reinterpret_cast<uint32_t*>(data + y * stride), w, 1);
    for (int x = 0; x < w; ++x) pass(reinterpret_cast<uint32_t*>(data) + x, h, stride / 4);
  }
  cairo_surface_mark_dirty(img);
}

// Draws with draw(cr2) into an offscreen layer the size of [0,w]x[0,h], blurs it by
// radius (user units) and paints it with the given alpha.
template <class F>
void blurred(cairo_t* cr, double w, double h, double radius, double alpha, F draw) {
  // The layer may be coarser than the device: at a device scale of 3, a radius of 2 gives 2 pixels
  // per unit and a radius of 4 or more gives 1. A radius of 0 keeps the full scale and skips the
  // blur.
  double ds = devScale(cr);
  // a soft layer needs no more pixels than its blur can show
  double s = radius > 0 ? std::min(ds, std::max(1.0, 4.0 / radius)) : ds;
  int pw = (int)std::lround(w * s), ph = (int)std::lround(h * s);
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
  cairo_t* c2 = cairo_create(img);
  cairo_scale(c2, s, s);
  // The callback gets a new context scaled to the same user units. The clip, translation and
  // source of cr do not reach it; they act when the layer is painted back.
  draw(c2);
  cairo_destroy(c2);
  if (radius > 0) blurSurface(img, radius * s);
  cairo_save(cr);
  cairo_scale(cr, 1 / s, 1 / s);
  cairo_set_source_surface(cr, img, 0, 0);
  if (s < ds) cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
  cairo_surface_destroy(img);
}

// Soft radial glow.
inline void glow(cairo_t* cr, double x, double y, double r, RGB c, double a) {
  cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
  stop(p, 0, c, a);
  // Falls to 55% of the strength at about a third of the radius and to 0 at the rim, so the disc
  // has no visible edge.
  stop(p, 0.35, c, a * 0.55);
  stop(p, 1, c, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

inline void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side; a larger value gives fully round ends. A 64x16 box
  // with r = 20 uses 8.
  r = std::min(r, std::min(w, h) / 2);
  // Avoids a line from an earlier point to the first arc, but does not clear the path. The shape
  // is added to what is there, for the caller to fill or stroke.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
  cairo_close_path(cr);
}

// Four-pointed twinkle star with a soft halo.
inline void twinkle(cairo_t* cr, double x, double y, double r, RGB c, double a) {
  glow(cr, x, y, r * 0.9, c, a * 0.45);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_move_to(cr, 0, -r);
  // Both control points sit close to the centre, which pulls the sides in and leaves four thin
  // spikes.
  cairo_curve_to(cr, r * 0.08, -r * 0.08, r * 0.08, -r * 0.08, r, 0);
  cairo_curve_to(cr, r * 0.08, r * 0.08, r * 0.08, r * 0.08, 0, r);
  cairo_curve_to(cr, -r * 0.08, r * 0.08, -r * 0.08, r * 0.08, -r, 0);
  cairo_curve_to(cr, -r * 0.08, -r * 0.08, -r * 0.08, -r * 0.08, 0, -r);
  cairo_close_path(cr);
  set(cr, lighten(c, 0.6), a);
  cairo_fill(cr);
  cairo_arc(cr, 0, 0, r * 0.12, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 1, 1, 1, a);
  cairo_fill(cr);
  cairo_restore(cr);
}

// ---- jewel colours (shared look with the play pieces) -------------------------------
namespace gem {
inline RGB green() { return hex(0x3ccf5e); }
inline RGB blue() { return hex(0x3a86f0); }
inline RGB yellow() { return hex(0xffc92e); }
inline RGB red() { return hex(0xf0445a); }
inline RGB purple() { return hex(0xa35ae6); }
inline RGB orange() { return hex(0xff9730); }
inline RGB teal() { return hex(0x27c9bd); }
}  // namespace gem

enum class GemShape { Square, Triangle, Round };

// A faceted jewel centred on (cx, cy) with outer "radius" r. Light from the top left.
inline void drawGem(cairo_t* cr, GemShape shape, double cx, double cy, double r, RGB col,
                    double outline = -1, double rot = 0) {
  // A negative value picks the default width: 2.7 for r = 30, and not less than 1 for small gems.
  if (outline < 0) outline = std::max(1.0, r * 0.09);
  std::vector<std::pair<double, double>> outer;
  if (shape == GemShape::Square) {
    double k = r * 0.86;
    double c = k * 0.28;  // chamfered corners
    outer = {{-k + c, -k}, {k - c, -k}, {k, -k + c}, {k, k - c}, {k - c, k}, {-k + c, k}, {-k, k - c}, {-k, -k + c}};
  } else if (shape == GemShape::Triangle) {
    // Without the 0.18 * r shift the triangle would reach from -1.05r to 0.525r. Shifted, it sits
    // more evenly around cy.
    double rr = r * 1.05;
    for (int i = 0; i < 3; ++i) {
      double a0 = -kPi / 2 + i * 2 * kPi / 3;
      double a1 = a0 + 2 * kPi / 3;
      // trimmed corners
      double x0 = std::cos(a0) * rr, y0 = std::sin(a0) * rr + r * 0.18;
      double x1 = std::cos(a1) * rr, y1 = std::sin(a1) * rr + r * 0.18;
      // Replaces a sharp corner with two points 12% along its sides, so the triangle has six
      // points and narrow facets at the corners.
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
  double tk = shape == GemShape::Round ? 0.56 : 0.52;
  std::vector<std::pair<double, double>> inner;
  // Same count and order as outer. The facet loop relies on this when it pairs points by index.
  for (auto& p : outer) inner.push_back({p.first * tk + ox, p.second * tk + oy});

  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, rot);
  auto poly = [&](const std::vector<std::pair<double, double>>& v) {
    cairo_new_path(cr);
    for (size_t i = 0; i < v.size(); ++i) cairo_line_to(cr, v[i].first, v[i].second);
    cairo_close_path(cr);
  };
  // body with outline
  poly(outer);
  set(cr, darken(col, 0.55));
  // Doubled because the fill covers the half of the stroke that lies inside.
  cairo_set_line_width(cr, outline * 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  set(cr, col);
  cairo_fill(cr);
  // bevel facets
  size_t n = outer.size();
  for (size_t i = 0; i < n; ++i) {
    size_t j = (i + 1) % n;
    // The middle of the edge, seen from the centre, stands in for the direction the facet faces.
    // The tiny addend below avoids a division by zero.
    double mx = (outer[i].first + outer[j].first) / 2, my = (outer[i].second + outer[j].second) / 2;
    double len = std::hypot(mx, my) + 1e-9;
    // (0.6, 0.8) has length 1, so the result runs from -1 to 1. A facet facing straight up gets
    // 0.8 and is lightened by 0.44; one facing down gets -0.8 and is darkened by about 0.34.
    double light = (-mx * 0.6 - my * 0.8) / len;  // facing the top-left light: +1
    RGB fc = light > 0 ? lighten(col, light * 0.55) : darken(col, -light * 0.42);
    cairo_new_path(cr);
    cairo_move_to(cr, outer[i].first, outer[i].second);
    cairo_line_to(cr, outer[j].first, outer[j].second);
    cairo_line_to(cr, inner[j].first, inner[j].second);
    cairo_line_to(cr, inner[i].first, inner[i].second);
    cairo_close_path(cr);
    set(cr, fc);
    cairo_fill_preserve(cr);
    set(cr, lighten(col, 0.3), 0.35);
    cairo_set_line_width(cr, std::max(0.3, r * 0.015));
    cairo_stroke(cr);
  }
  // table
  poly(inner);
  cairo_pattern_t* p = cairo_pattern_create_linear(-r * 0.5, -r * 0.5, r * 0.5, r * 0.5);
  stop(p, 0, lighten(col, 0.45));
  stop(p, 0.55, lighten(col, 0.1));
  stop(p, 1, darken(col, 0.08));
  fillPattern(cr, p);
  // glossy highlight
  cairo_save(cr);
  poly(outer);
  // Keeps the broad highlight curve inside the gem. The restore below removes the clip.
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
  // Undoes the squeeze but keeps the path, which is not part of the saved state, so the spark
  // stays an ellipse.
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_fill(cr);
  cairo_restore(cr);
}

// ---- lettering ----------------------------------------------------------------------
inline void font(cairo_t* cr, double size) {
  // Must run before the text is measured or turned into a path, since both use the font set in the
  // context.
  cairo_select_font_face(cr, "Comfortaa", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
}
inline double textWidth(cairo_t* cr, const std::string& s) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  // The advance, not the inked width, so spaces count and the widths of glyphs can be added up.
  return e.x_advance;
}

// Builds the path of text centred at cx with its baseline following y = base(x) (glyphs
// turned to the curve's slope). Uses the current font.
template <class Curve>
void curvedTextPath(cairo_t* cr, const std::string& s, double cx, Curve base, double tracking = 0) {
  // split into UTF-8 code points
  std::vector<std::string> glyphs;
  // Takes the length of a character from its first byte and expects valid UTF-8. Cutting inside a
  // character would hand Cairo broken text.
  for (size_t i = 0; i < s.size();) {
    size_t n = 1;
    unsigned char c = s[i];
    if (c >= 0xf0) n = 4;
    else if (c >= 0xe0) n = 3;
    else if (c >= 0xc0) n = 2;
    glyphs.push_back(s.substr(i, n));
    i += n;
  }
  double total = 0;
  std::vector<double> adv;
  for (auto& g : glyphs) {
    adv.push_back(textWidth(cr, g) + tracking);
    total += adv.back();
  }
  // Drops the spacing after the last glyph so the text stays centred: three glyphs with tracking 2
  // have two gaps, 4 units and not 6.
  total -= tracking;
  double x = cx - total / 2;
  cairo_new_path(cr);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    double mid = x + (adv[i] - tracking) / 2;
    double y = base(mid);
    // Difference between two points one unit apart, so no division is needed.
    double slope = (base(mid + 0.5) - base(mid - 0.5));
    cairo_save(cr);
    cairo_translate(cr, mid, y);
    cairo_rotate(cr, std::atan(slope));
    // Starts half a width to the left, so the glyph turns about the middle of its baseline. The
    // restore undoes the rotation but keeps the outline in the path.
    cairo_move_to(cr, -(adv[i] - tracking) / 2, 0);
    cairo_text_path(cr, glyphs[i].c_str());
    cairo_restore(cr);
    x += adv[i];
  }
}

// Fills the current path as bold lettering: a soft shadow, a thick dark outline, a
// vertical gradient fill between y0 and y1 and a thin light inner rim.
inline void inkLettering(cairo_t* cr, RGB top, RGB bottom, RGB outline, double outlineW, double y0, double y1,
                         double shadowDy = 0) {
  // The path is needed again for the shadow, the outline and the fill. The original is used up
  // here and the current path is empty on return.
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (shadowDy > 0) {
    cairo_save(cr);
    cairo_translate(cr, 0, shadowDy);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    set(cr, darken(outline, 0.5), 0.55);
    // Half of this width disappears under the letters, so outlineW is what remains visible.
    cairo_set_line_width(cr, outlineW * 2);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  set(cr, outline);
  cairo_set_line_width(cr, outlineW * 2);
  cairo_stroke_preserve(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  stop(p, 0, top);
  stop(p, 1, bottom);
  // Keeps the path because the gloss clips to it.
  fillPattern(cr, p, true);
  // inner upper gloss
  cairo_save(cr);
  cairo_clip_preserve(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, (y0 + y1) / 2);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.45);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.0);
  cairo_set_source(cr, g);
  // Far larger than the lettering and ending halfway between y0 and y1; the clip trims it to the
  // letters.
  cairo_rectangle(cr, -10000, y0 - 1000, 20000, (y1 - y0) / 2 + 1000);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
  cairo_new_path(cr);
  cairo_path_destroy(path);
}

// Flat outlined text (small labels): outline then fill, centred on cx, baseline y.
inline void labelText(cairo_t* cr, const std::string& s, double cx, double y, RGB fill, RGB outline, double ow) {
  double w = textWidth(cr, s);
  cairo_new_path(cr);
  cairo_move_to(cr, cx - w / 2, y);
  cairo_text_path(cr, s.c_str());
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // With a width of 0 or less the label has no outline and that colour is unused.
  if (ow > 0) {
    set(cr, outline);
    cairo_set_line_width(cr, ow * 2);
    cairo_stroke_preserve(cr);
  }
  set(cr, fill);
  cairo_fill(cr);
}

}  // namespace scn
