// The BRIX skin's stage paintings and the pieces that move over them: a stormy
// graveyard, a haunted house under the moon, a forest in the rain, a sewer with its
// tentacle and dangling arm, a dead fairground and a burning city with its zombies. The
// game shows the paintings dimmed behind the play area, so they are painted bright and
// bold. Loaded by their full names under backgrounds/BRIX/.
#include <cmath>
#include <functional>
#include <string>

#include "art.h"
#include "drawing/colour.h"
#include "drawing/noise.h"
#include "drawing/pixels.h"
#include "drawing/shapes.h"

using namespace drawing;

namespace {

const std::string kDir = "backgrounds/BRIX/";

// ---------------------------------------------------------------- shared scenery

struct SkyLook {
  RGB top, horizon, cloudLit, cloudDark;
  double horizonY;
  double cloudiness;  // 0 clear .. 1 overcast
  double lightX, lightY, lightR;  // what lights the clouds from behind (moon, glow)
  uint32_t seed;
};

// A night sky with banks of cloud lit from one point; soft enough to be worked out at
// the plain file's size and smoothly enlarged.
void paintSky(cairo_t* cr, double w, double h, const SkyLook& s) {
  paintPixels(cr, w, h, [&](double x, double y, double* c) {
    double t = clamp01(y / s.horizonY);
    RGB col = mix(s.top, s.horizon, std::pow(t, 1.4));
    double n = fractalNoise(x * 0.0035, y * 0.009, 5, s.seed);
    double above = fractalNoise(x * 0.0035, (y - 10) * 0.009, 5, s.seed);
    double cloud = smoothstep(1.02 - s.cloudiness, 1.2 - s.cloudiness, n);
    double light = std::exp(-(std::pow(x - s.lightX, 2) + std::pow(y - s.lightY, 2)) / (2 * s.lightR * s.lightR));
    double rim = clamp01((n - above) * 18);  // the lower edges of a cloud bank face the light
    RGB cloudCol = mix(s.cloudDark, s.cloudLit, clamp01(light * 1.3 + rim * 0.35));
    col = mix(col, cloudCol, cloud);
    col = mix(col, s.cloudLit, light * 0.35 * (1 - cloud));
    c[0] = col.r;
    c[1] = col.g;
    c[2] = col.b;
  }, 1);
}

void moon(cairo_t* cr, double x, double y, double r, RGB col) {
  glow(cr, x, y, r * 4, col, 0.45);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_pattern_t* p = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, r * 0.1, x, y, r);
  addStop(p, 0, lighten(col, 0.5));
  addStop(p, 1, col);
  fillWith(cr, p);
  SeededRandom rng(5);
  for (int i = 0; i < 7; ++i) {
    double a = rng.range(0, 2 * kPi), d = rng.range(0, r * 0.7), cr2 = rng.range(r * 0.06, r * 0.16);
    cairo_arc(cr, x + std::cos(a) * d, y + std::sin(a) * d, cr2, 0, 2 * kPi);
    setColour(cr, darken(col, 0.2), 0.5);
    cairo_fill(cr);
  }
}

// A ridge from the left edge to the right, filled down to the bottom.
void ridge(cairo_t* cr, double w, double h, double baseY, double amp, double freq, uint32_t seed, RGB col) {
  cairo_new_path(cr);
  cairo_move_to(cr, 0, h);
  for (double x = 0; x <= w; x += 4)
    cairo_line_to(cr, x, baseY - amp * (fractalNoise(x * freq, 0.5, 3, seed) - 0.5) * 2);
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  setColour(cr, col);
  cairo_fill(cr);
}

// A bare tree growing up from (x, y): branches fork and thin out.
void deadTree(cairo_t* cr, double x, double y, double angle, double len, double width, int depth, SeededRandom& rng) {
  double x2 = x + std::cos(angle) * len, y2 = y + std::sin(angle) * len;
  double bend = rng.range(-0.25, 0.25);
  cairo_move_to(cr, x, y);
  cairo_curve_to(cr, x + std::cos(angle + bend) * len * 0.5, y + std::sin(angle + bend) * len * 0.5, x2, y2, x2, y2);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  if (depth == 0) return;
  int forks = depth > 3 ? 2 : (rng.next() < 0.5 ? 2 : 3);
  for (int i = 0; i < forks; ++i) {
    double a = angle + rng.range(-0.75, 0.75) + (i - (forks - 1) / 2.0) * 0.35;
    deadTree(cr, x2, y2, a, len * rng.range(0.55, 0.8), width * 0.62, depth - 1, rng);
  }
}

void treeSilhouette(cairo_t* cr, double x, double y, double height, RGB col, uint64_t seed) {
  SeededRandom rng(seed);
  setColour(cr, col);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  deadTree(cr, x, y, -kPi / 2 + rng.range(-0.12, 0.12), height * 0.38, height * 0.07, 6, rng);
}

