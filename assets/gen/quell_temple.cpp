// The QUELL skin's lava temple of stage 1: the hall with its lava-lit archway, the two
// torches, the flame sprite sheet, the front ledge and the warm light filter laid over
// everything. The game loads them by their full names under backgrounds/QUELL/.
#include <cmath>

#include "art.h"
#include "drawing/colour.h"
#include "drawing/noise.h"
#include "drawing/pixels.h"
#include "drawing/shapes.h"

using namespace drawing;

namespace {

const std::string kDir = "backgrounds/QUELL/";

// The archway in the back wall: its opening and the ring of stones around it.
constexpr double kArchX = 160, kArchHalfW = 66, kArchSpring = 215, kArchRise = 78, kArchFloor = 392;
constexpr double kArchRing = 15;
constexpr double kHorizon = 345;  // the far lava lake's shore, seen through the arch
constexpr double kFloorTop = 392;

// > 0 inside the opening, by how far (in units) from its edge.
double archInside(double x, double y) {
  double dx = std::abs(x - kArchX);
  if (y >= kArchSpring) return std::min(kArchHalfW - dx, kArchFloor - y);
  double ex = dx / kArchHalfW, ey = (kArchSpring - y) / kArchRise;
  double r = std::sqrt(ex * ex + ey * ey);
  return (1 - r) * kArchHalfW;
}

RGB lavaColour(double heat) {
  RGB c = mix(hex(0x5a0d04), hex(0xe2380c), smoothstep(0.0, 0.45, heat));
  c = mix(c, hex(0xff9a1e), smoothstep(0.4, 0.8, heat));
  return mix(c, hex(0xfff0a0), smoothstep(0.8, 1.0, heat));
}

// What shows through the arch: a smoky red cavern over a lake of lava.
RGB farCavern(double x, double y) {
  if (y < kHorizon) {
    double haze = smoothstep(kArchSpring - kArchRise, kHorizon, y);
    double smoke = fractalNoise(x * 0.03, y * 0.05, 4, 911);
    RGB c = mix(hex(0x2a0805), hex(0xc2361a), haze * haze);
    c = mix(c, hex(0xff7a2a), smoothstep(kHorizon - 40, kHorizon, y) * 0.8);
    // far rock pillars, dark against the glow
    double pillar = std::sin((x - kArchX) * 0.11 + 1.3) * 0.5 + 0.5;
    double top = kHorizon - 30 - 40 * fractalNoise(x * 0.05, 0.5, 2, 913);
    if (y > top) c = mix(c, hex(0x250604), (0.55 + 0.3 * pillar) * smoothstep(top, top + 6, y));
    return scaled(c, 0.85 + 0.3 * smoke);
  }
  // the lake, seen flat: streaks of flow drawn out sideways, dark crust drifting on it
  double depth = (y - kHorizon) / (kArchFloor - kHorizon);
  double persp = 0.25 + 0.75 * depth;
  double flow = fractalNoise(x * 0.025 / persp, (y - kHorizon) * 0.22 / persp, 4, 917);
  double f1, f2;
  worley(x * 0.035 / persp, (y - kHorizon) * 0.12 / persp, 919, f1, f2);
  double crust = smoothstep(0.12, 0.3, f2 - f1) * smoothstep(0.4, 0.7, fractalNoise(x * 0.02, y * 0.05, 2, 921));
  double heat = 0.92 - crust * 0.6 + (flow - 0.5) * 0.45 - depth * 0.1;
  RGB c = lavaColour(clamp01(heat));
  // the far shore burns brightest
  return mix(c, hex(0xffe890), (1 - smoothstep(0, 7, y - kHorizon)) * 0.7);
}

// Big blocks of dark stone, lit red from below and from the arch.
RGB backWall(double x, double y) {
  const double rowH = 34, brickW = 62;
  int row = (int)std::floor(y / rowH);
  double off = (row & 1) ? brickW / 2 : 0;
  int col = (int)std::floor((x + off) / brickW);
  double bx = x + off - col * brickW, by = y - row * rowH;
  double mortar = std::min({bx, brickW - bx, by, rowH - by});
  double id = hash01(col, row, 931);
  double n = fractalNoise(x * 0.04, y * 0.04, 4, 933);
  RGB stone = mix(hex(0x2e1713), hex(0x52291f), id * 0.6 + n * 0.4);
  stone = scaled(stone, 1 + (fractalNoise(x * 0.2, y * 0.2, 3, 935) - 0.5) * 0.35 + grain(x, y, 937) * 0.07);
  // chipped corners and hairline cracks
  double f1, f2;
  worley(x * 0.09, y * 0.09, 939, f1, f2);
  stone = mix(stone, hex(0x140705), (1 - smoothstep(0.0, 0.03, f2 - f1)) * (id > 0.6 ? 0.45 : 0.0));
  double chip = std::min(std::hypot(bx, by), std::hypot(brickW - bx, rowH - by));
  stone = scaled(stone, 0.75 + 0.25 * smoothstep(2, 6, chip));
  // soot above the torches
  for (double tx : {40.0, 280.0})
    stone = scaled(stone, 1 - 0.45 * std::exp(-(std::pow((x - tx) / 22, 2) + std::pow((y - 190) / 70, 2))));
  // bevel: the top edge of a block catches the light from below less than its bottom
  double lit = smoothstep(rowH - 5, rowH - 1, by) * 0.35 - smoothstep(4, 1, by) * 0.25;
  stone = scaled(stone, 1 + lit);
  stone = mix(stone, hex(0x160806), 1 - smoothstep(0.8, 2.2, mortar));
  // warm light: from the lava below and from the arch
  double fromFloor = smoothstep(150, kFloorTop, y);
  double dx = (x - kArchX) / 120, dy = (y - 300) / 170;
  double fromArch = std::exp(-(dx * dx + dy * dy) * 1.6);
  stone = mix(stone, scaled(stone, 2.4), fromArch * 0.5);
  stone = mix(stone, hex(0xb2401a), fromFloor * 0.3 + fromArch * 0.15);
  // darker towards the roof, out of the light
  return scaled(stone, 0.55 + 0.45 * smoothstep(40, 260, y));
}

// The carved frieze across the wall: a band of sun discs and steps.
double friezeRelief(double x, double y) {
  const double top = 104, bottom = 132;
  if (y < top || y > bottom) return 0;
  double cell = std::fmod(x + 400, 40) - 20, cy = y - (top + bottom) / 2;
  double disc = std::hypot(cell, cy);
  double ring = 1 - smoothstep(0.5, 1.5, std::abs(disc - 8));
  double dot = 1 - smoothstep(2, 3, disc);
  double steps = (std::abs(cell) > 13 && std::abs(cy) < 20 - std::abs(cell)) ? 1 : 0;
  double edge = 1 - smoothstep(0.5, 1.5, std::min(y - top, bottom - y));
  return std::max({ring, dot, steps * 0.7, edge});
}

// Flagstones going back towards the arch; lava seeps through the joints.
RGB floorStones(double x, double y) {
  double depth = (y - kFloorTop) / (480 - kFloorTop);  // 0 far, 1 near
  double persp = 0.35 + 0.65 * depth;
  double u = (x - kArchX) / persp, v = std::log(1 + depth * 6) * 3.2;
  double f1, f2, id = 0;
  worley(u * 0.028, v, 941, f1, f2, &id);
  double joint = f2 - f1;
  double n = fractalNoise(u * 0.05, v * 2, 3, 943);
  RGB stone = mix(hex(0x3b221c), hex(0x6a3c2c), id * 0.5 + n * 0.5);
  stone = scaled(stone, 0.65 + 0.5 * depth + grain(x, y, 945) * 0.06);
  double seam = 1 - smoothstep(0.0, 0.06, joint);
  double halo = 1 - smoothstep(0.0, 0.22, joint);
  double heat = 0.5 + 0.5 * fractalNoise(u * 0.02, v, 2, 947);
  stone = mix(stone, hex(0xff5a18), halo * heat * 0.4);
  stone = mix(stone, hex(0xffc050), seam * heat);
  // the arch's glow spills onto the floor in front of it
  double spill = std::exp(-std::pow((x - kArchX) / 90, 2)) * (1 - depth);
  return mix(stone, hex(0xff8a3a), spill * 0.35);
}

void drawTemple(cairo_t* cr, double w, double h) {
  paintPixels(cr, w, h, [&](double x, double y, double* c) {
    RGB col;
    double inside = archInside(x, y);
    if (y >= kFloorTop) {
      col = floorStones(x, y);
    } else if (inside > 0) {
      col = farCavern(x, y);
      // soft shade just inside the opening's edge
      col = scaled(col, 0.55 + 0.45 * smoothstep(0, 8, inside));
    } else {
      col = backWall(x, y);
      double ring = -inside;
      if (ring < kArchRing && y < kArchFloor) {
        // the arch's ring of wedge stones, paler and lit from the opening
        double ang = std::atan2(std::max(kArchSpring - y, 0.0), x - kArchX);
        double wedge = std::fmod(ang / kPi * 13 + 20, 1.0);
        double joint = y < kArchSpring ? std::min(wedge, 1 - wedge) * 30 : 9;
        RGB stone = mix(hex(0x55301f), hex(0x784430), hash01((int)(ang * 13 / kPi), 1, 951));
        stone = scaled(stone, 1 + (fractalNoise(x * 0.15, y * 0.15, 3, 953) - 0.5) * 0.45 + grain(x, y, 955) * 0.08);
        stone = mix(stone, hex(0xff8a3a), (1 - smoothstep(0, 7, ring)) * 0.55);
        stone = mix(stone, hex(0x1a0806), (1 - smoothstep(0.6, 1.6, joint)) * 0.8);
        stone = mix(stone, hex(0x1a0806), smoothstep(kArchRing - 2, kArchRing, ring) * 0.7);
        col = stone;
      } else {
        double relief = friezeRelief(x, y);
        if (relief > 0) col = mix(col, scaled(col, 1.7), relief * 0.8);
      }
    }
    // side pillars, round and dark
    for (double px : {14.0, w - 14}) {
      double d = std::abs(x - px) / 16;
      if (d < 1 && y < kFloorTop + 6) {
        double shade = std::sqrt(1 - d * d);
        double flute = 0.85 + 0.15 * std::cos((x - px) * 0.9);
        RGB p = mix(hex(0x24110c), hex(0x6a3a28), shade * flute * (0.6 + 0.4 * fractalNoise(x * 0.2, y * 0.03, 3, 957)));
        p = mix(p, hex(0xc05020), smoothstep(200, kFloorTop, y) * 0.35 * shade);
        double band = std::fmod(y + 1000, 120);
        if (band < 7) p = mix(p, hex(0x9a6a3a), shade * (1 - std::abs(band - 3.5) / 3.5) * 0.8);
        col = mix(col, p, clamp01((1 - d) * 16));
      }
    }
    c[0] = col.r;
    c[1] = col.g;
    c[2] = col.b;
  }, 2);
  // heat shimmer above the far lake
  glow(cr, kArchX, kHorizon, 70, hex(0xffb060), 0.35);
  // embers drifting up the arch
  SeededRandom rng(961);
  for (int i = 0; i < 26; ++i) {
    double ex = kArchX + rng.range(-kArchHalfW + 6, kArchHalfW - 6), ey = rng.range(180, kHorizon);
    double r = rng.range(0.6, 1.4);
    glow(cr, ex, ey, r * 4, hex(0xff9a30), 0.5);
    cairo_arc(cr, ex, ey, r * 0.6, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 0.9, 0.6, 0.9);
    cairo_fill(cr);
  }
  // the floor's edge under the back wall
  cairo_pattern_t* sill = cairo_pattern_create_linear(0, kFloorTop - 3, 0, kFloorTop + 8);
  cairo_pattern_add_color_stop_rgba(sill, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(sill, 0.3, 0.05, 0.01, 0, 0.7);
  cairo_pattern_add_color_stop_rgba(sill, 1, 0, 0, 0, 0);
  cairo_rectangle(cr, 0, kFloorTop - 3, w, 11);
  fillWith(cr, sill);
}

// A flame standing on (cx, bottom) in a 40 x 85 cell; frame k licks differently.
void flameFrame(double x, double y, int k, double* c) {
  const double cx = 20, base = 84, height = 80;
  double v = (base - y) / height;  // 0 at the base, 1 at the tip
  if (v < -0.06 || v > 1.05) {
    c[3] = 0;
    return;
  }
  double phase = k * 1.57;
  double sway = std::sin(v * 5.2 + phase) * 3.2 * v * v + std::sin(v * 11 + phase * 1.7) * 1.1 * v;
  double body = 13.5 * std::pow(std::max(0.0, 1 - v), 0.55) * (1 + 0.35 * std::exp(-std::pow((v - 0.12) / 0.12, 2)));
  double lick = (fractalNoise(x * 0.18, y * 0.09 + k * 3.1, 3, 971 + k) - 0.5) * 9 * v;
  double d = std::abs(x - cx - sway - lick * 0.5) / std::max(body + lick, 0.5);
  double heat = clamp01(1 - d) * (1 - smoothstep(0.75, 1.05, v));
  heat *= smoothstep(-0.06, 0.05, v);
  // a tongue that breaks away near the tip in some frames
  double tongueY = 0.82 + 0.05 * std::sin(phase);
  double td = std::hypot((x - cx - sway * 1.4) / 3.2, (v - tongueY) * 85 / 7);
  heat = std::max(heat, clamp01(1 - td) * 0.7 * (k % 2 ? 1 : 0.4));
  RGB col = mix(hex(0xc21e04), hex(0xff7a10), smoothstep(0.1, 0.45, heat));
  col = mix(col, hex(0xffd64a), smoothstep(0.45, 0.75, heat));
  col = mix(col, hex(0xfffbe0), smoothstep(0.78, 0.95, heat) * (1 - v));
  c[0] = col.r;
  c[1] = col.g;
  c[2] = col.b;
  c[3] = smoothstep(0.02, 0.3, heat);
}

// A brazier on a column: the bowl at the top (the flame sits 2 units into it), a banded
// shaft and a stepped foot.
void drawTorch(cairo_t* cr, double w, double h) {
  const double cx = w / 2;
  auto metal = [&](double x0, double x1, double y0, double y1, RGB c) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
    addStop(p, 0, darken(c, 0.6));
    addStop(p, 0.3, lighten(c, 0.25));
    addStop(p, 0.55, c);
    addStop(p, 1, darken(c, 0.75));
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    fillWith(cr, p);
  };
  // foot
  metal(cx - 20, cx + 20, h - 10, h, hex(0x5a3a2a));
  metal(cx - 15, cx + 15, h - 19, h - 10, hex(0x66432f));
  // shaft, warmed near the top by the flame, with a carved groove and bronze rings
  metal(cx - 7, cx + 7, 24, h - 19, hex(0x54382a));
  cairo_pattern_t* warm = cairo_pattern_create_linear(0, 20, 0, 90);
  cairo_pattern_add_color_stop_rgba(warm, 0, 1, 0.55, 0.15, 0.5);
  cairo_pattern_add_color_stop_rgba(warm, 1, 1, 0.55, 0.15, 0);
  cairo_rectangle(cr, cx - 7, 20, 14, 70);
  fillWith(cr, warm);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_rectangle(cr, cx - 1, 52, 2, 86);
  cairo_fill(cr);
  for (double ry : {46.0, 92.0, 138.0, h - 26}) metal(cx - 9.5, cx + 9.5, ry, ry + 6, hex(0xb07a38));
  // bowl
  cairo_new_path(cr);
  cairo_move_to(cr, 1, 3);
  cairo_curve_to(cr, 3, 16, 10, 22, cx - 6, 25);
  cairo_line_to(cr, cx + 6, 25);
  cairo_curve_to(cr, w - 10, 22, w - 3, 16, w - 1, 3);
  cairo_close_path(cr);
  cairo_pattern_t* bowl = cairo_pattern_create_linear(0, 0, w, 0);
  addStop(bowl, 0, hex(0x3a2416));
  addStop(bowl, 0.3, hex(0xc88a44));
  addStop(bowl, 0.6, hex(0x8a5a2c));
  addStop(bowl, 1, hex(0x2a180e));
  fillWith(cr, bowl, true);
  setColour(cr, hex(0x24140a));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // embers glowing in the bowl's mouth
  ellipsePath(cr, cx, 3, w / 2 - 1, (w / 2 - 1) * 0.28);
  cairo_pattern_t* embers = cairo_pattern_create_linear(0, 0, 0, 7);
  addStop(embers, 0, hex(0xffe27a));
  addStop(embers, 1, hex(0xd8400e));
  fillWith(cr, embers);
  // the rim
  cairo_move_to(cr, 1, 3);
  cairo_line_to(cr, w - 1, 3);
  setColour(cr, hex(0xe0a860));
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
}

// The ledge in front of the floor: dark stone with a glowing seam.
void drawFront(cairo_t* cr, double w, double h) {
  paintPixels(cr, w, h, [&](double x, double y, double* c) {
    double n = fractalNoise(x * 0.08, y * 0.3, 3, 981);
    double block = std::fmod(x + 1000, 47);
    RGB col = mix(hex(0x26120c), hex(0x4a281c), n);
    col = mix(col, hex(0x0e0604), 1 - smoothstep(0.5, 1.5, std::min(block, 47 - block)));
    col = mix(col, hex(0xff9a4a), (1 - smoothstep(0, 2.5, y)) * 0.7);  // lit top edge
    double seam = std::abs(y - 8 - 1.5 * std::sin(x * 0.07));
    col = mix(col, hex(0xffa040), (1 - smoothstep(0, 1.2, seam)) * (0.5 + 0.5 * n));
    c[0] = col.r;
    c[1] = col.g;
    c[2] = col.b;
    c[3] = 1;
  });
}

// Warm light over the whole hall: deep red at the edges, a glow where the torches burn
// and from the lava below, nearly clear where the jewels fall.
void drawFilter(cairo_t* cr, double w, double h) {
  paintPixels(cr, w, h, [&](double x, double y, double* c) {
    double dx = (x - w / 2) / (w / 2), dy = (y - h * 0.55) / (h * 0.55);
    double edge = smoothstep(0.55, 1.35, std::sqrt(dx * dx * 0.8 + dy * dy));
    double torch = 0;
    for (double tx : {40.0, w - 40}) torch += std::exp(-(std::pow((x - tx) / 55, 2) + std::pow((y - 235) / 75, 2)));
    double bottom = smoothstep(h * 0.7, h, y);
    double warmA = clamp01(torch * 0.45 + bottom * 0.35 + 0.06);
    RGB warmC = mix(hex(0xff8a2a), hex(0xffc060), torch);
    double darkA = edge * 0.75;
    double a = darkA + warmA * (1 - darkA);
    RGB col = mix(warmC, hex(0x2a0402), darkA / std::max(a, 1e-6));
    c[0] = col.r;
    c[1] = col.g;
    c[2] = col.b;
    c[3] = a;
  }, 2);
}

}  // namespace

ART_GENERATOR(quell_temple) { art::image(kDir + "lava_temple_320x480.jpg", 320, 480, drawTemple); }

ART_GENERATOR(quell_torch) { art::image(kDir + "torch_44x205.png", 44, 205, drawTorch); }

ART_GENERATOR(quell_flames) {
  // Four 40 x 85 frames in a row.
  art::image(kDir + "fire2_sprites_40x85.png", 160, 85, [](cairo_t* cr, double w, double h) {
    paintPixels(cr, w, h, [](double x, double y, double* c) {
      int k = std::min(3, (int)(x / 40));
      flameFrame(x - 40 * k, y, k, c);
    });
  });
}

ART_GENERATOR(quell_front) { art::image(kDir + "lava_temple_front_320x14.png", 320, 14, drawFront); }

ART_GENERATOR(quell_filter) { art::image(kDir + "lava_temple_filter_320x480.png", 320, 480, drawFilter); }
