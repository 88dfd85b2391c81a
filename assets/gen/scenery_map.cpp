// Stage map pages: a side-view landscape per stage, in layers from the far horizon to
// the near ground, with a winding trail on which the level buildings stand.
#include <cmath>
#include <functional>

#include "art.h"
#include "drawing/colour.h"
#include "drawing/gems.h"
#include "drawing/noise.h"
#include "drawing/pixels.h"
#include "drawing/shapes.h"

using namespace drawing;

namespace {

// Selects the outline formula in reliefY. Mesa and Peaks also switch on extra shading in
// drawLayer, so a new value needs a case in the first and perhaps a branch in the second.
enum class Relief { Round, Mesa, Peaks };

// One strip of ground. The themes fill it by position, so the member order is part of the data
// format: {190, 90, 0.035, 0.4, ...} is base, amp, freq, phase. y grows downward, so amp is
// subtracted from base, and a larger base puts the layer lower on the page.
struct Layer {
  double base, amp, freq, phase;
  Relief relief;
  RGB top, bottom, rim;
  double texture;  // 0..1 strength of the surface noise
};

// What drawMap needs for one page. Sky stops must not be empty and must rise in position from 0 to
// 1; layers go from far to near, because later ones paint over earlier ones. The three hooks may
// stay empty.
struct MapTheme {
  uint32_t seed;
  std::vector<std::pair<double, uint32_t>> sky;  // gradient stops
  std::vector<Layer> layers;
  RGB trail, trailEdge;
  std::function<void(cairo_t*, double, double)> skyExtra;                // after the sky
  std::function<void(cairo_t*, double, double, int, const Layer&)> onLayer;  // after each layer
  std::function<void(cairo_t*, double, double)> finish;                     // on top
};

// Height of a layer's outline at x, as a page y. It depends on nothing but its arguments, so
// decorations can call it again and land on the drawn ground, provided they pass the same seed
// that drawLayer got for that layer.
double reliefY(const Layer& layer, double x, uint32_t seed) {
  double p = 0.5 + 0.5 * std::sin(x * layer.freq + layer.phase);
  double n = fractalNoise(x * 0.03, layer.base * 0.01, 3, seed) - 0.5;
  switch (layer.relief) {
    case Relief::Round:
      return layer.base - layer.amp * p - layer.amp * 0.5 * n;
    case Relief::Mesa: {
      // Two smoothsteps give flat terraces with steep walls between them. With base 200 and amp
      // 70, p = 0.3 yields q = 0.2 and y = 186, the low shelf; p = 0.6 yields q = 1 and y = 130,
      // the plateau, before the small noise term.
      double q = smoothstep(0.42, 0.55, p) * 0.8 + smoothstep(0.12, 0.2, p) * 0.2;
      return layer.base - layer.amp * q - 6 * n;
    }
    case Relief::Peaks: {
      // One unit of t is one mountain, so the spacing is kPi / freq pixels: freq 0.035 gives about
      // 90.
      double t = x * layer.freq / kPi + layer.phase;
      double saw = std::fabs(t - std::floor(t) - 0.5) * 2;  // 0 at peaks
      // The height factor is constant within a mountain and changes at whole values of t. There 1
      // - saw is 0, so the jump between neighbours happens in the valley and leaves no step in the
      // outline.
      double hgt = 0.55 + 0.45 * hash01((int)std::floor(t), 0, seed);
      return layer.base - layer.amp * (1 - saw) * hgt - 10 * n;
    }
  }
  return layer.base;
}

// Paints one layer in two passes over the same outline: a shadow first, then per-pixel shading
// clipped to the shape. The context comes back without the clip.
void drawLayer(cairo_t* cr, double w, double h, const Layer& layer, uint32_t seed) {
  cairo_new_path(cr);
  // The shape starts and ends 2 pixels outside the page, which keeps its side and bottom edges out
  // of the picture.
  cairo_move_to(cr, -2, h + 2);
  for (double x = -2; x <= w + 2.1; x += 1) cairo_line_to(cr, x, reliefY(layer, x, seed));
  cairo_line_to(cr, w + 2, h + 2);
  cairo_close_path(cr);
  // Kept as a copy because the outline serves twice, for the shadow and for the clip, and
  // cairo_clip consumes the current path.
  cairo_path_t* path = cairo_copy_path(cr);
  // Must come before the clip, which would cut away whatever part of the shadow falls outside the
  // layer's own shape.
  softShadow(cr, w, h, 6, 0.3, path, 0, -4, RGB{0.05, 0.05, 0.1});
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  cairo_save(cr);
  cairo_clip(cr);
  // Upper bound of the outline; pixels above it are made transparent without further work. With
  // noise in 0..1 a Round layer can rise a quarter of amp above base - amp, so the 20 pixels
  // suffice up to an amp of 80. A taller Round layer needs a larger margin.
  double top = layer.base - layer.amp - 20;
  // the relief depends on x only: tabulate it
  const double step = 0.25, x0 = -8;
  // For w = 320 this is 1346 samples from x = -8 to 328.25. The margin leaves room for the slope
  // lookups at x - 1.5 and x + 1.5 near the page edges.
  std::vector<double> tab((size_t)((w + 16) / step) + 2);
  for (size_t i = 0; i < tab.size(); ++i) tab[i] = reliefY(layer, x0 + i * step, seed);
  auto relief = [&](double x) {
    // The clamp to size - 2 keeps i + 1 inside the table for any x. For x = 10.1, u is 72.4, so
    // the result lies 40% of the way from sample 72 to sample 73.
    double u = std::clamp((x - x0) / step, 0.0, (double)tab.size() - 2);
    size_t i = (size_t)u;
    double f = u - i;
    return tab[i] + (tab[i + 1] - tab[i]) * f;
  };
  paintPixels(cr, w, h, [&](double x, double y, double* c) {
    if (y < top) {
      c[3] = 0;
      return;
    }
    double ry = relief(x);
    // Depth below the outline in pixels. It drives both the fade from top to bottom colour,
    // complete at 120, and the rim light.
    double d = y - ry;
    double t = clamp01(d / 120);
    RGB col = mix(layer.top, layer.bottom, t);
    double n = fractalNoise(x * 0.06, y * 0.06, 3, seed + 17) - 0.5;
    // Rock strata: a sine in y with a period of about 14 pixels. The noise shifts y before the
    // sine is taken, so the bands waver instead of running dead straight.
    if (layer.relief == Relief::Mesa) n += 0.35 * (std::sin((y + n * 8) * 0.45) * 0.5);
    if (layer.relief == Relief::Peaks) {
      // lit left-facing slopes
      double slope = relief(x + 1.5) - relief(x - 1.5);
      // y grows downward, so a positive slope is ground falling to the right, and it brightens;
      // ground rising to the right darkens. The change is capped at 18%, reached at a difference
      // of 1.5 over the 3 pixels, and fades out by 120 pixels of depth.
      col = scaled(col, 1 + std::clamp(slope * 0.12, -0.18, 0.18) * (1 - t));
    }
    col = scaled(col, 1 + n * 0.25 * layer.texture + grain(x, y, seed) * 0.05);
    // Mixed in last so that texture and slope shading do not dim the edge. The rim colour has 85%
    // weight on the outline, about 31% at 2.2 pixels down and about 1% at 10.
    col = mix(col, layer.rim, std::exp(-d / 2.2) * 0.85);
    c[0] = col.r;
    c[1] = col.g;
    c[2] = col.b;
  }, 2, top);
  // Lifts the clip; otherwise the decorations and the next layers would be confined to this
  // outline.
  cairo_restore(cr);
  cairo_path_destroy(path);
}

// The trail: a broad winding path from the bottom of the page up to the far hills.
void drawTrail(cairo_t* cr, double w, double h, RGB fill, RGB edge) {
  cairo_new_path(cr);
  cairo_move_to(cr, w * 0.4, h + 10);
  cairo_curve_to(cr, w * 0.05, h * 0.9, w * 0.1, h * 0.8, w * 0.5, h * 0.77);
  cairo_curve_to(cr, w * 0.92, h * 0.74, w * 0.95, h * 0.62, w * 0.5, h * 0.6);
  cairo_curve_to(cr, w * 0.08, h * 0.58, w * 0.1, h * 0.46, w * 0.45, h * 0.43);
  // cairo_stroke clears the path, so the copy is appended again for the second and third strokes.
  cairo_path_t* p = cairo_copy_path(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColour(cr, edge, 0.55);
  // The edge is stroked 13 wide and the fill 9 wide on top, which leaves a border of 2 pixels on
  // either side.
  cairo_set_line_width(cr, 13);
  cairo_stroke(cr);
  cairo_append_path(cr, p);
  setColour(cr, fill, 0.8);
  cairo_set_line_width(cr, 9);
  cairo_stroke(cr);
  cairo_append_path(cr, p);
  // Round caps lengthen the 3-pixel dashes by half the line width at both ends, so with width 2.2
  // the marks are about 5 pixels long and the gaps about 7.
  const double dash[] = {3, 9};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
  cairo_set_line_width(cr, 2.2);
  cairo_stroke(cr);
  // Dashing is context state; without this reset, lines stroked later by the finish hook would be
  // dashed too.
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_path_destroy(p);
}

// Builds a page from back to front: sky, sky extras, each layer followed by its decorations,
// trail, finish, vignette. Since a layer's decorations are drawn before the next layer, nearer
// ground can hide their feet.
void drawMap(cairo_t* cr, double w, double h, const MapTheme& theme) {
  paintPixels(cr, w, h, [&](double x, double y, double* c) {
    // The gradient spans the top 55% of the page, 264 pixels of 480. Below that t stays at 1 and
    // the last stop's colour applies.
    double t = clamp01(y / (h * 0.55));
    RGB col = hex(theme.sky.back().second);
    for (size_t i = 1; i < theme.sky.size(); ++i)
      if (t <= theme.sky[i].first) {
        // Position between the two stops around t. With stops at 0 and 0.6, t = 0.3 gives k = 0.5,
        // an even mix. Two stops at the same position would divide by zero, so positions must
        // differ.
        double k = (t - theme.sky[i - 1].first) / (theme.sky[i].first - theme.sky[i - 1].first);
        col = mix(hex(theme.sky[i - 1].second), hex(theme.sky[i].second), smoothstep(0, 1, k));
        break;
      }
    // The same offset goes to the three channels, so the grain changes brightness and not hue.
    double g = grain(x, y, theme.seed) * 0.012;
    c[0] = col.r + g;
    c[1] = col.g + g;
    c[2] = col.b + g;
  }, 2);
  // The hooks are tested first because calling an empty std::function throws.
  if (theme.skyExtra) theme.skyExtra(cr, w, h);
  for (size_t i = 0; i < theme.layers.size(); ++i) {
    // Spreads the seeds so the layers get different noise. The onLayer hooks repeat this formula,
    // seed + i * 31, to find the ground; change both together or trees and rocks will float or
    // sink.
    drawLayer(cr, w, h, theme.layers[i], theme.seed + (uint32_t)i * 31);
    if (theme.onLayer) theme.onLayer(cr, w, h, (int)i, theme.layers[i]);
  }
  drawTrail(cr, w, h, theme.trail, theme.trailEdge);
  if (theme.finish) theme.finish(cr, w, h);
  // soft vignette ties the page together
  cairo_pattern_t* vignette = cairo_pattern_create_radial(w / 2, h * 0.55, h * 0.35, w / 2, h * 0.55, h * 0.85);
  cairo_pattern_add_color_stop_rgba(vignette, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(vignette, 1, 0, 0, 0, 0.35);
  paintWith(cr, vignette);
}

// ---- decorations ------------------------------------------------------------------
void roundTree(cairo_t* cr, double x, double y, double r, RGB leaf) {
  cairo_rectangle(cr, x - r * 0.14, y - r * 0.9, r * 0.28, r * 0.9);
  setColour(cr, hex(0x6a4426));
  cairo_fill(cr);
  cairo_arc(cr, x, y - r * 1.5, r * 1.04, 0, 2 * kPi);
  setColour(cr, darken(leaf, 0.5));
  cairo_fill(cr);
  cairo_arc(cr, x, y - r * 1.5, r, 0, 2 * kPi);
  cairo_pattern_t* g = cairo_pattern_create_radial(x - r * 0.4, y - r * 2, r * 0.1, x, y - r * 1.5, r);
  addStop(g, 0, lighten(leaf, 0.4));
  addStop(g, 1, darken(leaf, 0.15));
  fillWith(cr, g);
}

// (x, y) is the foot. Three tiers go from bottom to top, the upper ones narrower and overlapping
// those below. The top tier's tip is at 1.14 hgt, so a pine of 20 stands nearly 23 pixels tall.
void pine(cairo_t* cr, double x, double y, double hgt, RGB col, bool snow) {
  for (int k = 0; k < 3; ++k) {
    double ty = y - hgt * (0.25 + k * 0.27), wd = hgt * (0.42 - k * 0.1);
    cairo_move_to(cr, x, ty - hgt * 0.35);
    cairo_line_to(cr, x + wd, ty + hgt * 0.05);
    cairo_line_to(cr, x - wd, ty + hgt * 0.05);
    cairo_close_path(cr);
    setColour(cr, k == 2 ? lighten(col, 0.1) : col);
    cairo_fill(cr);
    if (snow) {
      cairo_move_to(cr, x, ty - hgt * 0.35);
      // The cap ends 0.21 hgt below the tip of a tier 0.40 hgt high. The tier is there about 0.52
      // wd wide to either side, so 0.45 wd keeps the snow inside the green.
      cairo_line_to(cr, x + wd * 0.45, ty - hgt * 0.14);
      cairo_line_to(cr, x - wd * 0.45, ty - hgt * 0.14);
      cairo_close_path(cr);
      cairo_set_source_rgba(cr, 0.95, 0.98, 1, 0.95);
      cairo_fill(cr);
    }
  }
  cairo_rectangle(cr, x - hgt * 0.05, y - hgt * 0.2, hgt * 0.1, hgt * 0.2);
  setColour(cr, darken(col, 0.4));
  cairo_fill(cr);
}

void boulder(cairo_t* cr, double x, double y, double r, RGB c) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, 1, 0.7);
  cairo_arc(cr, 0, -r * 0.6, r, 0, 2 * kPi);
  // Restoring before the fill undoes the squash for later drawing but keeps the flattened ellipse,
  // since cairo's path is not part of the saved state. The gradient below is therefore laid out in
  // plain page coordinates.
  cairo_restore(cr);
  setColour(cr, darken(c, 0.5));
  cairo_fill_preserve(cr);
  cairo_pattern_t* g = cairo_pattern_create_radial(x - r * 0.4, y - r * 1.0, 0, x, y - r * 0.5, r * 1.1);
  addStop(g, 0, lighten(c, 0.35));
  addStop(g, 1, darken(c, 0.15));
  cairo_set_source(cr, g);
  cairo_fill(cr);
  // The context holds its own reference to the source pattern, so the local one can be released
  // here.
  cairo_pattern_destroy(g);
}

void cactus(cairo_t* cr, double x, double y, double hgt) {
  RGB c = hex(0x4f9e4a);
  auto limb = [&](double x0, double y0, double x1, double y1, double wd) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, darken(c, 0.45));
    cairo_set_line_width(cr, wd + 1.5);
    cairo_stroke(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setColour(cr, c);
    cairo_set_line_width(cr, wd);
    cairo_stroke(cr);
  };
  double wd = hgt * 0.22;
  limb(x, y, x, y - hgt, wd);
  limb(x - wd * 1.4, y - hgt * 0.45, x - wd * 1.4, y - hgt * 0.75, wd * 0.7);
  // The connecting piece comes after the trunk and the upright arm, so its green runs over their
  // outlines at the joints and the parts look grown together.
  limb(x, y - hgt * 0.4, x - wd * 1.4, y - hgt * 0.45, wd * 0.7);
  limb(x + wd * 1.4, y - hgt * 0.55, x + wd * 1.4, y - hgt * 0.85, wd * 0.7);
  limb(x, y - hgt * 0.5, x + wd * 1.4, y - hgt * 0.55, wd * 0.7);
}