// A headstone or a cross standing on baseY, a little askew, its edge caught by the light
// on one side.
void headstone(cairo_t* cr, double x, double baseY, double w, double h, int kind, double tilt, RGB col, RGB rim,
               double rimSide) {
  cairo_save(cr);
  cairo_translate(cr, x, baseY);
  cairo_rotate(cr, tilt);
  cairo_new_path(cr);
  if (kind == 0) {
    cairo_move_to(cr, -w / 2, 0);
    cairo_line_to(cr, -w / 2, -h + w / 2);
    cairo_arc(cr, 0, -h + w / 2, w / 2, kPi, 2 * kPi);
    cairo_line_to(cr, w / 2, 0);
  } else if (kind == 1) {
    double b = w * 0.28;
    cairo_rectangle(cr, -b / 2, -h, b, h);
    cairo_rectangle(cr, -w / 2, -h * 0.78, w, b);
  } else {
    cairo_move_to(cr, -w / 2, 0);
    cairo_line_to(cr, -w / 2, -h * 0.8);
    cairo_line_to(cr, 0, -h);
    cairo_line_to(cr, w / 2, -h * 0.8);
    cairo_line_to(cr, w / 2, 0);
  }
  cairo_close_path(cr);
  cairo_path_t* shape = cairo_copy_path(cr);
  setColour(cr, col);
  cairo_fill(cr);
  // moonlit rim
  cairo_save(cr);
  cairo_append_path(cr, shape);
  cairo_clip(cr);
  cairo_translate(cr, -rimSide * 4, 4);
  cairo_append_path(cr, shape);
  cairo_rectangle(cr, -w * 2, -h * 2, w * 4, h * 4);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  setColour(cr, rim, 0.8);
  cairo_fill(cr);
  cairo_restore(cr);
  if (kind == 0 && h > 60) {  // a carved line or two
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_set_line_width(cr, 3);
    for (double k : {0.45, 0.6}) {
      cairo_move_to(cr, -w * 0.25, -h * k);
      cairo_line_to(cr, w * 0.25, -h * k);
    }
    cairo_stroke(cr);
  }
  cairo_path_destroy(shape);
  cairo_restore(cr);
}

// A building from x0 to x1 down to bottom, under a pointed roof from its eaves up to a
// peak in the middle, reaching out past the walls by overhang.
void gabled(cairo_t* cr, double x0, double x1, double eaves, double peak, double bottom, double overhang) {
  cairo_rectangle(cr, x0, eaves, x1 - x0, bottom - eaves);
  cairo_fill(cr);
  polygonPath(cr, {{x0 - overhang, eaves + 5}, {(x0 + x1) / 2, peak}, {x1 + overhang, eaves + 5}});
  cairo_fill(cr);
}

void bat(cairo_t* cr, double x, double y, double s, RGB col) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, s, s);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, -2);
  cairo_curve_to(cr, 4, -8, 10, -9, 16, -6);
  cairo_curve_to(cr, 12, -3, 12, 0, 13, 3);
  cairo_curve_to(cr, 9, 0, 6, 1, 4, 4);
  cairo_line_to(cr, 0, 2);
  cairo_line_to(cr, -4, 4);
  cairo_curve_to(cr, -6, 1, -9, 0, -13, 3);
  cairo_curve_to(cr, -12, 0, -12, -3, -16, -6);
  cairo_curve_to(cr, -10, -9, -4, -8, 0, -2);
  cairo_close_path(cr);
  setColour(cr, col);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Drifting ground mist: soft white bands, thicker towards the bottom.
void mist(cairo_t* cr, double w, double h, double fromY, RGB col, double strength, uint32_t seed) {
  paintPixels(cr, w, h, [&](double x, double y, double* c) {
    double n = fractalNoise(x * 0.004, y * 0.02, 4, seed);
    double band = smoothstep(fromY, h, y) * smoothstep(0.35, 0.75, n);
    c[0] = col.r;
    c[1] = col.g;
    c[2] = col.b;
    c[3] = band * strength;
  }, 1, fromY);
}

void rain(cairo_t* cr, double w, double h, double alpha, uint64_t seed) {
  SeededRandom rng(seed);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 700; ++i) {
    double x = rng.range(-100, w), y = rng.range(-50, h), len = rng.range(18, 46);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + len * 0.28, y + len);
    cairo_set_source_rgba(cr, 0.85, 0.92, 1, alpha * rng.range(0.4, 1));
    cairo_set_line_width(cr, rng.range(1, 2.2));
    cairo_stroke(cr);
  }
}

void litWindow(cairo_t* cr, double x, double y, double w, double h, RGB col) {
  glow(cr, x + w / 2, y + h / 2, std::max(w, h) * 1.8, col, 0.35);
  cairo_rectangle(cr, x, y, w, h);
  setColour(cr, col);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.7);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, x + w / 2, y);
  cairo_line_to(cr, x + w / 2, y + h);
  cairo_move_to(cr, x, y + h * 0.45);
  cairo_line_to(cr, x + w, y + h * 0.45);
  cairo_stroke(cr);
}

