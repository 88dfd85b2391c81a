// Play backgrounds: the default skin's circus big-top interiors and the live skin's six
// stage backgrounds. Busy texture stays near the edges; the middle is kept calm so
// the coloured jewels read clearly.
#include <cmath>

#include "art.h"
#include "drawing/colour.h"
#include "drawing/noise.h"
#include "drawing/pixels.h"
#include "drawing/shapes.h"

using namespace drawing;

namespace {

// Calm-centre mask: 1 in the middle/lower middle of the screen, 0 at the edges.
double calmMask(double x, double y, double w, double h) {
  // Distance from a centre slightly below the middle, measured in ellipse radii. At 320x480 the
  // centre is (160, 268.8) and the radii are 134.4 and 172.8 px. The pebble loop in drawSoilBg
  // repeats this formula, so change both together.
  double dx = (x - w / 2) / (w * 0.42), dy = (y - h * 0.56) / (h * 0.36);
  // Fully calm inside 0.45 radii and zero beyond 1.15. The middle of the left edge lies at 160 /
  // 134.4 = 1.19 radii, so the mask has already run out at the screen borders.
  return 1 - smoothstep(0.45, 1.15, std::sqrt(dx * dx + dy * dy));
}

// ---------------------------------------------------------------- circus big-top
struct CircusTint {
  // Goes into the output file name through CIRCUS_GEN, so renaming a tint renames its picture.
  const char* name;
  // stripe also colours the valance, the curb and the side shadows; trim is used for the outlines
  // and studs; light only tints the spotlight.
  RGB stripe, cream, trim, light;
};

// Paints back to front: canvas per pixel, side shadows, valance and bulbs, ring, then the vignette
// over everything. Each step covers what is beneath it, so the order matters.
void drawCircus(cairo_t* cr, double w, double h, const CircusTint& t) {
  // The apex sits 150 px above the picture, so the stripes fan out downwards and their meeting
  // point stays out of view.
  const double ax = w / 2, ay = -150;  // tent apex
  const double stripes = 22;           // stripe count around the visible fan
  paintPixels(cr, w, h, [&](double x, double y, double* c) {
    // x comes first in atan2, so the angle is 0 straight down from the apex and grows to the
    // right.
    double th = std::atan2(x - ax, y - ay);
    double sag = 0.006 * std::sin((y - ay) * 0.012);
    // Turns the angle into a stripe number, 22 stripes to 0.62 pi. The top corners are at about
    // 0.82 rad, or u = 9.2, so roughly 18 stripes cross the top edge; at the bottom corners u is
    // only about 2.8.
    double u = (th + sag) / (kPi * 0.62) * stripes;
    double f = u - std::floor(u);
    // floor with a bit test keeps the stripes alternating left of the centre, where u is negative:
    // -0.3 floors to -1, which is odd, next to the even 0. Plain truncation would make one
    // double-width stripe there.
    bool dark = ((int)std::floor(u) & 1) != 0;
    // soft stripe edges and cloth folds
    double edge = smoothstep(0.0, 0.06, f) * smoothstep(1.0, 0.94, f);
    // Each stripe is shaded as one bulging fold: 0.86 at its seams and 1.0 along its middle.
    double fold = 0.86 + 0.14 * std::sin(f * kPi);
    RGB a = dark ? t.stripe : t.cream;
    RGB b = dark ? t.cream : t.stripe;
    // edge is 0 at a seam, where both neighbours reach the same half-and-half mix. That is what
    // makes the colour continuous from one stripe to the next.
    RGB base = mix(b, a, 0.5 + 0.5 * edge);
    double calm = calmMask(x, y, w, h);
    RGB mid = mix(t.stripe, t.cream, 0.5);
    // Up to 62% of the stripe contrast is replaced by one pale tone in the calm area.
    base = mix(base, lighten(mid, 0.3), calm * 0.62);
    // canvas darkens with height and towards the sides
    double r = std::hypot((x - w / 2) / w, (y - h * 0.45) / h);
    // At the centre of light the factor is 1.12. In a bottom corner r * r = 0.25 + 0.3025, which
    // brings it down to about 0.62.
    double lightK = 1.12 - 0.9 * r * r;
    double k = fold * lightK * (0.78 + 0.22 * smoothstep(-20, h * 0.4, y));
    RGB col = scaled(base, k);
    // warm spotlight
    double sp = std::exp(-((x - w / 2) * (x - w / 2)) / (2 * 95.0 * 95.0) - ((y - h * 0.42) * (y - h * 0.42)) / (2 * 170.0 * 170.0));
    col = mix(col, t.light, sp * 0.28);
    // woven canvas texture
    double tex = (fractalNoise(x * 0.05, y * 0.05, 3, 17) - 0.5) * 0.1 + grain(x, y, 3) * 0.035;
    tex *= 1 - calm * 0.6;
    c[0] = col.r + tex;
    c[1] = col.g + tex;
    c[2] = col.b + tex;
  }, 2);

  // vertical tent poles' soft shadows at both sides
  for (int side = 0; side < 2; ++side) {
    // Side 0 fades from x = 0 to 70 and side 1 from w back to w - 70. The whole picture is filled,
    // but the gradient stays at its transparent end stop past 70 px.
    double x0 = side ? w : 0;
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, side ? w - 70 : 70, 0);
    addStop(p, 0, darken(t.stripe, 0.75), 0.55);
    addStop(p, 1, darken(t.stripe, 0.75), 0);
    cairo_rectangle(cr, 0, 0, w, h);
    fillWith(cr, p);
  }

