#pragma once
// Work at the pixel size of the picture being written (1x, @2x or @4x): a colour
// function evaluated per pixel, soft blurred layers and soft shadows.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "drawing/colour.h"

namespace drawing {

// Device pixels per user unit of the current transform.
inline double deviceScale(cairo_t* cr) {
  double dx = 1, dy = 0;
  cairo_user_to_device_distance(cr, &dx, &dy);
  return std::hypot(dx, dy);
}

// Fills the area [0,w]x[y0,h] (user units, identity user transform apart from the
// variant scale) with f(x, y, rgba[4]) evaluated per pixel; rgba is straight (not
// premultiplied). Painted with OVER. maxScale > 0 caps the evaluation resolution (the
// result is then smoothly upscaled): for soft, costly full-screen textures.
template <class F>
void paintPixels(cairo_t* cr, double w, double h, F f, double maxScale = 0, double y0 = 0) {
  double ds = deviceScale(cr);
  double s = maxScale > 0 ? std::min(ds, maxScale) : ds;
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
    double y = (py + py0 + 0.5) / s;
    for (int px = 0; px < pw; ++px) {
      double x = (px + 0.5) / s;
      c[0] = c[1] = c[2] = 0;
      c[3] = 1;
      f(x, y, c);
      double a = clamp01(c[3]);
      uint32_t A = (uint32_t)std::lround(a * 255);
      uint32_t R = (uint32_t)std::lround(clamp01(c[0]) * a * 255);
      uint32_t G = (uint32_t)std::lround(clamp01(c[1]) * a * 255);
      uint32_t B = (uint32_t)std::lround(clamp01(c[2]) * a * 255);
      row[px] = (A << 24) | (R << 16) | (G << 8) | B;
    }
  }
  cairo_surface_mark_dirty(img);
  cairo_save(cr);
  cairo_scale(cr, 1 / s, 1 / s);
  cairo_set_source_surface(cr, img, 0, py0);
  if (s < ds) {
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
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
  int r = std::max(1, (int)std::lround(radiusPx / 1.7));
  cairo_surface_flush(img);
  int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
  int stride = cairo_image_surface_get_stride(img);
  unsigned char* data = cairo_image_surface_get_data(img);
  std::vector<uint32_t> line(std::max(w, h));
  auto pass = [&](uint32_t* base, int n, int step) {
    for (int k = 0; k < n; ++k) line[k] = base[k * step];
    int win = 2 * r + 1;
    for (int ch = 0; ch < 32; ch += 8) {
      int sum = 0;
      for (int k = -r; k <= r; ++k) sum += (line[std::clamp(k, 0, n - 1)] >> ch) & 255;
      for (int k = 0; k < n; ++k) {
        uint32_t v = (uint32_t)(sum / win);
        base[k * step] = (base[k * step] & ~(255u << ch)) | (v << ch);
        sum += (line[std::min(k + r + 1, n - 1)] >> ch) & 255;
        sum -= (line[std::max(k - r, 0)] >> ch) & 255;
      }
    }
  };
  for (int it = 0; it < 3; ++it) {
    for (int y = 0; y < h; ++y) pass(reinterpret_cast<uint32_t*>(data + y * stride), w, 1);
    for (int x = 0; x < w; ++x) pass(reinterpret_cast<uint32_t*>(data) + x, h, stride / 4);
  }
  cairo_surface_mark_dirty(img);
}

// Draws with draw(layer) into an offscreen layer the size of [0,w]x[0,h], blurs it by
// radius (user units) and paints it with the given alpha.
template <class F>
void paintBlurred(cairo_t* cr, double w, double h, double radius, double alpha, F draw) {
  double ds = deviceScale(cr);
  // a soft layer needs no more pixels than its blur can show
  double s = radius > 0 ? std::min(ds, std::max(1.0, 4.0 / radius)) : ds;
  int pw = (int)std::lround(w * s), ph = (int)std::lround(h * s);
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
  cairo_t* layer = cairo_create(img);
  cairo_scale(layer, s, s);
  draw(layer);
  cairo_destroy(layer);
  if (radius > 0) blurSurface(img, radius * s);
  cairo_save(cr);
  cairo_scale(cr, 1 / s, 1 / s);
  cairo_set_source_surface(cr, img, 0, 0);
  if (s < ds) cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
  cairo_surface_destroy(img);
}

// The soft shadow of a path, shifted by (dx, dy): the path filled in colour, blurred.
inline void softShadow(cairo_t* cr, double w, double h, double radius, double alpha, cairo_path_t* path, double dx,
                       double dy, RGB colour) {
  paintBlurred(cr, w, h, radius, alpha, [&](cairo_t* layer) {
    cairo_translate(layer, dx, dy);
    cairo_append_path(layer, path);
    cairo_set_source_rgb(layer, colour.r, colour.g, colour.b);
    cairo_fill(layer);
  });
}

}  // namespace drawing