// ---------------------------------------------------------------- the six paintings

// 1: a graveyard on a hill under a storm, a church on the skyline.
void paintGraveyard(cairo_t* cr, double w, double h) {
  paintSky(cr, w, h, {hex(0x10123a), hex(0x6a5aa8), hex(0xe4e0ff), hex(0x2a2658), 640, 0.6, 520, 220, 170, 41});
  // a fork of lightning frozen in the clouds
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  glow(cr, 560, 120, 220, hex(0xc8c0ff), 0.35);
  SeededRandom rng(43);
  double lx = 560, ly = 40;
  cairo_move_to(cr, lx, ly);
  while (ly < 470) {
    lx += rng.range(-30, 30);
    ly += rng.range(25, 50);
    cairo_line_to(cr, lx, ly);
  }
  cairo_set_source_rgba(cr, 0.85, 0.85, 1, 0.5);
  cairo_set_line_width(cr, 9);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  ridge(cr, w, h, 560, 50, 0.004, 47, hex(0x2a2a5a));
  // the church
  const RGB far = hex(0x1c1b40);
  setColour(cr, far);
  gabled(cr, 520, 670, 430, 370, 570, 15);
  gabled(cr, 470, 530, 330, 230, 570, 8);
  cairo_rectangle(cr, 497, 200, 6, 34);
  cairo_rectangle(cr, 488, 210, 24, 6);
  cairo_fill(cr);
  litWindow(cr, 492, 380, 16, 30, hex(0xffc860));
  litWindow(cr, 570, 470, 18, 34, hex(0xffb850));
  ridge(cr, w, h, 700, 70, 0.003, 49, hex(0x232450));
  treeSilhouette(cr, 130, 760, 520, hex(0x0c0c22), 51);
  ridge(cr, w, h, 820, 40, 0.005, 53, hex(0x181838));
  // headstones, the far ones small and pale, the near ones large; mist between the rows
  SeededRandom stones(55);
  for (int row = 0; row < 3; ++row) {
    double baseY = 720 + row * 110, scale = 0.55 + row * 0.35;
    RGB col = mix(hex(0x44447a), hex(0x1e1e44), row / 2.0);
    for (double x = stones.range(10, 60); x < w; x += stones.range(90, 170) * scale) {
      headstone(cr, x, baseY + stones.range(-10, 10), 56 * scale, stones.range(80, 120) * scale,
                (int)stones.range(0, 2.99), stones.range(-0.15, 0.15), col, hex(0xb8b0ff), 1);
    }
    mist(cr, w, h, 600 + row * 90, hex(0xc8c4ff), 0.22, 57 + row);
  }
  for (int i = 0; i < 5; ++i) bat(cr, 200 + i * 70, 140 + (i % 2) * 40, 1.6 - i * 0.15, hex(0x0a0a1e));
}