  // scalloped valance with gold trim and light bulbs
  const int scallops = 8;
  // Eight scallops of 40 px at a width of 320. With ends at y = 18 and control points at y = 40,
  // each one hangs down to 18 + 0.75 * 22 = 34.5.
  double sw = w / scallops;
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 0);
  for (int i = 0; i < scallops; ++i) {
    double x0 = i * sw;
    cairo_line_to(cr, x0, 18);
    cairo_curve_to(cr, x0 + sw * 0.15, 40, x0 + sw * 0.85, 40, x0 + sw, 18);
  }
  cairo_line_to(cr, w, 0);
  cairo_close_path(cr);
  // The outline is needed again after softShadow, so it is copied and appended back to a fresh
  // path. The copy belongs to this function and must be destroyed once used.
  cairo_path_t* valance = cairo_copy_path(cr);
  // shadow under the valance
  softShadow(cr, w, h, 5, 0.55, valance, 0, 5, RGB{0, 0, 0});
  cairo_new_path(cr);
  cairo_append_path(cr, valance);
  cairo_pattern_t* valanceFill = cairo_pattern_create_linear(0, 0, 0, 38);
  addStop(valanceFill, 0, darken(t.stripe, 0.35));
  addStop(valanceFill, 0.7, t.stripe);
  addStop(valanceFill, 1, lighten(t.stripe, 0.15));
  // The trim stroke below uses the same path, so this fill has to leave it in place.
  fillWith(cr, valanceFill, true);
  setColour(cr, t.trim);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_path_destroy(valance);
  // scallop highlight rim
  for (int i = 0; i < scallops; ++i) {
    double x0 = i * sw;
    cairo_move_to(cr, x0 + 4, 21);
    cairo_curve_to(cr, x0 + sw * 0.2, 36, x0 + sw * 0.8, 36, x0 + sw - 4, 21);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
  // bulbs
  for (int i = 0; i <= scallops; ++i) {
    // The loop runs to i == scallops inclusive, giving nine bulbs: one at each joint between
    // scallops and one at either end of the valance.
    double bx = i * sw, by = 18;
    glow(cr, bx, by, 14, hex(0xfff0b0), 0.55);
    cairo_arc(cr, bx, by, 3.2, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 0.97, 0.82);
    cairo_fill(cr);
  }

  // the ring: a curb ellipse at the bottom with a sawdust floor
  double ry = h - 34, rx = w * 0.78;
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_clip(cr);
  // floor
  cairo_new_path(cr);
  ellipsePath(cr, w / 2, ry + 40, rx, 52);
  cairo_pattern_t* floorFill = cairo_pattern_create_linear(0, ry - 14, 0, h);
  addStop(floorFill, 0, hex(0xd9a766));
  addStop(floorFill, 1, hex(0x9a6436));
  fillWith(cr, floorFill);
  // curb: thick outer band
  for (int pass = 0; pass < 2; ++pass) {
    // Pass 0 closes the arc into a solid shape, then shadows and fills it. Pass 1 rebuilds the
    // bare arc and strokes it, so the trim follows the curve without running down the sides.
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, w / 2, ry + 40);
    // A unit circle is stretched into the ellipse. The restore comes before any further points or
    // strokes, so those use picture pixels and the pen keeps an even width.
    cairo_scale(cr, rx + 14, 52 + 10);
    // With y pointing down, the angles from pi to 2 pi trace the upper half from left to right.
    cairo_arc(cr, 0, 0, 1, kPi, 2 * kPi);
    cairo_restore(cr);
    if (pass == 0) {
      cairo_line_to(cr, w + 20, h + 20);
      cairo_line_to(cr, -20, h + 20);
      cairo_close_path(cr);
      cairo_path_t* curbPath = cairo_copy_path(cr);
      // The offset of -3 throws this shadow upwards, onto the canvas behind the curb.
      softShadow(cr, w, h, 4, 0.5, curbPath, 0, -3, RGB{0, 0, 0});
      cairo_new_path(cr);
      cairo_append_path(cr, curbPath);
      cairo_path_destroy(curbPath);
      cairo_pattern_t* curbFill = cairo_pattern_create_linear(0, ry - 26, 0, h);
      addStop(curbFill, 0, lighten(t.stripe, 0.25));
      addStop(curbFill, 0.25, t.stripe);
      addStop(curbFill, 1, darken(t.stripe, 0.45));
      fillWith(cr, curbFill);
    } else {
      setColour(cr, t.trim);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
  }
  // inner floor visible in front of the curb
  cairo_new_path(cr);
  ellipsePath(cr, w / 2, h + 40, rx - 10, 44);
  cairo_pattern_t* innerFloor = cairo_pattern_create_linear(0, h - 10, 0, h);
  addStop(innerFloor, 0, hex(0xe2b473));
  addStop(innerFloor, 1, hex(0xc08748));
  fillWith(cr, innerFloor);
  // gold studs on the curb
  for (int i = -6; i <= 6; ++i) {
    // 1.5 pi points straight up, and the studs spread from there in steps of 0.19 rad. At 320 px
    // wide, i from -3 to 3 lands in the picture (i = 3 gives x near 298); the outer ones fall past
    // the sides.
    double a = kPi * 1.5 + i * 0.19;
    double sx = w / 2 + std::cos(a) * (rx + 7), sy = ry + 40 + std::sin(a) * (52 + 5) + 8;
    if (sy > h + 4) continue;
    cairo_arc(cr, sx, sy, 2.4, 0, 2 * kPi);
    setColour(cr, t.trim);
    cairo_fill(cr);
    // A small white dot shifted up and left gives each stud its glint.
    cairo_arc(cr, sx - 0.7, sy - 0.7, 0.9, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_fill(cr);
  }
  cairo_restore(cr);

  // overall vignette
  cairo_pattern_t* vignette = cairo_pattern_create_radial(w / 2, h * 0.45, h * 0.25, w / 2, h * 0.45, h * 0.78);
  cairo_pattern_add_color_stop_rgba(vignette, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(vignette, 1, 0, 0, 0, 0.45);
  paintWith(cr, vignette);
}

// CIRCUS_GEN refers to these rows by position. A new row needs its own CIRCUS_GEN line, and the
// index used there must exist here.
const CircusTint kCircus[] = {
    {"yellow", hex(0xeaa51c), hex(0xfff0c8), hex(0xffe07a), hex(0xfff3c0)},
    {"green", hex(0x2f9e4f), hex(0xeaf6d8), hex(0xffd866), hex(0xf3ffd0)},
    {"purple", hex(0x7f44bf), hex(0xf3e6ff), hex(0xffd866), hex(0xffe6f4)},
    {"red", hex(0xcc2f3a), hex(0xfff0e0), hex(0xffd866), hex(0xfff0c8)},
    {"blue", hex(0x2f6fcf), hex(0xe6f0ff), hex(0xffd866), hex(0xf0f6ff)},
    {"teal", hex(0x179f98), hex(0xe0fbf6), hex(0xffd866), hex(0xf0fff8)},
    {"white", hex(0xc9c5c0), hex(0xf7f4ee), hex(0xd8c48c), hex(0xfffaf0)},
};

}  // namespace

// idx is pasted into the generator's name as well as used as an array index, so it must be a plain
// number, not an expression. The lambda supplies the tint, which the three-argument draw callback
// has no room for.
#define CIRCUS_GEN(idx)                                                                              \
  ART_GENERATOR(scenery_circus_##idx) {                                                              \
    const CircusTint& t = kCircus[idx];                                                              \
    art::image(std::string("images/default/backgrounds/circus_") + t.name + "_320x480.jpg", 320, 480, \
               [&](cairo_t* cr, double w, double h) { drawCircus(cr, w, h, t); });                   \
  }
CIRCUS_GEN(0)
CIRCUS_GEN(1)
CIRCUS_GEN(2)
CIRCUS_GEN(3)
CIRCUS_GEN(4)
CIRCUS_GEN(5)
CIRCUS_GEN(6)

// ---------------------------------------------------------------- stage backgrounds
namespace {

// Grey stone cave wall: bevelled stones, calm and lit in the middle.
void drawRockBg(cairo_t* cr, double w, double h) {
  paintPixels(cr, w, h, [&](double x, double y, double* c) {
    double calm = calmMask(x, y, w, h);
    double n = fractalNoise(x * 0.012, y * 0.012, 4, 41);
    // One unit of wx spans about 74 px and one of wy about 91 px, which sets the stone size.
    // Adding noise to the coordinates bends the joints so they don't run straight.
    double wx = x * 0.0135 + (n - 0.5) * 0.7, wy = y * 0.011 + (fractalNoise(x * 0.012, y * 0.012, 3, 45) - 0.5) * 0.7;
    double f1, f2, id = 0, g1, g2;
    worley(wx, wy, 43, f1, f2, &id);
    // The same pattern is sampled slightly up and to the left. It must use the same seed, since
    // the bevel below comes from comparing the two results.
    worley(wx - 0.035, wy - 0.035, 43, g1, g2);
    // The gap between the nearest and second nearest distance is 0 on a joint and grows into the
    // stone.
    double d = f2 - f1, d2 = g2 - g1;
    double rim = 1 - smoothstep(0.0, 0.22, d);
    // Where d grows towards the lower right, the pixel is on a stone's upper left side and the
    // bevel is positive, so it gets lit; the opposite side goes negative and is darkened. rim
    // fades the effect out once d reaches 0.22.
    double bevel = std::clamp((d - d2) * 14, -1.0, 1.0) * rim;
    double crack = 1 - smoothstep(0.015, 0.045, d);
    double detail = fractalNoise(x * 0.07, y * 0.07, 4, 47) - 0.5;
    RGB base = mix(hex(0x656c77), hex(0x8f96a1), id * 0.6 + n * 0.4);
    // Strength of the surface detail: 1 at the edges and 0.2 in the calm middle.
    double detailK = 1 - calm * 0.8;
    RGB col = base;
    col = scaled(col, 1 + detail * 0.22 * (0.4 + 0.6 * detailK) + grain(x, y, 5) * 0.05);
    col = mix(col, lighten(col, 0.35), std::max(0.0, bevel) * detailK);
    col = mix(col, darken(col, 0.4), std::max(0.0, -bevel) * detailK);
    col = mix(col, hex(0x2c3038), crack * 0.85 * detailK);
    col = mix(col, hex(0x8d949e), calm * 0.5);
    double r = std::hypot((x - w / 2) / w, (y - h * 0.42) / h);
    col = scaled(col, 1.12 - 1.1 * r * r);
    c[0] = col.r;
    c[1] = col.g;
    c[2] = col.b * 1.03;
  }, 2);
  glow(cr, w / 2, h * 0.38, 260, hex(0xd8e6ff), 0.16);
}

// Warm brown canyon: layered cliffs at both sides, a hazy banded far wall between.
void drawBrownRockBg(cairo_t* cr, double w, double h) {
  // Returns a random value for the rock layer at this point and a shade within it. freq sets the
  // thickness: 0.04 gives layers of 25 px. The x * 0.05 term tilts them, raising a layer by 16 px
  // across 320 px.
  auto strata = [&](double x, double y, uint32_t seed, double freq) {
    double warp = (fractalNoise(x * 0.008, y * 0.003, 3, seed) - 0.5) * 50;
    double u = (y + warp + x * 0.05) * freq;
    double f = u - std::floor(u);
    // The hash depends on the layer number alone, so a layer keeps one tone across the whole
    // width.
    double layerId = hash01((int)std::floor(u), 0, seed + 3);
    // Each layer starts at 0.7 brightness along its top and recovers over the first 12%, which
    // draws a dark line between layers.
    double edge = smoothstep(0.0, 0.12, f) * 0.3 + 0.7;
    return std::pair<double, double>(layerId, edge * (0.9 + 0.1 * f));
  };
  paintPixels(cr, w, h, [&](double x, double y, double* c) {
    double calm = calmMask(x, y, w, h);
    // far wall
    auto [farLayer, farShade] = strata(x, y, 61, 0.035);
    RGB farWall = mix(hex(0xc8703c), hex(0xe89a5e), farLayer);
    farWall = scaled(farWall, 0.9 + 0.1 * farShade);
    farWall = mix(farWall, hex(0xf4b987), 0.2 + 0.3 * smoothstep(h * 0.1, h * 0.8, y));
    double farTexture = (fractalNoise(x * 0.04, y * 0.02, 3, 63) - 0.5) * 0.1;
    farWall = scaled(farWall, 1 + farTexture * (1 - calm * 0.7));
    // side cliffs with soft terraces
    auto profile = [&](double yy, uint32_t seed) {
      double t = yy / 52, k = std::floor(t), f = t - k;
      double a0 = hash01((int)k, 2, seed), a1 = hash01((int)k + 1, 2, seed);
      double terr = a0 + (a1 - a0) * smoothstep(0.75, 1.0, f);
      return 38 + 26 * fractalNoise(yy * 0.012, 0.3, 3, seed + 1) + 20 * terr + 5 * (fractalNoise(yy * 0.12, 1.7, 2, seed + 2) - 0.5) -
             12 * (yy / h);
    };
    // per-row values (paintPixels walks the picture row by row)
    static thread_local double rowY = -1e9, leftCliff = 0, rightCliff = 0, leftHaze = 0, rightHaze = 0;
    if (y != rowY) {
      rowY = y;
      leftCliff = profile(y, 67);
      // Another seed and a 23 px offset keep the right cliff from mirroring the left one.
      rightCliff = w - profile(y + 23, 71);
      leftHaze = 22 + 1.5 * profile(y * 0.8 + 140, 91);
      rightHaze = w - 22 - 1.5 * profile(y * 0.8 + 60, 93);
    }
    RGB col = farWall;
    // a paler, hazier second pair of cliffs further away
    {
      // Positive inside either cliff, since the larger of the two depths wins.
      double hazeDepth = std::max(leftHaze - x, x - rightHaze);
      // The coverage used below is already 0 at a depth of -0.5, so leaving pixels beyond -1.5 out
      // saves noise work without changing the picture.
      if (hazeDepth > -1.5) {
        auto [hazeLayer, hazeShade] = strata(x, y, 95, 0.03);
        RGB haze = mix(hex(0xb0582e), hex(0xd07a44), hazeLayer);
        haze = scaled(haze, hazeShade * (1 + (fractalNoise(x * 0.06, y * 0.04, 3, 97) - 0.5) * 0.15));
        haze = mix(haze, hex(0xffcf9a), (1 - smoothstep(0, 7, hazeDepth)) * 0.4);
        haze = mix(haze, hex(0xf0aa72), 0.45);
        col = mix(col, haze, clamp01(hazeDepth + 0.5));
      }
    }
    double leftDepth = leftCliff - x, rightDepth = x - rightCliff;
    double cliffDepth = std::max(leftDepth, rightDepth);  // > 0 inside a cliff
    if (cliffDepth > -1.5) {
      auto [cliffLayer, cliffShade] = strata(x, y, 75, 0.04);
      RGB cliff = mix(hex(0x8c4424), hex(0xc06a38), cliffLayer);
      cliff = mix(cliff, hex(0x6b3019), hash01((int)std::floor(y * 0.06), 9, 77) * 0.4);
      double tex = (fractalNoise(x * 0.09, y * 0.05, 4, 79) - 0.5) * 0.3 + grain(x, y, 9) * 0.06;
      cliff = scaled(cliff, cliffShade * (1 + tex));
      double lit = 1 - smoothstep(0, 10, cliffDepth);  // sunlit cliff rim
      cliff = mix(cliff, hex(0xffc68a), lit * 0.45);
      cliff = scaled(cliff, 1 - smoothstep(0, 45, cliffDepth) * 0.35);
      // A soft edge one pixel wide: a depth of -0.25 gives 0.25 coverage and 0.5 or more gives
      // full cover.
      double cov = clamp01(cliffDepth + 0.5);
      col = mix(farWall, cliff, cov);
    } else {
      // cliff shadow cast on the far wall
      double castShadow = std::exp(cliffDepth / 14.0);
      col = scaled(col, 1 - 0.3 * castShadow);
    }
    double r = std::hypot((x - w / 2) / w, (y - h * 0.4) / h);
    col = scaled(col, 1.1 - 0.7 * r * r);
    c[0] = col.r;
    c[1] = col.g;
    c[2] = col.b;
  }, 2);
  glow(cr, w / 2, h * 0.3, 230, hex(0xffe6b0), 0.2);
  cairo_pattern_t* vignette = cairo_pattern_create_linear(0, 0, 0, h);
  // Brown tint at the top and bottom only; the stops at 0.3 and 0.8 leave the band between them
  // clear.
  cairo_pattern_add_color_stop_rgba(vignette, 0, 0.25, 0.08, 0.02, 0.25);
  cairo_pattern_add_color_stop_rgba(vignette, 0.3, 0.25, 0.08, 0.02, 0);
  cairo_pattern_add_color_stop_rgba(vignette, 0.8, 0.25, 0.08, 0.02, 0);
  cairo_pattern_add_color_stop_rgba(vignette, 1, 0.25, 0.08, 0.02, 0.35);
  paintWith(cr, vignette);
}

// A tapering, branching root as a filled outline.
void drawRoot(cairo_t* cr, SeededRandom& rng, double x, double y, double ang, double len, double width, int depth) {
  const int steps = 16;
  std::vector<std::pair<double, double>> pts{{x, y}};
  std::vector<double> angs{ang};
  for (int i = 0; i < steps; ++i) {
    ang += rng.range(-0.22, 0.22);
    x += std::cos(ang) * len / steps;
    y += std::sin(ang) * len / steps;
    pts.push_back({x, y});
    angs.push_back(ang);
  }
  if (depth > 0) {
    for (int k = 0; k < 2; ++k) {
      // pts holds 17 points, so this picks an index from 3 to 13 and keeps forks away from both
      // ends. It needs more than six points, or the modulus breaks.
      size_t at = 3 + rng.nextBits() % (pts.size() - 6);
      double t = (double)at / pts.size();
      // The two branches leave on opposite sides. Their width shrinks with the fork position: at
      // index 3 a branch starts at about 62% of the parent's base width, at index 13 about 18%.
      drawRoot(cr, rng, pts[at].first, pts[at].second, angs[at] + (k ? 1 : -1) * rng.range(0.4, 0.9), len * 0.55,
               width * (1 - t) * 0.75, depth - 1);
    }
  }
  // Goes down one side of the centre line and back up the other, offset at right angles to the
  // heading. The half width tapers to 8% at the tip, and grow widens the whole shape evenly.
  auto outline = [&](double grow) {
    cairo_new_path(cr);
    for (size_t i = 0; i < pts.size(); ++i) {
      double t = (double)i / (pts.size() - 1);
      double hw = width * 0.5 * (1 - t * 0.92) + grow;
      cairo_line_to(cr, pts[i].first - std::sin(angs[i]) * hw, pts[i].second + std::cos(angs[i]) * hw);
    }
    // The index is unsigned, so it is tested before being decremented; a check for i >= 0 would
    // never end.
    for (size_t i = pts.size(); i-- > 0;) {
      double t = (double)i / (pts.size() - 1);
      double hw = width * 0.5 * (1 - t * 0.92) + grow;
      cairo_line_to(cr, pts[i].first + std::sin(angs[i]) * hw, pts[i].second - std::cos(angs[i]) * hw);
    }
    cairo_close_path(cr);
  };
  // The dark shape is 1 px wider on each side, and what remains visible around the second fill
  // becomes the root's outline.
  outline(1.0);
  setColour(cr, hex(0x2b160a), 0.9);
  cairo_fill(cr);
  outline(0);
  cairo_pattern_t* p = cairo_pattern_create_linear(pts.front().first, pts.front().second, pts.back().first,
                                                   pts.back().second);
  addStop(p, 0, hex(0xa8713f));
  addStop(p, 1, hex(0xc99660));
  fillWith(cr, p);
  // light line along the upper side
  cairo_new_path(cr);
  // Stops two points short of the tip, where the root is too thin for a highlight. The fixed
  // negative offsets push the line towards the upper left whatever the root's heading.
  for (size_t i = 0; i + 2 < pts.size(); ++i) {
    double t = (double)i / (pts.size() - 1);
    double hw = width * 0.25 * (1 - t * 0.92);
    cairo_line_to(cr, pts[i].first + std::sin(angs[i]) * hw * 0.3 - hw * 0.3,
                  pts[i].second - std::cos(angs[i]) * hw * 0.3 - hw * 0.5);
  }
  cairo_set_source_rgba(cr, 1, 0.92, 0.75, 0.35);
  cairo_set_line_width(cr, std::max(0.6, width * 0.15));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// Earth with roots, soil layers and pebbles.
void drawSoilBg(cairo_t* cr, double w, double h) {
  paintPixels(cr, w, h, [&](double x, double y, double* c) {
    double calm = calmMask(x, y, w, h);
    double warp = fractalNoise(x * 0.015, y * 0.01, 3, 81) * 30;
    // One full light and dark cycle takes 2 pi / 0.035, about 180 px, before the warp bends it.
    double layer = std::sin((y + warp) * 0.035) * 0.5 + 0.5;
    RGB base = mix(hex(0x5a3620), hex(0x7b4a2a), layer);
    base = mix(base, hex(0x3e2414), smoothstep(h * 0.5, h, y) * 0.4);
    double n = fractalNoise(x * 0.08, y * 0.08, 4, 83) - 0.5;
    double clump = fractalNoise(x * 0.025, y * 0.025, 3, 87);
    double tex = n * 0.14 + grain(x, y, 13) * 0.06 + (clump - 0.5) * 0.08;
    double detailK = 1 - calm * 0.7;
    RGB col = mix(base, hex(0x7d5332), calm * 0.3);
    double r = std::hypot((x - w / 2) / w, (y - h * 0.45) / h);
    col = scaled(col, 1.2 - 1.0 * r * r);
    c[0] = col.r + tex * detailK;
    // Green and blue take less of the texture than red, so the speckles stay brown instead of
    // grey.
    c[1] = col.g + tex * detailK * 0.85;
    c[2] = col.b + tex * detailK * 0.7;
  }, 2);
  // The fixed seed makes the scene repeatable. Pebbles and roots draw from this one sequence, so
  // altering the pebble loop also reshapes the roots.
  SeededRandom rng(901);
  // pebbles near the edges
  for (int i = 0; i < 46; ++i) {
    double x = rng.range(0, w), y = rng.range(60, h);
    double dx = (x - w / 2) / (w * 0.42), dy = (y - h * 0.56) / (h * 0.36);
    // Skips pebbles within about 0.95 radii of the calm centre, so fewer than 46 are drawn.
    if (dx * dx + dy * dy < 0.9) continue;
    double r = rng.range(3, 9);
    double ang = rng.range(0, kPi);
    RGB pc = mix(hex(0x7d6a58), hex(0xa89078), rng.next());
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, ang);
    // Applied after the rotation, so the squash follows the pebble's own turned axis.
    cairo_scale(cr, 1, rng.range(0.55, 0.8));
    cairo_arc(cr, 0.6, 1.2, r, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0.1, 0.05, 0.02, 0.45);
    cairo_fill(cr);
    cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
    cairo_pattern_t* p = cairo_pattern_create_radial(-r * 0.3, -r * 0.4, 0, 0, 0, r);
    addStop(p, 0, lighten(pc, 0.3));
    addStop(p, 1, darken(pc, 0.3));
    fillWith(cr, p);
    cairo_restore(cr);
  }
  // roots from the top and the sides
  struct RootStart {
    double x, y, ang, len, width;
  };
  // Positions are for a 320x480 picture and start 8 px outside it, hiding the blunt ends. Angles
  // are in radians with y pointing down: 1.57 is straight down, 0.3 heads right and slightly down,
  // 3.3 left and slightly up.
  const RootStart starts[] = {{22, -8, 1.75, 190, 14}, {100, -8, 1.5, 90, 8},   {215, -8, 1.65, 80, 8},
                              {300, -8, 1.35, 200, 14}, {-8, 215, 0.3, 100, 10}, {328, 275, 2.85, 110, 10},
                              {-8, 395, -0.15, 80, 8},  {328, 430, 3.3, 85, 8}};
  for (auto& s : starts) drawRoot(cr, rng, s.x, s.y, s.ang, s.len, s.width, 2);
  glow(cr, w / 2, h * 0.45, 240, hex(0xffd9a0), 0.12);
  cairo_pattern_t* vignette = cairo_pattern_create_radial(w / 2, h * 0.5, h * 0.3, w / 2, h * 0.5, h * 0.8);
  cairo_pattern_add_color_stop_rgba(vignette, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(vignette, 1, 0.05, 0.02, 0, 0.5);
  paintWith(cr, vignette);
}

// Dark volcanic rock with glowing cracks. The game shows it at a quarter of its
// brightness, so it is drawn bright.
void drawLavaBg(cairo_t* cr, double w, double h) {
  paintPixels(cr, w, h, [&](double x, double y, double* c) {
    double calm = calmMask(x, y, w, h);
    double n = fractalNoise(x * 0.015, y * 0.015, 5, 101);
    double f1, f2;
    worley(x * 0.02 + n * 0.9, y * 0.02 + n * 0.9, 103, f1, f2);
    double d = f2 - f1;
    // Cracks are widest at the edges, 0.08 against 0.05 in the calm middle, and the halo below
    // spreads five times as far.
    double crackW = 0.05 + 0.03 * (1 - calm);
    double core = 1 - smoothstep(0.0, crackW, d);
    double halo = 1 - smoothstep(0.0, crackW * 5, d);
    // Noise makes some cracks hotter than others, and the calm middle keeps only 40% of the heat.
    double heat = (0.45 + 0.55 * fractalNoise(x * 0.03, y * 0.03, 2, 107)) * (1 - calm * 0.6);
    RGB rock = mix(hex(0x7a4038), hex(0xa85d48), n);
    rock = mix(rock, hex(0x5a2c28), smoothstep(0.2, 0.6, f1) * 0.4);
    double tex = (fractalNoise(x * 0.1, y * 0.1, 3, 109) - 0.5) * 0.2 + grain(x, y, 17) * 0.05;
    RGB col = scaled(rock, 1 + tex);
    col = mix(col, hex(0xff6a1a), halo * heat * 0.55);
    // Has to follow the orange halo, so the yellow core stays on top of it.
    col = mix(col, hex(0xffe070), core * heat);
    // glow rising from the bottom
    col = mix(col, hex(0xff8a2a), smoothstep(h * 0.65, h, y) * 0.35);
    c[0] = col.r;
    c[1] = col.g;
    c[2] = col.b;
  }, 2);
}

// Icy blue cave: crystal shards along the sides, icicles above, calm bright middle.
void drawIceBg(cairo_t* cr, double w, double h) {
  paintPixels(cr, w, h, [&](double x, double y, double* c) {
    double calm = calmMask(x, y, w, h);
    double n = fractalNoise(x * 0.01, y * 0.01, 4, 121);
    RGB base = mix(hex(0x2a6fb0), hex(0x8fd0f5), smoothstep(0, h * 0.55, y) * 0.7 + n * 0.3);
    base = mix(base, hex(0x3c7fc0), smoothstep(h * 0.7, h, y) * 0.5);
    double f1, f2, id = 0;
    // The lower y frequency stretches the facets upright, about 50 px across to 77 px down.
    worley(x * 0.02 + n * 0.5, y * 0.013, 127, f1, f2, &id);
    double facet = id - 0.5;
    double detailK = 1 - calm * 0.85;
    double edge = 1 - smoothstep(0.0, 0.05, f2 - f1);
    // Each facet gets one random brightness, up to 8% lighter or darker at the edges of the
    // picture.
    RGB col = scaled(base, 1 + facet * 0.16 * detailK);
    col = mix(col, hex(0xe8f8ff), edge * 0.35 * detailK);
    col = mix(col, hex(0xb6e4fa), calm * 0.35);
    double frost = (fractalNoise(x * 0.12, y * 0.12, 3, 131) - 0.5) * 0.1 * detailK + grain(x, y, 19) * 0.03;
    c[0] = col.r + frost;
    c[1] = col.g + frost;
    c[2] = col.b + frost;
  }, 2);
  // crystal clusters in the lower corners and along the sides
  SeededRandom rng(777);
  struct Cluster {
    double x, y, ang, size;
  };
  // Laid out for 320x480, with the bases just outside the sides. Negative angles point upwards:
  // -0.75 rises to the right, -2.4 to the left.
  const Cluster clusters[] = {{-6, 470, -0.75, 1.25}, {326, 472, -2.4, 1.3}, {-8, 260, -0.2, 0.8},
                              {328, 300, -2.9, 0.85}, {-8, 120, 0.15, 0.6},  {328, 160, 3.0, 0.65}};
  for (auto& cluster : clusters)
    for (int i = 0; i < 5; ++i) {
      // Five shards fan out in steps of 0.32 rad around the cluster's angle, with a little jitter;
      // the middle one is a quarter longer.
      double ang = cluster.ang + (i - 2) * 0.32 + rng.range(-0.1, 0.1);
      double len = cluster.size * rng.range(38, 70) * (i == 2 ? 1.25 : 1);
      double wid = cluster.size * rng.range(12, 18);
      cairo_save(cr);
      cairo_translate(cr, cluster.x, cluster.y);
      cairo_rotate(cr, ang);
      RGB crystal = mix(hex(0x8fd4ff), hex(0xd4f2ff), rng.next());
      // prism along +x: light upper face, darker lower face, pointed tip
      cairo_move_to(cr, 0, -wid / 2);
      cairo_line_to(cr, len, -wid / 2);
      cairo_line_to(cr, len + wid * 0.7, 0);
      cairo_line_to(cr, 0, 0);
      cairo_close_path(cr);
      setColour(cr, lighten(crystal, 0.45), 0.92);
      cairo_fill(cr);
      cairo_move_to(cr, 0, 0);
      cairo_line_to(cr, len + wid * 0.7, 0);
      cairo_line_to(cr, len, wid / 2);
      cairo_line_to(cr, 0, wid / 2);
      cairo_close_path(cr);
      setColour(cr, darken(crystal, 0.18), 0.92);
      cairo_fill(cr);
      cairo_move_to(cr, 0, -wid * 0.32);
      cairo_line_to(cr, len * 0.9, -wid * 0.32);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
      cairo_set_line_width(cr, wid * 0.08);
      cairo_stroke(cr);
      // The outline is left open along the base, so no line is stroked across the end the shard
      // grows from.
      cairo_move_to(cr, 0, -wid / 2);
      cairo_line_to(cr, len, -wid / 2);
      cairo_line_to(cr, len + wid * 0.7, 0);
      cairo_line_to(cr, len, wid / 2);
      cairo_line_to(cr, 0, wid / 2);
      setColour(cr, hex(0x1d5a94), 0.75);
      cairo_set_line_width(cr, 1.2);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke(cr);
      cairo_restore(cr);
    }
  // icicles from the top
  for (int i = 0; i < 26; ++i) {
    // 26 icicles at 25 equal gaps reach from edge to edge, 12.8 px apart before the jitter.
    double x = i * (w / 25) + rng.range(-4, 4);
    // Length is scaled by 0.6 at the centre and about 1.0 at the sides, which forms an arch over
    // the play area.
    double len = rng.range(18, 55) * (0.6 + 0.4 * std::fabs(x - w / 2) / (w / 2));
    double wd = rng.range(6, 11);
    cairo_move_to(cr, x - wd / 2, 0);
    cairo_curve_to(cr, x - wd * 0.3, len * 0.5, x - 0.5, len * 0.8, x, len);
    cairo_curve_to(cr, x + 0.5, len * 0.8, x + wd * 0.3, len * 0.5, x + wd / 2, 0);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(x - wd / 2, 0, x + wd / 2, 0);
    addStop(p, 0, hex(0xffffff), 0.9);
    addStop(p, 0.5, hex(0xc8ecff), 0.85);
    addStop(p, 1, hex(0x6fb4e6), 0.85);
    fillWith(cr, p);
  }
  glow(cr, w / 2, h * 0.45, 250, hex(0xf0fbff), 0.22);
  cairo_pattern_t* vignette = cairo_pattern_create_radial(w / 2, h * 0.5, h * 0.3, w / 2, h * 0.5, h * 0.8);
  cairo_pattern_add_color_stop_rgba(vignette, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(vignette, 1, 0.0, 0.05, 0.2, 0.4);
  paintWith(cr, vignette);
}

// Night snow field under an aurora.
void drawIce2Bg(cairo_t* cr, double w, double h) {
  double horizon = h * 0.74;
  paintPixels(cr, w, h, [&](double x, double y, double* c) {
    RGB sky = mix(hex(0x0c1a48), hex(0x2b5a9c), smoothstep(0, horizon, y));
    sky = mix(sky, hex(0x5a86c0), smoothstep(horizon * 0.75, horizon, y) * 0.6);
    // aurora curtains: wavy band with vertical rays
    double wave = 95 + 35 * std::sin(x * 0.018 + 0.6) + 14 * std::sin(x * 0.047 + 2.0);
    double dist = y - wave;
    double curtain = std::exp(-dist * dist / (2 * 26.0 * 26.0)) * (dist < 0 ? 1 : 1.0);
    // Fades over 60 px below the crest but only 14 px above it, giving a sharp upper rim and a
    // long trailing glow.
    double below = dist > 0 ? std::exp(-dist / 60.0) : std::exp(dist / 14.0);
    // The noise changes 20 times faster across than down, which stretches it into upright rays.
    double rays = 0.55 + 0.45 * fractalNoise(x * 0.08, y * 0.004, 3, 141);
    double a = (curtain * 0.55 + below * 0.5) * rays;
    RGB aur = mix(hex(0x4dffb0), hex(0x37d6e8), smoothstep(-20, 60, dist));
    aur = mix(aur, hex(0xc060ff), smoothstep(-10, -40, dist) * 0.7);
    double wave2 = 170 + 25 * std::sin(x * 0.025 + 3.1);
    double d2 = y - wave2;
    double a2 = std::exp(-d2 * d2 / (2 * 18.0 * 18.0)) * 0.35 * (0.5 + 0.5 * fractalNoise(x * 0.1, 3, 2, 143));
    RGB col = mix(sky, aur, clamp01(a * 0.75));
    col = mix(col, hex(0x6affc8), clamp01(a2));
    // stars
    double sx = x * 0.5, sy = y * 0.5;
    // Cells of 2x2 px, each holding at most one star. The hash decides whether there is one and
    // how bright it is.
    int cx = (int)std::floor(sx), cy = (int)std::floor(sy);
    double hv = hash01(cx, cy, 147);
    if (hv > 0.975 && y < horizon) {
      double px = cx + hash01(cx, cy, 149), py = cy + hash01(cx, cy, 151);
      double d = std::hypot(sx - px, sy - py);
      double br = (hv - 0.975) / 0.025;
      // Brighter stars are also larger: hv = 0.99 gives br = 0.6, a radius of 0.36 cells (0.72 px)
      // and a peak of 0.8.
      double st = clamp01(1 - d / (0.18 + 0.3 * br)) * (0.5 + 0.5 * br);
      // The aurora's strength dims the stars behind it.
      col = mix(col, hex(0xffffff), st * (1 - a * 0.6));
    }
    double g = grain(x, y, 23) * 0.02;
    c[0] = col.r + g;
    c[1] = col.g + g;
    c[2] = col.b + g;
  }, 2);
  // distant snowy ridge
  auto ridge = [&](double base, double amp, uint32_t seed, RGB top, RGB bottom, double pines) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h);
    for (double x = 0; x <= w + 0.1; x += 2) {
      double y = base - amp * fractalNoise(x * 0.012, 0.5, 3, seed);
      cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, base - amp, 0, h);
    addStop(p, 0, top);
    addStop(p, 1, bottom);
    fillWith(cr, p);
    // Each ridge has its own generator, so changing one leaves the trees on the others alone.
    SeededRandom r(seed);
    for (int i = 0; i < pines; ++i) {
      double x = r.range(0, w);
      // Keeps trees 70 px clear of the centre line, so pines is an upper limit, not the number
      // drawn.
      if (std::fabs(x - w / 2) < 70) continue;
      // Must match the contour formula above or the trees would float or sink. The extra 2 px
      // plants them in the snow.
      double y = base - amp * fractalNoise(x * 0.012, 0.5, 3, seed) + 2;
      double ph = r.range(10, 20);
      cairo_move_to(cr, x, y - ph);
      cairo_line_to(cr, x + ph * 0.32, y);
      cairo_line_to(cr, x - ph * 0.32, y);
      cairo_close_path(cr);
      setColour(cr, darken(top, 0.45), 0.9);
      cairo_fill(cr);
    }
  };
  // Far to near: each ridge sits lower and paler and covers the foot of the one before.
  ridge(horizon + 10, 40, 161, hex(0x8fb3dc), hex(0x6d92c4), 14);
  ridge(horizon + 50, 30, 163, hex(0xc8def5), hex(0x9ebfe3), 8);
  ridge(h - 28, 22, 167, hex(0xeaf4ff), hex(0xc4daf2), 0);
  // moonlit sparkles in the snow
  SeededRandom sparkles(171);
  for (int i = 0; i < 28; ++i) {
    double x = sparkles.range(0, w), y = sparkles.range(horizon + 40, h - 4);
    twinkle(cr, x, y, sparkles.range(1.5, 3.2), hex(0xe6f6ff), sparkles.range(0.4, 0.9));
  }
}

}  // namespace

// The stage painters already have the callback's signature, so they are passed directly without a
// lambda.
ART_GENERATOR(scenery_bg_rock) {
  art::image("images/ZORP/backgrounds/rock_bg_320x480.jpg", 320, 480, drawRockBg);
}
ART_GENERATOR(scenery_bg_brown_rock) {
  art::image("images/ZORP/backgrounds/brown_rock_bg_320x480.jpg", 320, 480, drawBrownRockBg);
}
ART_GENERATOR(scenery_bg_soil) { art::image("images/ZORP/backgrounds/soil_bg_320x480.jpg", 320, 480, drawSoilBg); }
ART_GENERATOR(scenery_bg_lava) { art::image("images/ZORP/backgrounds/lava_bg_320x480.jpg", 320, 480, drawLavaBg); }
ART_GENERATOR(scenery_bg_ice) { art::image("images/ZORP/backgrounds/ice_bg_320x480.jpg", 320, 480, drawIceBg); }
ART_GENERATOR(scenery_bg_ice2) { art::image("images/ZORP/backgrounds/ice2_bg_320x480.jpg", 320, 480, drawIce2Bg); }