// Scatters n dots above maxY. The generator is seeded locally, so the same arguments give the same
// sky. Dots with a radius above 1.05, the largest of the 0.4 to 1.2 range, also get a twinkle.
void stars(cairo_t* cr, double w, double h, double maxY, uint32_t seed, int n) {
  SeededRandom rng(seed);
  for (int i = 0; i < n; ++i) {
    double x = rng.range(0, w), y = rng.range(0, maxY);
    double r = rng.range(0.4, 1.2);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, rng.range(0.4, 1));
    cairo_fill(cr);
    if (r > 1.05) twinkle(cr, x, y, 4, hex(0xffffff), 0.8);
  }
}

void firework(cairo_t* cr, double x, double y, double r, RGB c) {
  glow(cr, x, y, r * 1.3, c, 0.35);
  for (int i = 0; i < 16; ++i) {
    double a = i * 2 * kPi / 16;
    // Spokes alternate between 85% and 100% of r, for example 25.5 and 30 for r = 30. They start
    // at a quarter of r, leaving the middle to the glow.
    double r0 = r * 0.25, r1 = r * (0.85 + 0.15 * (i % 2));
    cairo_move_to(cr, x + std::cos(a) * r0, y + std::sin(a) * r0);
    cairo_line_to(cr, x + std::cos(a) * r1, y + std::sin(a) * r1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, lighten(c, 0.3), 0.9);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_arc(cr, x + std::cos(a) * (r1 + 3), y + std::sin(a) * (r1 + 3), 1.5, 0, 2 * kPi);
    setColour(cr, lighten(c, 0.6));
    cairo_fill(cr);
  }
}