// 2: the haunted house on its hill, a huge moon behind, bats and a broken fence.
void paintHauntedHouse(cairo_t* cr, double w, double h) {
  paintSky(cr, w, h, {hex(0x1a0a30), hex(0xc0508a), hex(0xffd0a0), hex(0x4a2050), 700, 0.35, 384, 330, 260, 61});
  moon(cr, 384, 330, 190, hex(0xffe0a8));
  ridge(cr, w, h, 640, 40, 0.003, 63, hex(0x3a1438));
  const RGB house = hex(0x14081c);
  setColour(cr, house);
  // hill
  cairo_move_to(cr, 0, 760);
  cairo_curve_to(cr, 200, 640, 560, 620, w, 720);
  cairo_line_to(cr, w, h);
  cairo_line_to(cr, 0, h);
  cairo_fill(cr);
  // the house: main block, two towers, a crooked roof
  gabled(cr, 250, 530, 470, 360, 680, 20);
  gabled(cr, 200, 280, 390, 260, 690, 12);
  gabled(cr, 500, 570, 420, 330, 680, 10);
  cairo_rectangle(cr, 440, 380, 24, 70);  // chimney
  cairo_fill(cr);
  const RGB lamp = hex(0xffd050);
  litWindow(cr, 222, 430, 34, 46, lamp);
  litWindow(cr, 222, 520, 34, 46, hex(0xffa040));
  litWindow(cr, 310, 520, 40, 50, lamp);
  litWindow(cr, 430, 520, 40, 50, hex(0xffb048));
  litWindow(cr, 518, 470, 30, 42, lamp);
  litWindow(cr, 370, 600, 40, 70, hex(0xff9030));
  // a dead tree on each side and the fence in front
  treeSilhouette(cr, 80, 800, 480, house, 65);
  treeSilhouette(cr, 700, 790, 420, house, 67);
  setColour(cr, hex(0x0a0410));
  for (double x = -10; x < w + 20; x += 34) {
    double lean = std::sin(x * 0.05) * 0.08, top = 830 + std::sin(x * 0.13) * 12;
    cairo_save(cr);
    cairo_translate(cr, x, h);
    cairo_rotate(cr, lean);
    cairo_rectangle(cr, -4, top - h, 8, h - top);
    cairo_move_to(cr, -9, top - h);
    cairo_line_to(cr, 0, top - h - 24);
    cairo_line_to(cr, 9, top - h);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  cairo_rectangle(cr, 0, 880, w, 9);
  cairo_rectangle(cr, 0, 960, w, 9);
  cairo_fill(cr);
  SeededRandom rng(69);
  for (int i = 0; i < 12; ++i) bat(cr, rng.range(60, 700), rng.range(80, 420), rng.range(0.9, 2.2), hex(0x12061a));
}

// 3: deep in a forest in the rain: rows of trunks fading into the fog.
void paintStormForest(cairo_t* cr, double w, double h) {
  paintSky(cr, w, h, {hex(0x081a1c), hex(0x3a8a80), hex(0xd0fff0), hex(0x1a4a48), 560, 0.7, 250, 160, 200, 71});
  SeededRandom rng(73);
  for (int layer = 0; layer < 4; ++layer) {
    double k = layer / 3.0;
    RGB col = mix(hex(0x2f6a66), hex(0x061210), k);
    double width = 14 + 40 * k;
    for (double x = rng.range(-20, 40); x < w + 40; x += rng.range(70, 150) * (0.6 + k)) {
      double lean = rng.range(-0.05, 0.05);
      cairo_save(cr);
      cairo_translate(cr, x, h);
      cairo_rotate(cr, lean);
      cairo_rectangle(cr, -width / 2, -h - 20, width, h + 20);
      setColour(cr, col);
      cairo_fill(cr);
      // bark catching the pale light on one side
      cairo_rectangle(cr, -width / 2, -h - 20, width * 0.18, h + 20);
      setColour(cr, lighten(col, 0.25), 0.6);
      cairo_fill(cr);
      cairo_restore(cr);
      setColour(cr, col);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      SeededRandom branches((uint64_t)(x * 13) + layer);
      for (int b = 0; b < 3; ++b) {
        double by = branches.range(120, 520), dir = branches.next() < 0.5 ? -1 : 1;
        deadTree(cr, x, by, -kPi / 2 + dir * branches.range(0.7, 1.2), branches.range(60, 140) * (0.6 + k),
                 width * 0.3, 3, branches);
      }
    }
    mist(cr, w, h, 200 + layer * 120, hex(0xa8e8dc), 0.25, 75 + layer);
  }
  // eyes watching from the dark
  for (double ex : {140.0, 612.0}) {
    for (double s : {-9.0, 9.0}) {
      glow(cr, ex + s, 700, 16, hex(0xd8ff60), 0.6);
      cairo_arc(cr, ex + s, 700, 4, 0, 2 * kPi);
      setColour(cr, hex(0xf0ffa0));
      cairo_fill(cr);
    }
  }
  rain(cr, w, h, 0.3, 77);
}

// 4: a brick sewer running into the dark, green water below, slime from the pipes.
void paintSewer(cairo_t* cr, double w, double h) {
  const double vx = 384, vy = 430;  // where the tunnel vanishes
  const double water = 700;         // where the slime from the pipes reaches the water
  paintPixels(cr, w, h, [&](double x, double y, double* c) {
    double dx = x - vx, dy = y - vy;
    double r = std::hypot(dx * 0.85, dy);
    double a = std::atan2(dy, dx * 0.85);
    double v = 260 / std::max(r, 1.0);  // how far into the tunnel
    RGB col;
    if (a > 0.62 && a < kPi - 0.62) {
      // the channel of water filling the tunnel's lower part, ripples running along it
      double across = (a - kPi / 2) / (kPi / 2 - 0.62);
      double ripple = fractalNoise(across * 3, v * 6, 3, 81);
      col = mix(hex(0x10240c), hex(0x3a6a1c), smoothstep(0.35, 0.8, ripple));
      // the far light mirrored down the middle, and scum along the walls
      col = mix(col, hex(0xb8f060), std::exp(-across * across * 9) * std::exp(-v * 0.45) * 0.9);
      col = mix(col, hex(0x6a8a20), smoothstep(0.75, 1, std::abs(across)) * 0.6);
      col = scaled(col, 0.6 + 0.35 * smoothstep(0.45, 0.8, fractalNoise(across * 8, v * 20, 2, 82)));
    } else {
      // brick walls and vault: u around the tunnel, v into it
      double u = a * 18;
      double row = std::floor(v * 8), off = std::fmod(row, 2) * 0.5;
      double bu = u + off - std::floor(u + off), bv = v * 8 - row;
      double mortar = std::min({bu, 1 - bu, bv * 2.2, (1 - bv) * 2.2});
      double id = hash01((int)std::floor(u + off), (int)row, 83);
      RGB brick = mix(hex(0x7a3a2a), hex(0xa85a3a), id);
      brick = mix(brick, hex(0x2a1a14), 1 - smoothstep(0.02, 0.08, mortar));
      double slime = smoothstep(0.55, 0.8, fractalNoise(u * 0.3, v * 2, 3, 85)) * smoothstep(-0.5, 1.2, std::sin(a));
      brick = mix(brick, hex(0x5a8a28), slime * 0.8);
      double far = std::exp(-r / 90);
      col = scaled(brick, 0.25 + 0.9 * smoothstep(40, 420, r));
      col = mix(col, hex(0xc8ff70), far * 0.9);  // the light at the far end
    }
    c[0] = col.r;
    c[1] = col.g;
    c[2] = col.b;
  }, 1);
  glow(cr, vx, vy, 160, hex(0xd8ff80), 0.45);
  // pipes from the walls, dribbling slime into the water
  auto pipe = [&](double x, double y, double r, double dir) {
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_pattern_t* p = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, 0, x, y, r);
    addStop(p, 0, hex(0x9a9a90));
    addStop(p, 1, hex(0x3a3a36));
    fillWith(cr, p);
    cairo_arc(cr, x, y, r * 0.7, 0, 2 * kPi);
    setColour(cr, hex(0x0e120a));
    cairo_fill(cr);
    cairo_move_to(cr, x - r * 0.4, y + r * 0.3);
    cairo_curve_to(cr, x + dir * r * 0.2, y + r * 1.8, x + dir * r * 0.6, y + r * 3, x + dir * r, water);
    cairo_line_to(cr, x + dir * r + r * 0.5, water);
    cairo_curve_to(cr, x + dir * r * 0.9, y + r * 3, x + dir * r * 0.5, y + r * 1.6, x + r * 0.4, y + r * 0.3);
    cairo_close_path(cr);
    setColour(cr, hex(0x8ad030), 0.85);
    cairo_fill(cr);
  };
  pipe(150, 380, 46, 1);
  pipe(640, 330, 40, -1);
  pipe(560, 480, 22, -1);
  // drips from the vault
  SeededRandom rng(87);
  for (int i = 0; i < 18; ++i) {
    double x = rng.range(60, 700), y = rng.range(20, 160), len = rng.range(20, 70);
    cairo_move_to(cr, x - 4, y);
    cairo_curve_to(cr, x - 3, y + len * 0.7, x - 2, y + len, x, y + len);
    cairo_curve_to(cr, x + 2, y + len, x + 3, y + len * 0.7, x + 4, y);
    setColour(cr, hex(0x7ab82a), 0.8);
    cairo_fill(cr);
  }
  mist(cr, w, h, 480, hex(0xb8f080), 0.25, 89);
}

// 5: a dead fairground: a broken wheel and a tent under a green-lit sky.
void paintFairground(cairo_t* cr, double w, double h) {
  paintSky(cr, w, h, {hex(0x061828), hex(0x2a9aa0), hex(0xc8fff0), hex(0x0e3a48), 760, 0.45, 470, 520, 280, 91});
  moon(cr, 600, 190, 70, hex(0xe8fff0));
  ridge(cr, w, h, 760, 30, 0.004, 93, hex(0x0e3038));
  const RGB iron = hex(0x06141c);
  // the wheel, a few gondolas gone, leaning on its legs
  const double cx = 300, cy = 470, R = 240;
  setColour(cr, iron);
  cairo_set_line_width(cr, 10);
  cairo_move_to(cr, cx - 170, 860);
  cairo_line_to(cr, cx, cy);
  cairo_line_to(cr, cx + 170, 860);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, R, 0.2, 2 * kPi - 0.35);
  cairo_set_line_width(cr, 9);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, R * 0.82, 0, 2 * kPi);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  for (int i = 0; i < 16; ++i) {
    double a = i * kPi / 8;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + std::cos(a) * R, cy + std::sin(a) * R);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    if (i % 3 == 1) continue;  // fallen off
    double gx = cx + std::cos(a) * R, gy = cy + std::sin(a) * R;
    cairo_move_to(cr, gx, gy);
    cairo_line_to(cr, gx, gy + 14);
    cairo_stroke(cr);
    roundRect(cr, gx - 20, gy + 14, 40, 30, 8);
    cairo_fill(cr);
  }
  cairo_arc(cr, cx, cy, 22, 0, 2 * kPi);
  cairo_fill(cr);
  // the striped tent
  cairo_save(cr);
  polygonPath(cr, {{470, 880}, {490, 700}, {610, 600}, {730, 700}, {760, 880}});
  cairo_clip_preserve(cr);
  setColour(cr, hex(0x3a1024));
  cairo_fill(cr);
  for (int i = -6; i < 7; i += 2) {
    cairo_move_to(cr, 610, 600);
    cairo_line_to(cr, 610 + i * 26, 900);
    cairo_line_to(cr, 610 + (i + 1) * 26, 900);
    cairo_close_path(cr);
    setColour(cr, hex(0x8a7a6a));
    cairo_fill(cr);
  }
  cairo_restore(cr);
  cairo_rectangle(cr, 604, 560, 6, 44);
  setColour(cr, iron);
  cairo_fill(cr);
  cairo_move_to(cr, 610, 560);
  cairo_line_to(cr, 650, 574);
  cairo_line_to(cr, 610, 588);
  setColour(cr, hex(0x9a2a30));
  cairo_fill(cr);
  // ground and string lights, most of them dead
  ridge(cr, w, h, 880, 16, 0.01, 95, hex(0x051014));
  SeededRandom rng(97);
  cairo_move_to(cr, 0, 640);
  cairo_curve_to(cr, 200, 720, 400, 720, 610, 600);
  setColour(cr, iron);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  for (double t = 0.05; t < 1; t += 0.07) {
    double u = 1 - t;
    double x = u * u * u * 0 + 3 * u * u * t * 200 + 3 * u * t * t * 400 + t * t * t * 610;
    double y = u * u * u * 640 + 3 * u * u * t * 720 + 3 * u * t * t * 720 + t * t * t * 600;
    bool lit = rng.next() < 0.35;
    if (lit) glow(cr, x, y + 6, 26, hex(0xfff0a0), 0.5);
    cairo_arc(cr, x, y + 6, 6, 0, 2 * kPi);
    setColour(cr, lit ? hex(0xfff4b0) : hex(0x1a2a2a));
    cairo_fill(cr);
  }
  mist(cr, w, h, 700, hex(0xb0f0e0), 0.35, 99);
}