// Returns the complete recipe for page k. Numbers without a case of their own get the sunset
// theme, so a new page needs a new case.
MapTheme mapTheme(int k) {
  MapTheme theme;
  // Set before the switch because the onLayer lambdas copy the seed when they are created. Holding
  // a copy, they remain valid after the local theme has gone.
  theme.seed = 1000 + k * 77;
  switch (k) {
    case 1:  // grey rock mountains
      theme.sky = {{0, 0x5f9ee0}, {0.6, 0xa6cff0}, {1, 0xe4f2fa}};
      theme.layers = {{190, 90, 0.035, 0.4, Relief::Peaks, hex(0xa7b0bd), hex(0x7f8896), hex(0xffffff), 0.6},
                  {250, 60, 0.05, 1.7, Relief::Peaks, hex(0x8c95a3), hex(0x6c7482), hex(0xe8eef6), 0.7},
                  {320, 36, 0.03, 2.3, Relief::Round, hex(0x9aa39a), hex(0x767f78), hex(0xd8e0d0), 0.7},
                  {395, 30, 0.028, 4.1, Relief::Round, hex(0x8fa890), hex(0x6a8270), hex(0xd0e8c8), 0.8},
                  {455, 20, 0.04, 0.9, Relief::Round, hex(0x86a184), hex(0x5f7a62), hex(0xc8e2bc), 0.8}};
      theme.trail = hex(0xd8d2c0);
      theme.trailEdge = hex(0x7a746a);
      theme.onLayer = [seed = theme.seed](cairo_t* cr, double w, double h, int i, const Layer& layer) {
        // This seed is for placing things; the ground itself uses seed + i * 31. For layer 0 the
        // latter is simply seed, as in the snow code below.
        SeededRandom rng(seed + i);
        if (i == 0) {  // snow caps on the far peaks
          cairo_save(cr);
          cairo_new_path(cr);
          cairo_move_to(cr, 0, 0);
          for (double x = 0; x <= w; x += 1) cairo_line_to(cr, x, reliefY(layer, x, seed) + 1);
          cairo_line_to(cr, w, 0);
          cairo_close_path(cr);
          cairo_new_path(cr);
          for (double x = 0; x <= w; x += 1) cairo_line_to(cr, x, reliefY(layer, x, seed));
          // Return edge of the snow, right to left. It lies at most 14 pixels below the outline
          // and never below a wavy snow line near y = 140, except where the rock itself is lower.
          // A summit at 110 gets the full 14, rock at 135 about 5, and rock at 150 none, because
          // both edges then coincide.
          for (double x = w; x >= 0; x -= 1)
            cairo_line_to(cr, x, std::max(reliefY(layer, x, seed), std::min(reliefY(layer, x, seed) + 14, layer.base - layer.amp * 0.55 + 6 * std::sin(x * 0.3))));
          cairo_close_path(cr);
          cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
          cairo_fill(cr);
          cairo_restore(cr);
        }
        if (i >= 2)
          for (int j = 0; j < 5; ++j) {
            double x = rng.range(0, w);
            // Leaves a strip of 60 pixels on either side of the middle free. A rejected position
            // is not tried again, so a layer may end up with fewer than five objects.
            if (std::fabs(x - w / 2) < 60) continue;
            // A few pixels below the outline, so that the foot stands in the ground and not on its
            // very edge.
            double y = reliefY(layer, x, seed + i * 31) + rng.range(4, 12);
            if (rng.next() < 0.5)
              boulder(cr, x, y, rng.range(5, 9), hex(0x9099a6));
            else
              pine(cr, x, y, rng.range(16, 24), hex(0x3f6a52), false);
          }
      };
      break;
    case 2:  // canyon mesas
      theme.sky = {{0, 0x58a8e8}, {0.6, 0xa8d6f0}, {1, 0xffe2b8}};
      theme.layers = {{200, 70, 0.03, 1.0, Relief::Mesa, hex(0xe0a070), hex(0xc07e52), hex(0xffe0b8), 0.6},
                  {260, 60, 0.045, 2.9, Relief::Mesa, hex(0xd0804a), hex(0xa8602f), hex(0xffd0a0), 0.8},
                  {330, 40, 0.035, 0.3, Relief::Mesa, hex(0xc26a36), hex(0x9a4c22), hex(0xffc890), 0.8},
                  {400, 26, 0.03, 3.6, Relief::Round, hex(0xdc9a5c), hex(0xb8743e), hex(0xffe0a8), 0.7},
                  {458, 18, 0.04, 1.2, Relief::Round, hex(0xd08a50), hex(0xa86a38), hex(0xffd8a0), 0.7}};
      theme.trail = hex(0xf6dcb0);
      theme.trailEdge = hex(0x9a6a40);
      theme.onLayer = [seed = theme.seed](cairo_t* cr, double w, double h, int i, const Layer& layer) {
        SeededRandom rng(seed + i);
        // Rocks and cacti go on the two Round foreground layers; the mesas behind stay bare.
        if (i >= 3)
          for (int j = 0; j < 5; ++j) {
            double x = rng.range(0, w);
            if (std::fabs(x - w / 2) < 60) continue;
            double y = reliefY(layer, x, seed + i * 31) + rng.range(6, 14);
            if (rng.next() < 0.6)
              cactus(cr, x, y, rng.range(14, 22));
            else
              boulder(cr, x, y, rng.range(4, 7), hex(0xb8764a));
          }
      };
      theme.skyExtra = [](cairo_t* cr, double w, double h) { glow(cr, w * 0.8, 150, 60, hex(0xfff6d0), 0.8); };
      break;
    case 3:  // green forest
      theme.sky = {{0, 0x4aa6ec}, {0.6, 0x9ad6f6}, {1, 0xe8f8e0}};
      theme.layers = {{200, 50, 0.03, 0.8, Relief::Round, hex(0x88c8a0), hex(0x6aae88), hex(0xe0f8d8), 0.5},
                  {260, 46, 0.04, 2.1, Relief::Round, hex(0x6cc070), hex(0x4a9c58), hex(0xd8f8b8), 0.6},
                  {330, 40, 0.032, 3.3, Relief::Round, hex(0x5cb85a), hex(0x3e9444), hex(0xd0f6a0), 0.6},
                  {400, 30, 0.028, 0.6, Relief::Round, hex(0x72cc58), hex(0x4aa040), hex(0xe0fca8), 0.6},
                  {458, 20, 0.04, 2.7, Relief::Round, hex(0x7ed25c), hex(0x7a5030), hex(0xe8ffb0), 0.6}};
      theme.trail = hex(0xe8d6a8);
      theme.trailEdge = hex(0x8a6a40);
      theme.onLayer = [seed = theme.seed](cairo_t* cr, double w, double h, int i, const Layer& layer) {
        SeededRandom rng(seed + i);
        // The far layer is a forest edge: more and smaller trees, without the gap in the middle
        // that nearer layers keep.
        int n = i == 0 ? 14 : 6;
        for (int j = 0; j < n; ++j) {
          double x = rng.range(0, w);
          if (i > 0 && std::fabs(x - w / 2) < 55) continue;
          double y = reliefY(layer, x, seed + i * 31) + rng.range(3, 10);
          double r = (i == 0 ? 4 : 5 + i * 1.2) * rng.range(0.8, 1.2);
          RGB leaf = mix(hex(0x3e9a46), hex(0x7ccc4a), rng.next());
          // Far trees are mixed half and half with 0x88c8a0, the top colour of their own layer, so
          // that they recede into it.
          roundTree(cr, x, y, r, i == 0 ? mix(leaf, hex(0x88c8a0), 0.5) : leaf);
        }
      };
      theme.skyExtra = [](cairo_t* cr, double w, double h) { glow(cr, w * 0.2, 140, 55, hex(0xfffbe0), 0.8); };
      break;
    case 4:  // lava land
      theme.sky = {{0, 0x220808}, {0.5, 0x6a1a14}, {0.85, 0xc8401c}, {1, 0xff8a30}};
      theme.layers = {{215, 120, 0.018, 3.6, Relief::Peaks, hex(0x4a2a2a), hex(0x351c1e), hex(0xff7a30), 0.5},
                  {270, 50, 0.05, 1.2, Relief::Peaks, hex(0x3e2422), hex(0x2a1818), hex(0xff6a20), 0.7},
                  {335, 34, 0.035, 2.0, Relief::Round, hex(0x4a2c26), hex(0x2e1a18), hex(0xff9040), 0.8},
                  {400, 28, 0.03, 4.4, Relief::Round, hex(0x54322a), hex(0x36201c), hex(0xffa050), 0.8},
                  {458, 18, 0.04, 0.4, Relief::Round, hex(0x5c3a2e), hex(0x3a241e), hex(0xffb060), 0.8}};
      theme.trail = hex(0x8a5a48);
      theme.trailEdge = hex(0x2a1612);
      theme.onLayer = [seed = theme.seed](cairo_t* cr, double w, double h, int i, const Layer& layer) {
        if (i == 0) {
          // the volcano's glowing crater and lava runs
          double px = 0, py = 1e9;
          for (double x = 0; x <= w; x += 1) {
            double y = reliefY(layer, x, seed);
            if (y < py) {
              py = y;
              px = x;
            }
          }
          glow(cr, px, py, 60, hex(0xff7a20), 0.7);
          for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, px + k * 3, py + 2);
            // The three runs start 3 pixels apart at the crater and end 30 apart, 90 pixels lower.
            // Layers drawn afterwards hide whatever of them reaches behind nearer ground.
            cairo_curve_to(cr, px + k * 12, py + 30, px + k * 22 + 6, py + 50, px + k * 30, py + 90);
            cairo_set_source_rgba(cr, 1, 0.55, 0.15, 0.85);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
          }
          // smoke
          SeededRandom rng(seed);
          for (int j = 0; j < 7; ++j) {
            double r = 10 + j * 4;
            // Puffs grow from radius 10 to 34 while moving 9 right and 16 up per step, so the last
            // one sits about 54 right of the crater and 110 above it.
            glow(cr, px + j * 9 + rng.range(-4, 4), py - 14 - j * 16, r, hex(0x6a4a4a), 0.5);
          }
        }
        if (i >= 2) {
          // glowing lava creek along the layer
          SeededRandom rng(seed + i);
          double y0 = layer.base + rng.range(8, 22);
          cairo_new_path(cr);
          for (double x = -5; x <= w + 5; x += 4) {
            // The creek follows its own wavy level, but where the outline dips the max pushes it
            // down to stay at least 10 pixels inside the ground.
            double y = std::max(reliefY(layer, x, seed + i * 31) + 10, y0 + 6 * std::sin(x * 0.05 + i));
            cairo_line_to(cr, x, y);
          }
          cairo_path_t* p = cairo_copy_path(cr);
          // Three strokes of one path, from wide and faint to thin and bright, build the glow; the
          // copy is needed because stroking clears the path.
          setColour(cr, hex(0xff5a10), 0.35);
          cairo_set_line_width(cr, 10);
          cairo_stroke(cr);
          cairo_append_path(cr, p);
          setColour(cr, hex(0xffa030));
          cairo_set_line_width(cr, 3.5);
          cairo_stroke(cr);
          cairo_append_path(cr, p);
          setColour(cr, hex(0xfff0a0));
          cairo_set_line_width(cr, 1.2);
          cairo_stroke(cr);
          cairo_path_destroy(p);
        }
      };
      // Embers over the whole scene, trail included. The fixed seed gives the same scatter on
      // every run.
      theme.finish = [](cairo_t* cr, double w, double h) {
        SeededRandom rng(404);
        for (int i = 0; i < 30; ++i)
          glow(cr, rng.range(0, w), rng.range(120, h), rng.range(1.5, 3.5), hex(0xffb040), rng.range(0.5, 0.9));
      };
      break;
    case 5:  // ice
      theme.sky = {{0, 0x7cc4f4}, {0.6, 0xc0e6fc}, {1, 0xf0fbff}};
      theme.layers = {{200, 100, 0.03, 2.2, Relief::Peaks, hex(0xdaf0fc), hex(0xa8d4f0), hex(0xffffff), 0.4},
                  {265, 55, 0.05, 0.5, Relief::Peaks, hex(0xbfe4f8), hex(0x8cc4e8), hex(0xffffff), 0.5},
                  {330, 32, 0.03, 1.4, Relief::Round, hex(0xd6eefa), hex(0xa0cfee), hex(0xffffff), 0.4},
                  {400, 26, 0.028, 3.8, Relief::Round, hex(0xe2f4fc), hex(0xaed6f0), hex(0xffffff), 0.4},
                  {458, 18, 0.04, 1.9, Relief::Round, hex(0xeef8ff), hex(0xbcdcf2), hex(0xffffff), 0.4}};
      theme.trail = hex(0x9fcbe8);
      theme.trailEdge = hex(0x5a8cb8);
      theme.onLayer = [seed = theme.seed](cairo_t* cr, double w, double h, int i, const Layer& layer) {
        if (i < 2) return;
        SeededRandom rng(seed + i);
        for (int j = 0; j < 4; ++j) {
          double x = rng.range(0, w);
          if (std::fabs(x - w / 2) < 60) continue;
          double y = reliefY(layer, x, seed + i * 31) + rng.range(5, 10);
          // A cluster of three crystals drawn in local coordinates, with the foot at the origin
          // and the tip at negative y. The outer two are shorter and lean outward by 0.35 radians,
          // about 20 degrees. Save and restore keep the tilts from adding up.
          for (int c = -1; c <= 1; ++c) {
            double hh = rng.range(12, 20) * (c == 0 ? 1.3 : 0.9);
            cairo_save(cr);
            cairo_translate(cr, x + c * 4, y);
            cairo_rotate(cr, c * 0.35);
            // A light left half and a darker right half make the two facets.
            cairo_move_to(cr, -3.5, 0);
            cairo_line_to(cr, -3.5, -hh);
            cairo_line_to(cr, 0, -hh - 5);
            cairo_line_to(cr, 0, 0);
            cairo_close_path(cr);
            setColour(cr, hex(0xe8f8ff));
            cairo_fill(cr);
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, 0, -hh - 5);
            cairo_line_to(cr, 3.5, -hh);
            cairo_line_to(cr, 3.5, 0);
            cairo_close_path(cr);
            setColour(cr, hex(0x7cc0ec));
            cairo_fill(cr);
            // The outline is left open at the foot, so no line separates the crystal from the
            // snow.
            cairo_move_to(cr, -3.5, 0);
            cairo_line_to(cr, -3.5, -hh);
            cairo_line_to(cr, 0, -hh - 5);
            cairo_line_to(cr, 3.5, -hh);
            cairo_line_to(cr, 3.5, 0);
            setColour(cr, hex(0x3a78b0), 0.8);
            cairo_set_line_width(cr, 0.8);
            cairo_stroke(cr);
            cairo_restore(cr);
          }
        }
      };
      theme.finish = [](cairo_t* cr, double w, double h) {
        SeededRandom rng(505);
        for (int i = 0; i < 24; ++i) twinkle(cr, rng.range(0, w), rng.range(150, h), rng.range(2, 4), hex(0xffffff), 0.9);
      };
      break;
    case 6:  // snow night
      theme.sky = {{0, 0x0a1640}, {0.6, 0x1c3a78}, {1, 0x4a6eaa}};
      theme.layers = {{210, 60, 0.03, 1.3, Relief::Round, hex(0x6a8cc0), hex(0x4a6aa0), hex(0xc8dcff), 0.3},
                  {265, 46, 0.04, 3.0, Relief::Round, hex(0x8eacd8), hex(0x6888bc), hex(0xe0ecff), 0.3},
                  {330, 36, 0.032, 0.2, Relief::Round, hex(0xaec6e8), hex(0x86a4d0), hex(0xf0f6ff), 0.3},
                  {400, 28, 0.028, 2.2, Relief::Round, hex(0xc8daf2), hex(0x9cb6dc), hex(0xffffff), 0.3},
                  {458, 18, 0.04, 4.0, Relief::Round, hex(0xdae8f8), hex(0xaec4e4), hex(0xffffff), 0.3}};
      theme.trail = hex(0x8aa4cc);
      theme.trailEdge = hex(0x4a6494);
      theme.skyExtra = [](cairo_t* cr, double w, double h) {
        stars(cr, w, h, 230, 606, 90);
        paintPixels(cr, w, 260, [&](double x, double y, double* c) {
          double wave = 150 + 30 * std::sin(x * 0.02 + 1.0) + 10 * std::sin(x * 0.06);
          double d = y - wave;
          // Strength falls off quickly above the wave line and slowly below it: to about 37% after
          // 16 pixels upward or 50 downward. The noise varies much faster in x than in y, which
          // draws it out into vertical curtains.
          double a = (d < 0 ? std::exp(d / 16) : std::exp(-d / 50)) * (0.5 + 0.5 * fractalNoise(x * 0.09, y * 0.004, 3, 607));
          RGB col = mix(hex(0x50ffb4), hex(0x9a60ff), smoothstep(0, -40, d));
          c[0] = col.r;
          c[1] = col.g;
          c[2] = col.b;
          // Partial alpha lets the stars drawn before shine through.
          c[3] = a * 0.55;
        });
        // moon
        glow(cr, 258, 120, 40, hex(0xdfe8ff), 0.5);
        cairo_arc(cr, 258, 120, 13, 0, 2 * kPi);
        setColour(cr, hex(0xf4f6ff));
        cairo_fill(cr);
        cairo_arc(cr, 254, 117, 3, 0, 2 * kPi);
        cairo_arc(cr, 262, 125, 2, 0, 2 * kPi);
        setColour(cr, hex(0xc8d0ea), 0.6);
        cairo_fill(cr);
      };
      theme.onLayer = [seed = theme.seed](cairo_t* cr, double w, double h, int i, const Layer& layer) {
        SeededRandom rng(seed + i);
        // As in the forest, the far layer has more and smaller trees and no gap in the middle. On
        // layer 4 the basic height is 28, varied by a fifth either way.
        int n = i == 0 ? 12 : 4;
        for (int j = 0; j < n; ++j) {
          double x = rng.range(0, w);
          if (i > 0 && std::fabs(x - w / 2) < 60) continue;
          double y = reliefY(layer, x, seed + i * 31) + rng.range(3, 8);
          pine(cr, x, y, (i == 0 ? 12 : 16 + i * 3) * rng.range(0.8, 1.2), mix(hex(0x1e3a4a), hex(0x2a5a5a), rng.next()),
               true);
        }
      };
      // Snowflakes fall in front of everything but the vignette, which drawMap lays over them.
      theme.finish = [](cairo_t* cr, double w, double h) {
        SeededRandom rng(608);
        for (int i = 0; i < 60; ++i) {
          cairo_arc(cr, rng.range(0, w), rng.range(0, h), rng.range(0.6, 1.6), 0, 2 * kPi);
          cairo_set_source_rgba(cr, 1, 1, 1, rng.range(0.4, 0.85));
          cairo_fill(cr);
        }
      };
      break;
    default:  // 7: sunset celebration
      theme.sky = {{0, 0x3a2a8a}, {0.4, 0xa44aa8}, {0.7, 0xff7a7a}, {0.9, 0xffb060}, {1, 0xffe0a0}};
      theme.layers = {{235, 50, 0.03, 0.7, Relief::Round, hex(0xb05a9a), hex(0x8a4486), hex(0xffc0a0), 0.3},
                  {285, 46, 0.04, 2.4, Relief::Round, hex(0x8a4a92), hex(0x6a3a7e), hex(0xffb090), 0.4},
                  {345, 36, 0.032, 3.9, Relief::Round, hex(0x6a4a96), hex(0x4e3678), hex(0xffa080), 0.4},
                  {405, 28, 0.028, 1.1, Relief::Round, hex(0x4e4a8c), hex(0x3a3470), hex(0xff9a78), 0.4},
                  {460, 18, 0.04, 3.3, Relief::Round, hex(0x3c3c78), hex(0x2c2a5c), hex(0xff9070), 0.4}};
      theme.trail = hex(0xffc890);
      theme.trailEdge = hex(0x8a4a6a);
      theme.skyExtra = [](cairo_t* cr, double w, double h) {
        glow(cr, w / 2, 235, 120, hex(0xffe0a0), 0.8);
        cairo_arc(cr, w / 2, 232, 34, 0, 2 * kPi);
        // The gradient runs from 198 to 266, exactly the sun's top and bottom: centre 232, radius
        // 34. Move these together.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 198, 0, 266);
        addStop(p, 0, hex(0xfff4c0));
        addStop(p, 1, hex(0xffa050));
        fillWith(cr, p);
        // Stars stop at y = 110, well above the sun. The fireworks below use fixed coordinates
        // meant for a page 320 wide.
        stars(cr, w, h, 110, 707, 30);
        firework(cr, 70, 90, 30, hex(0xff5a8a));
        firework(cr, 250, 70, 36, hex(0x5ad0ff));
        firework(cr, 180, 150, 22, hex(0xffd040));
        firework(cr, 40, 180, 18, hex(0x7aff8a));
        firework(cr, 285, 175, 20, hex(0xc07aff));
      };
      theme.finish = [](cairo_t* cr, double w, double h) {
        SeededRandom rng(708);
        const RGB cols[] = {gem::red(), gem::yellow(), gem::green(), gem::blue(), gem::purple(), gem::orange()};
        for (int i = 0; i < 70; ++i) {
          double x = rng.range(0, w), y = rng.range(0, h);
          cairo_save(cr);
          cairo_translate(cr, x, y);
          // Half a turn covers all orientations, since a rectangle looks the same after 180
          // degrees. It is centred on the origin, so it spins in place.
          cairo_rotate(cr, rng.range(0, kPi));
          cairo_rectangle(cr, -2.2, -1.1, 4.4, 2.2);
          setColour(cr, cols[i % 6], 0.9);
          cairo_fill(cr);
          cairo_restore(cr);
        }
      };
      break;
  }
  return theme;
}

}  // namespace

// k is pasted into the generator's name, passed to mapTheme and turned into the file name, so it
// must be a plain number: MAP_PAGE(3) writes 3.jpg. The 320 by 480 size is also assumed by the
// fixed coordinates in the themes.
#define MAP_PAGE(k)                                                                                              \
  ART_GENERATOR(scenery_map_page_##k) {                                                                          \
    MapTheme theme = mapTheme(k);                                                                                       \
    art::image("images/default/level_select/" #k ".jpg", 320, 480, [&](cairo_t* cr, double w, double h) { drawMap(cr, w, h, theme); }); \
  }
// One line per page. Page 7 takes the default branch of mapTheme, and so would an 8 added here
// without its own case.
MAP_PAGE(1)
MAP_PAGE(2)
MAP_PAGE(3)
MAP_PAGE(4)
MAP_PAGE(5)
MAP_PAGE(6)
MAP_PAGE(7)