// 6: a ruined street burning under a red moon.
void paintBurningCity(cairo_t* cr, double w, double h) {
  paintSky(cr, w, h, {hex(0x1a0404), hex(0xe0502a), hex(0xffc080), hex(0x5a1410), 720, 0.55, 384, 640, 300, 101});
  moon(cr, 200, 210, 95, hex(0xff7050));
  SeededRandom rng(103);
  // two rows of broken buildings, with windows lit by fires inside
  for (int row = 0; row < 2; ++row) {
    RGB col = row == 0 ? hex(0x4a1410) : hex(0x1a0606);
    double base = row == 0 ? 760 : 860;
    for (double x = -20; x < w + 20;) {
      double bw = rng.range(90, 170), bh = rng.range(220, 460) * (row == 0 ? 1 : 0.8);
      double top = base - bh;
      cairo_new_path(cr);
      cairo_move_to(cr, x, base + 200);
      cairo_line_to(cr, x, top + rng.range(0, 30));
      // a broken roof line
      for (double t = 0.2; t < 1; t += 0.2) cairo_line_to(cr, x + bw * t, top + rng.range(-10, 50));
      cairo_line_to(cr, x + bw, top + rng.range(0, 40));
      cairo_line_to(cr, x + bw, base + 200);
      cairo_close_path(cr);
      setColour(cr, col);
      cairo_fill(cr);
      for (double wy = top + 40; wy < base - 30; wy += 46)
        for (double wx = x + 16; wx < x + bw - 24; wx += 32) {
          double roll = rng.next();
          if (roll < 0.18)
            litWindow(cr, wx, wy, 16, 24, mix(hex(0xffb030), hex(0xff6020), rng.next()));
          else if (roll < 0.7) {
            cairo_rectangle(cr, wx, wy, 16, 24);
            setColour(cr, darken(col, 0.6));
            cairo_fill(cr);
          }
        }
      x += bw + rng.range(-10, 20);
    }
  }
  // smoke rising from the fires
  paintPixels(cr, w, h, [&](double x, double y, double* c) {
    double n = fractalNoise(x * 0.006 + y * 0.002, y * 0.004, 5, 105);
    double plume = smoothstep(0.55, 0.8, n) * smoothstep(0, 500, y) * (1 - smoothstep(700, 1000, y));
    c[0] = 0.12;
    c[1] = 0.04;
    c[2] = 0.03;
    c[3] = plume * 0.6;
  }, 1);
  // the street, glowing embers
  ridge(cr, w, h, 900, 10, 0.02, 107, hex(0x120404));
  for (int i = 0; i < 60; ++i) {
    double x = rng.range(0, w), y = rng.range(300, 980);
    glow(cr, x, y, rng.range(4, 10), hex(0xffa040), 0.7);
  }
}

// ---------------------------------------------------------------- the moving pieces

// Rising from the bottom left and curling right, where its tip holds the arm by the
// shoulder (at about (83, 38) of the picture).
void drawTentacle(cairo_t* cr, double w, double h) {
  auto spine = [](double t) {  // 0 at the root, 1 at the tip: an S rising, then a curl
    auto bez = [](double s, double a, double b, double c, double d) {
      double u = 1 - s;
      return u * u * u * a + 3 * u * u * s * b + 3 * u * s * s * c + s * s * s * d;
    };
    if (t < 0.72) {
      double s = t / 0.72;
      return std::pair<double, double>(bez(s, 26, -6, 78, 60), bez(s, 150, 100, 96, 52));
    }
    double s = (t - 0.72) / 0.28;
    return std::pair<double, double>(bez(s, 60, 52, 86, 82), bez(s, 52, 24, 18, 37));
  };
  auto thickness = [](double t) { return 15 * std::pow(1 - t, 0.8) + 2.5; };
  // body
  cairo_new_path(cr);
  const int n = 60;
  std::vector<std::pair<double, double>> left, right;
  for (int i = 0; i <= n; ++i) {
    double t = (double)i / n;
    auto [x, y] = spine(t);
    auto [x2, y2] = spine(std::min(1.0, t + 0.01));
    double dx = x2 - x, dy = y2 - y, len = std::hypot(dx, dy) + 1e-9;
    double nx = -dy / len, ny = dx / len, r = thickness(t);
    left.push_back({x + nx * r, y + ny * r});
    right.push_back({x - nx * r, y - ny * r});
  }
  for (auto& p : left) cairo_line_to(cr, p.first, p.second);
  auto [tx, ty] = spine(1);
  cairo_curve_to(cr, tx + 2, ty + 3, tx - 2, ty + 4, tx - 3, ty + 2);
  for (auto it = right.rbegin(); it != right.rend(); ++it) cairo_line_to(cr, it->first, it->second);
  cairo_close_path(cr);
  cairo_path_t* body = cairo_copy_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
  addStop(p, 0, hex(0x3a6a2a));
  addStop(p, 0.5, hex(0x7ab848));
  addStop(p, 1, hex(0x4a7a30));
  fillWith(cr, p);
  // suckers along the inner side
  for (int i = 3; i < n - 4; i += 5) {
    double t = (double)i / n;
    auto [x, y] = spine(t);
    double r = thickness(t) * 0.35;
    cairo_arc(cr, right[i].first * 0.7 + x * 0.3, right[i].second * 0.7 + y * 0.3, r, 0, 2 * kPi);
    setColour(cr, hex(0xe0a0b0));
    cairo_fill_preserve(cr);
    setColour(cr, hex(0x7a3a4a));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
  cairo_append_path(cr, body);
  setColour(cr, hex(0x1a3010));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_path_destroy(body);
}

// Hanging from the shoulder at the top: upper arm, forearm and a limp grey hand.
void drawDanglingArm(cairo_t* cr, double w, double h) {
  const RGB skin = hex(0x9aa878), dark = hex(0x4a5438);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  auto limb = [&](double x0, double y0, double x1, double y1, double width) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setColour(cr, dark);
    cairo_set_line_width(cr, width + 1.6);
    cairo_stroke_preserve(cr);
    setColour(cr, skin);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
  };
  limb(5.5, 3, 6, 28, 7);
  limb(6, 28, 7.5, 47, 5.5);
  // torn sleeve at the shoulder
  polygonPath(cr, {{0.5, 0}, {12, 0}, {11, 9}, {8, 7}, {5, 10}, {2, 7}});
  setColour(cr, hex(0x4a2a40));
  cairo_fill(cr);
  // hand and fingers
  ellipsePath(cr, 7.5, 51, 4, 5);
  setColour(cr, skin);
  cairo_fill_preserve(cr);
  setColour(cr, dark);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  for (double fx : {4.5, 6.8, 9.0, 11.0}) limb(fx, 53, fx + (fx - 7.5) * 0.3, 59.5, 1.6);
  // a dark wound on the forearm
  cairo_arc(cr, 7, 36, 1.6, 0, 2 * kPi);
  setColour(cr, hex(0x5a1010));
  cairo_fill(cr);
}

// Two zombies shambling in from one side; head centres at x = 39 and 110 of the left
// picture, their dark eye sockets at y = 29 where the glowing eyes blink.
void drawZombiePair(cairo_t* cr, double w, double h, bool mirrored) {
  if (mirrored) {
    cairo_translate(cr, w, 0);
    cairo_scale(cr, -1, 1);
  }
  auto zombie = [&](double cx, RGB skin, RGB cloth, double lean) {
    cairo_save(cr);
    cairo_translate(cr, cx, 29);
    // body and reaching arms
    cairo_new_path(cr);
    cairo_move_to(cr, -26, h);
    cairo_curve_to(cr, -30, 60, -22, 26, 0, 22);
    cairo_curve_to(cr, 22, 26, 30, 60, 26, h);
    cairo_close_path(cr);
    setColour(cr, cloth);
    cairo_fill_preserve(cr);
    setColour(cr, darken(cloth, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // arms raised and reaching, one higher than the other, clawed hands
    for (double s : {-1.0, 1.0}) {
      double hx = s * 36 + lean * 8, hy = s * lean > 0 ? 14 : 26;
      cairo_move_to(cr, s * 17, 38);
      cairo_curve_to(cr, s * 30, 40, s * 34 + lean * 4, 34, hx, hy);
      setColour(cr, darken(skin, 0.5));
      cairo_set_line_width(cr, 10);
      cairo_stroke_preserve(cr);
      setColour(cr, skin);
      cairo_set_line_width(cr, 7.5);
      cairo_stroke(cr);
      for (double f : {-0.6, 0.0, 0.6}) {
        cairo_move_to(cr, hx, hy);
        cairo_line_to(cr, hx + s * 3 + f * 4, hy - 7 + std::abs(f) * 2);
      }
      setColour(cr, darken(skin, 0.3));
      cairo_set_line_width(cr, 2.4);
      cairo_stroke(cr);
    }
    // ragged hem lines
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_set_line_width(cr, 1.5);
    for (double y : {70.0, 90.0}) {
      cairo_move_to(cr, -24, y);
      cairo_line_to(cr, -10, y + 4);
      cairo_line_to(cr, 4, y - 2);
      cairo_line_to(cr, 24, y + 3);
    }
    cairo_stroke(cr);
    // head with hollow eyes
    ellipsePath(cr, 0, 2, 19, 19 * 1.15);
    cairo_pattern_t* p = cairo_pattern_create_radial(-6, -8, 2, 0, 0, 24);
    addStop(p, 0, lighten(skin, 0.25));
    addStop(p, 1, darken(skin, 0.35));
    fillWith(cr, p, true);
    setColour(cr, darken(skin, 0.65));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (double s : {-1.0, 1.0}) {
      ellipsePath(cr, s * 6.5, 0, 5.5, 5.5 * 0.7);
      cairo_set_source_rgb(cr, 0.05, 0.02, 0.03);
      cairo_fill(cr);
    }
    // gaping mouth and a tuft of hair
    ellipsePath(cr, 1, 12, 5, 3.5);
    cairo_set_source_rgb(cr, 0.15, 0.02, 0.04);
    cairo_fill(cr);
    cairo_move_to(cr, -8, -18);
    cairo_line_to(cr, -3, -26);
    cairo_line_to(cr, 0, -19);
    cairo_line_to(cr, 5, -25);
    cairo_line_to(cr, 8, -17);
    setColour(cr, hex(0x2a2018));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_restore(cr);
  };
  zombie(110, hex(0x8aa070), hex(0x3a4a5a), -0.4);
  zombie(39, hex(0x9ab080), hex(0x5a3a3a), 0.4);
}

// A pair of glowing eyes.
void drawEyes(cairo_t* cr, double w, double h) {
  for (double x : {5.5, 17.5}) {
    glow(cr, x, h / 2, 6, hex(0xff4020), 0.8);
    ellipsePath(cr, x, h / 2, 3.6, 2.6);
    setColour(cr, hex(0xffd040));
    cairo_fill(cr);
    cairo_arc(cr, x, h / 2, 1, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.3, 0, 0);
    cairo_fill(cr);
  }
}

void painting(int stage, void (*paint)(cairo_t*, double, double)) {
  // The plain file is already as large as a tablet needs it.
  art::image(kDir + std::to_string(stage) + "_768x1024.jpg", 768, 1024, paint, art::Variants::UpTo2x);
}

}  // namespace

ART_GENERATOR(brix_painting_1) { painting(1, paintGraveyard); }
ART_GENERATOR(brix_painting_2) { painting(2, paintHauntedHouse); }
ART_GENERATOR(brix_painting_3) { painting(3, paintStormForest); }
ART_GENERATOR(brix_painting_4) { painting(4, paintSewer); }
ART_GENERATOR(brix_painting_5) { painting(5, paintFairground); }
ART_GENERATOR(brix_painting_6) { painting(6, paintBurningCity); }

ART_GENERATOR(brix_tentacle) { art::image(kDir + "left_tentacle_85x146.png", 85, 146, drawTentacle); }
ART_GENERATOR(brix_dangling_arm) { art::image(kDir + "zombie_dangling_arm_13x61.png", 13, 61, drawDanglingArm); }
ART_GENERATOR(brix_zombies) {
  art::image(kDir + "zombies_6_left_161x141.png", 161, 141,
             [](cairo_t* cr, double w, double h) { drawZombiePair(cr, w, h, false); });
  art::image(kDir + "zombies_6_right_161x141.png", 161, 141,
             [](cairo_t* cr, double w, double h) { drawZombiePair(cr, w, h, true); });
}
ART_GENERATOR(brix_zombie_eyes) { art::image(kDir + "zombies_6_eyes_23x11.png", 23, 11, drawEyes); }
