// Title screen scenery: the dawn sky, turning sunrise rays, rolling hills with sparkles,
// soft clouds, the jewel triplet with its glints and the product logo.
#include <cmath>

#include "art.h"
#include "drawing/colour.h"
#include "drawing/gems.h"
#include "drawing/lettering.h"
#include "drawing/noise.h"
#include "drawing/pixels.h"
#include "drawing/shapes.h"

using namespace drawing;

namespace {
// The file name is appended directly, so the trailing slash has to stay.
const char* kDir = "images/default/title_screen/";
std::string titlePicture(const char* f) { return std::string(kDir) + f; }

// About one step of 8-bit colour either way: keeps the sky's gradient from banding.
double dither(double x, double y, uint32_t seed) { return grain(x, y, seed) / 255.0 * 2; }

// Finds the first stop at or above t and eases between it and the one before. For t = 0.41 the
// pair is 0.3 and 0.52, k is 0.11 / 0.22 = 0.5, and the result lies halfway between 0x5a46ad and
// 0xc865b0. Stops must stay in ascending order of t.
RGB skyAt(double t) {
  struct SkyStop {
    double t;
    uint32_t c;
  };
  static const SkyStop stops[] = {{0.0, 0x1b2470}, {0.3, 0x5a46ad}, {0.52, 0xc865b0}, {0.64, 0xff8f8a},
                            {0.72, 0xffb877}, {0.8, 0xffe2a0}, {1.0, 0xfff2c8}};
  // Starts at 1 because each step reads the stop before it.
  for (size_t i = 1; i < sizeof(stops) / sizeof(stops[0]); ++i)
    if (t <= stops[i].t) {
      double k = (t - stops[i - 1].t) / (stops[i].t - stops[i - 1].t);
      return mix(hex(stops[i - 1].c), hex(stops[i].c), smoothstep(0, 1, k));
    }
  // Reached only when t exceeds the last stop, so the colour must match that stop.
  return hex(0xfff2c8);
}

// A puffy cloud: a union of spheres lit from above, with a flat soft base.
void drawCloud(cairo_t* cr, double w, double h, uint32_t seed, int puffs) {
  SeededRandom rng(seed);
  struct Puff {
    double x, y, r;
  };
  std::vector<Puff> spheres;
  double baseY = h * 0.8;
  for (int i = 0; i < puffs; ++i) {
    // Centres the puffs in equal slots: five puffs give t = 0.1, 0.3, 0.5, 0.7, 0.9, so before the
    // jitter x runs from 0.228 w to 0.772 w.
    double t = (i + 0.5) / puffs;
    double x = w * (0.16 + 0.68 * t) + rng.range(-6, 6);
    // Close to 0 at the sides and 1 in the middle, which makes the middle puffs both larger and
    // higher.
    double bump = std::sin(t * kPi);
    double r = h * (0.2 + 0.22 * bump) * rng.range(0.85, 1.15);
    // Each sphere reaches a little below baseY on purpose; the coverage term later cuts that part
    // away to form the flat underside.
    spheres.push_back({x, baseY - r * 0.45 - bump * h * 0.1, r});
  }
  // low wide puffs forming the base
  spheres.push_back({w * 0.3, baseY - h * 0.12, h * 0.2});
  spheres.push_back({w * 0.7, baseY - h * 0.12, h * 0.2});
  // Points towards the light: left, up (y grows downwards) and out of the picture. Dividing by ln
  // turns the dot product below into a cosine.
  const double lx = -0.35, ly = -0.8, lz = 0.5, ln = std::sqrt(lx * lx + ly * ly + lz * lz);
  double s = deviceScale(cr);
  paintPixels(cr, w, h, [&](double x, double y, double* c) {
    // edge becomes the largest signed distance to a sphere's rim, positive inside the union. bestZ
    // stays at -1 when no sphere covers the pixel.
    double bestZ = -1, edge = -1e9;
    for (auto& p : spheres) {
      double dx = x - p.x, dy = y - p.y;
      double d2 = dx * dx + dy * dy;
      edge = std::max(edge, p.r - std::sqrt(d2));
      // Height of the sphere's front surface, with 0.3 of the radius added so that larger puffs
      // tend to win overlaps.
      if (d2 < p.r * p.r) bestZ = std::max(bestZ, std::sqrt(p.r * p.r - d2) + p.r * 0.3);
    }
    double base = baseY + 3 * std::sin(x * 0.08) - y;  // soft, slightly wavy underside
    // The outline fades over 1 / (0.6 s) units, centred on the rim; the underside fades from 7
    // units above the wavy line to 2 below it.
    double cov = clamp01(edge * s * 0.6 + 0.5) * smoothstep(-2, 7, base);
    // Just outside a rim cov can still be above 0 although no sphere covers the pixel. Leaving
    // here also keeps wsum from being 0 in the division further down.
    if (bestZ < 0 || cov <= 0) {
      c[3] = 0;
      return;
    }
    // blend the lighting of overlapping puffs so the creases stay soft
    double wsum = 0, lit = 0;
    for (auto& p : spheres) {
      double dx = x - p.x, dy = y - p.y;
      double d2 = dx * dx + dy * dy;
      if (d2 >= p.r * p.r) continue;
      double z = std::sqrt(p.r * p.r - d2) + p.r * 0.3;
      // The frontmost sphere has weight 1, and one lying h * 0.05 behind it has about 0.37, so
      // only surfaces at nearly the same height blend noticeably.
      double wgt = std::exp((z - bestZ) / (h * 0.05));
      // The max guards the square root against a tiny negative value from rounding at the rim.
      double nx = dx / p.r, ny = dy / p.r, nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
      lit += wgt * (nx * lx + ny * ly + nz * lz) / ln;
      wsum += wgt;
    }
    lit /= wsum;
    double under = smoothstep(baseY - h * 0.4, baseY, y);
    RGB col = mix(hex(0xe8cfe8), hex(0xffffff), clamp01(0.45 + 0.7 * lit));
    col = mix(col, hex(0xe4c6e0), under * 0.5);
    // Warm tint within 3 units of the cloud's outer edge, fading out towards the shaded underside.
    col = mix(col, hex(0xfff4e0), (1 - smoothstep(0, 3, edge)) * 0.5 * (1 - under));
    c[0] = col.r;
    c[1] = col.g;
    c[2] = col.b;
    c[3] = cov;
  }, 2);
}

}  // namespace

ART_GENERATOR(scenery_title_bg) {
  art::image(titlePicture("title_screen_bg_320x480_2x.png"), 320, 480, [](cairo_t* cr, double w, double h) {
    paintPixels(cr, w, h, [&](double x, double y, double* c) {
      double t = y / (h * 0.72);
      // The top 72% of the picture covers sky values 0 to 0.8 and the rest 0.8 to 1. With h = 480,
      // y = 172.8 gives 0.4 and y = 412.8 gives 0.9.
      RGB col = skyAt(clamp01(t) * 0.8 + clamp01((y - h * 0.72) / (h * 0.28)) * 0.2);
      // sun glow near the horizon
      double d = std::hypot((x - w / 2) / 1.3, y - h * 0.66);
      col = mix(col, hex(0xfff4c8), std::exp(-d * d / (2 * 70.0 * 70.0)) * 0.55);
      // faint high haze bands
      col = mix(col, hex(0xffc8d8), (fractalNoise(x * 0.01, y * 0.04, 3, 11) - 0.5) * 0.12 * smoothstep(h * 0.2, h * 0.55, y));
      // One value is shared by all three channels, so the grain changes brightness without adding
      // coloured specks.
      double g = dither(x, y, 3);
      c[0] = col.r + g;
      c[1] = col.g + g;
      c[2] = col.b + g;
    }, 2);
    SeededRandom rng(5);
    for (int i = 0; i < 40; ++i) {
      double x = rng.range(0, w), y = rng.range(0, h * 0.32);
      // Stars fade out towards the horizon: alpha is 0.3 to 0.9 at the top edge, 0.15 to 0.45 at
      // 16% of the height and 0 at 32%.
      double a = (1 - y / (h * 0.32)) * rng.range(0.3, 0.9);
      cairo_arc(cr, x, y, rng.range(0.4, 1.1), 0, 2 * kPi);
      cairo_set_source_rgba(cr, 1, 1, 1, a);
      cairo_fill(cr);
    }
  });
}

ART_GENERATOR(scenery_title_sunrise) {
  art::image(titlePicture("sunrise_320x480_2x.png"), 320, 480, [](cairo_t* cr, double w, double h) {
    const int rays = 14;
    paintPixels(cr, w, h, [&](double x, double y, double* c) {
      double dx = x - w / 2, dy = y - h / 2;
      double r = std::hypot(dx, dy);
      double a = std::atan2(dy, dx);
      // The angle is multiplied by whole numbers here and in the width variation, so the pattern
      // continues smoothly on the left, where atan2 jumps from pi to -pi.
      double wave = 0.5 + 0.5 * std::cos(a * rays);
      // rays with soft edges, slightly varying widths
      double ray = smoothstep(0.25, 0.8, wave + 0.08 * std::sin(a * 3 + 1));
      // Falls towards 0.2 rather than 0, so rays remain visible at the picture's edges. At r = 170
      // it is about 0.49.
      double fall = 0.2 + 0.8 * std::exp(-r / 170.0);
      double core = std::exp(-r * r / (2 * 40.0 * 40.0));
      // Rays fade in over the first 30 units, where they would crowd together at the centre; the
      // round core fills that gap with alpha 0.6 at r = 0.
      double alpha = ray * fall * 0.55 * smoothstep(0, 30, r) + core * 0.6;
      c[0] = 1;
      c[1] = 0.96 - 0.06 * smoothstep(0, 200, r);
      c[2] = 0.8 - 0.15 * smoothstep(0, 200, r);
      c[3] = clamp01(alpha);
    }, 2);
  });
}

namespace {
// Gives the y of a hill's outline, smaller being higher. The sine moves it between base - amp and
// base, and the noise shifts it slightly; the fixed second noise coordinate makes that a function
// of x alone. Outline, rim light, trees, flowers and sparkles must all pass the same hill values
// to stay aligned.
double hillY(double x, double base, double amp, double freq, double phase, uint32_t seed) {
  return base - amp * (0.5 + 0.5 * std::sin(x * freq + phase)) - amp * 0.4 * (fractalNoise(x * 0.02, 0.5, 2, seed) - 0.5);
}
struct Hill {
  double base, amp, freq, phase;
  uint32_t seed;
  RGB top, bottom, rim;
};
// Ordered from back to front. The position matters: entry 0 gets the trees, entry 2 the flowers,
// and the sparkles use entries 1 and 2.
const Hill kHills[] = {
    {58, 26, 0.021, 0.6, 31, hex(0x7fb58e), hex(0x5f9477), hex(0xffe2b0)},
    {96, 30, 0.026, 2.4, 33, hex(0x5fcf5e), hex(0x3c9d4a), hex(0xfff0a0)},
    {136, 26, 0.019, 4.2, 35, hex(0x8ee65a), hex(0x4fb340), hex(0xfff6b8)},
};
}  // namespace

ART_GENERATOR(scenery_title_ground) {
  art::image(titlePicture("ground_320x181_2x.png"), 320, 181, [](cairo_t* cr, double w, double h) {
    for (int layer = 0; layer < 3; ++layer) {
      const Hill& hill = kHills[layer];
      cairo_new_path(cr);
      // Starting and ending 2 units below the picture keeps the shape's bottom edge out of sight.
      cairo_move_to(cr, 0, h + 2);
      for (double x = 0; x <= w + 0.1; x += 1) cairo_line_to(cr, x, hillY(x, hill.base, hill.amp, hill.freq, hill.phase, hill.seed));
      cairo_line_to(cr, w, h + 2);
      cairo_close_path(cr);
      // The outline is needed again for the shadow and the fill, so a copy is kept; it has to be
      // released at the end of each layer.
      cairo_path_t* path = cairo_copy_path(cr);
      // soft shadow of this layer on the one behind
      if (layer > 0) softShadow(cr, w, h, 5, 0.35, path, 0, -3, RGB{0.1, 0.2, 0.15});
      cairo_new_path(cr);
      cairo_append_path(cr, path);
      cairo_pattern_t* p = cairo_pattern_create_linear(0, hill.base - hill.amp, 0, h);
      addStop(p, 0, hill.top);
      addStop(p, 1, hill.bottom);
      // The path has to survive this fill, because the clip below is made from it.
      fillWith(cr, p, true);
      // texture and rim light
      cairo_save(cr);
      cairo_clip(cr);
      // Sits slightly above the highest point the outline can reach, so the rows skipped above it
      // hold no hill.
      double top = hill.base - hill.amp * 1.3;
      paintPixels(cr, w, h, [&](double x, double y, double* c) {
        if (y < top) {
          c[3] = 0;
          return;
        }
        double hy = hillY(x, hill.base, hill.amp, hill.freq, hill.phase, hill.seed);
        double d = y - hy;
        double rim = std::exp(-d / 2.5) * 0.7;
        double n = fractalNoise(x * 0.08, y * 0.08, 3, hill.seed + 9) - 0.5;
        // Noise shifts the limit, which makes the lower border of the rim light ragged: with n = 0
        // it ends about 6.6 units below the outline, with n = 0.5 about 3.1.
        if (rim > n * 0.3 + 0.05) {
          c[0] = hill.rim.r;
          c[1] = hill.rim.g;
          c[2] = hill.rim.b;
          c[3] = clamp01(rim);
        } else {
          // White lightens and black darkens the fill beneath, more strongly the further the noise
          // is from its middle.
          double v = n > 0 ? 1.0 : 0.0;
          c[0] = c[1] = c[2] = v;
          c[3] = std::fabs(n) * 0.18;
        }
      }, 2, top);
      cairo_restore(cr);
      cairo_path_destroy(path);
      // round trees on the far hill, flowers on the near one
      SeededRandom rng(hill.seed * 7);
      // Trees are drawn during the far layer's turn so that the nearer hills can cover them.
      if (layer == 0) {
        for (int i = 0; i < 7; ++i) {
          double x = rng.range(10, w - 10);
          // The extra 3 units sink the trunk's foot into the hill, hiding gaps where the ground
          // slopes.
          double y = hillY(x, hill.base, hill.amp, hill.freq, hill.phase, hill.seed) + 3;
          double r = rng.range(5, 8);
          cairo_rectangle(cr, x - 1, y - r, 2, r);
          setColour(cr, hex(0x5a6a5a));
          cairo_fill(cr);
          // The crown spans 0.6 r to 2.6 r above the foot, overlapping the trunk, which is r tall.
          cairo_arc(cr, x, y - r - r * 0.6, r, 0, 2 * kPi);
          cairo_pattern_t* g = cairo_pattern_create_radial(x - r * 0.4, y - r * 2, 0, x, y - r * 1.6, r * 1.2);
          addStop(g, 0, hex(0xc9e6a8));
          addStop(g, 1, hex(0x5f9477));
          fillWith(cr, g);
        }
      } else if (layer == 2) {
        const RGB flowerColours[] = {gem::red(), gem::yellow(), gem::purple(), hex(0xffffff)};
        for (int i = 0; i < 22; ++i) {
          double x = rng.range(4, w - 4);
          double y = hillY(x, hill.base, hill.amp, hill.freq, hill.phase, hill.seed) + rng.range(6, 40);
          // Both random values are already drawn, so skipping a flower leaves the positions of
          // later ones unchanged.
          if (y > h - 4) continue;
          RGB c = flowerColours[i % 4];
          for (int k = 0; k < 5; ++k) {
            double a = k * 2 * kPi / 5;
            cairo_arc(cr, x + std::cos(a) * 1.6, y + std::sin(a) * 1.6, 1.3, 0, 2 * kPi);
            setColour(cr, c);
            cairo_fill(cr);
          }
          cairo_arc(cr, x, y, 0.9, 0, 2 * kPi);
          setColour(cr, hex(0xfff3a0));
          cairo_fill(cr);
        }
      }
    }
  });
}

ART_GENERATOR(scenery_title_ground_sparkles) {
  art::image(titlePicture("ground_sparkles_320x160_2x.png"), 320, 160, [](cairo_t* cr, double w, double h) {
    SeededRandom rng(77);
    // Converts ground picture heights to this shorter picture: y = 110 there is y = 89 here.
    const double off = 181 - 160;  // this picture sits on the bottom edge like the ground
    for (int i = 0; i < 26; ++i) {
      const Hill& hill = kHills[1 + (i % 2)];
      double x = rng.range(6, w - 6);
      double y = hillY(x, hill.base, hill.amp, hill.freq, hill.phase, hill.seed) - off + rng.range(2, 28);
      // The margin of 6 exceeds the largest radius, 5.5. A skip happens before the size and
      // brightness are drawn, so changing a hill's shape can alter all sparkles that follow.
      if (y > h - 6 || y < 6) continue;
      double r = rng.range(2.5, 5.5);
      twinkle(cr, x, y, r, i % 3 == 0 ? hex(0xfff2a0) : hex(0xffffff), rng.range(0.7, 1.0));
    }
  });
}

ART_GENERATOR(scenery_title_clouds) {
  art::image(titlePicture("cloud1_320x114.png"), 320, 114, [](cairo_t* cr, double w, double h) { drawCloud(cr, w, h, 11, 5); });
  art::image(titlePicture("cloud2_320x121.png"), 320, 121, [](cairo_t* cr, double w, double h) { drawCloud(cr, w, h, 23, 4); });
  art::image(titlePicture("cloud3_320x132.png"), 320, 132, [](cairo_t* cr, double w, double h) { drawCloud(cr, w, h, 37, 6); });
}

namespace {
// The callback must draw on the context it is handed, c, not on cr, for the blur to apply.
void gemShadow(cairo_t* cr, double w, double h, double x, double y, double rx, double ry) {
  paintBlurred(cr, w, h, 4, 0.45, [&](cairo_t* c) {
    ellipsePath(c, x, y, rx, ry);
    cairo_set_source_rgb(c, 0.15, 0.05, 0.25);
    cairo_fill(c);
  });
}
}  // namespace

ART_GENERATOR(scenery_title_triplet) {
  art::image(titlePicture("jewel_triplet_130x120_2x.png"), 130, 120, [](cairo_t* cr, double w, double h) {
    // Painted first so the gems cover it.
    gemShadow(cr, w, h, 65, 108, 52, 7);
    drawGem(cr, GemShape::Triangle, 66, 44, 34, gem::blue(), 2.6);
    drawGem(cr, GemShape::Square, 38, 80, 29, gem::green(), 2.6, -0.12);
    drawGem(cr, GemShape::Round, 94, 80, 29, gem::yellow(), 2.6);
  });
  // glints placed over the triplet's facets (this picture is centred on the triplet)
  art::image(titlePicture("jewel_triplet_sparkle_115x84_2x.png"), 115, 84, [](cairo_t* cr, double w, double h) {
    // Glints are listed in the triplet picture's coordinates and shifted by 7.5 and 18, so {54,
    // 30} lands at 46.5, 12.
    const double ox = (130 - 115) / 2.0, oy = (120 - 84) / 2.0;
    struct Glint {
      double x, y, r;
    };
    const Glint glints[] = {{54, 30, 7}, {27, 66, 5.5}, {84, 68, 6.5}, {76, 22, 3.5}, {104, 92, 3.5}, {44, 92, 3}};
    for (auto& g : glints) twinkle(cr, g.x - ox, g.y - oy, g.r, hex(0xffffff), 1);
  });
}

namespace {
// Logo layout shared by the logo and its sparkle picture.
constexpr double kLogoW = 263, kLogoH = 168;
constexpr double kLogoFont = 50, kLogoStretch = 1.22;
// Baseline height of the word at x, a parabola that is highest in the middle: 112 at the centre,
// 117 at 62.5 units to either side and 132 at 125. The jewel dot relies on it as well.
double logoBase(double x) {
  double u = (x - kLogoW / 2) / 125;
  return 112 + 20 * u * u;
}
}  // namespace

ART_GENERATOR(scenery_title_logo) {
  art::image(titlePicture("pellimar_logo_263x168_2x.png"), kLogoW, kLogoH, [](cairo_t* cr, double w, double h) {
    const std::string word = "Pell\xc4\xb1mar";  // dotless i: the dot is a jewel
    // Transforms apply to the text in reverse order of the calls: it is stretched vertically about
    // y = 112, which leaves the middle of the baseline in place, then tilted about the picture's
    // centre. The jewel position further down repeats these steps by hand, so change both
    // together.
    auto buildPath = [&](cairo_t* c) {
      useFont(c, kLogoFont);
      cairo_translate(c, w / 2, h / 2);
      cairo_rotate(c, -0.06);
      cairo_translate(c, -w / 2, -h / 2);
      cairo_translate(c, 0, 112);
      cairo_scale(c, 1, kLogoStretch);
      cairo_translate(c, 0, -112);
      curvedTextPath(c, word, w / 2, logoBase, -1.5);
    };
    cairo_save(cr);
    buildPath(cr);
    cairo_restore(cr);
    // Cairo's restore does not discard the path, so the copy holds the letters already stretched
    // and tilted, while the strokes below keep an even width.
    cairo_path_t* path = cairo_copy_path(cr);
    // soft drop shadow
    paintBlurred(cr, w, h, 5, 0.6, [&](cairo_t* c) {
      cairo_translate(c, 2, 6);
      cairo_append_path(c, path);
      cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
      cairo_set_line_width(c, 16);
      cairo_set_source_rgb(c, 0.12, 0.04, 0.25);
      cairo_stroke_preserve(c);
      cairo_fill(c);
    });
    // white outer outline
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 15);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Half of the 15 unit line falls outside the letters; the inner half is covered by the
    // lettering drawn next.
    cairo_stroke(cr);
    // dark outline, gradient fill, gloss
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    inkLettering(cr, hex(0xfff07a), hex(0xff7a1e), hex(0x4b1670), 4.5, 62, 124, 3);
    // a sheen band across the lower letters
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_save(cr);
    cairo_clip(cr);
    // Outside the two stops the end colours continue, so nothing is tinted above y = 100 and the
    // full 0.35 holds below 124.
    cairo_pattern_t* sh = cairo_pattern_create_linear(0, 100, 0, 124);
    cairo_pattern_add_color_stop_rgba(sh, 0, 1, 0.3, 0.1, 0);
    cairo_pattern_add_color_stop_rgba(sh, 1, 0.9, 0.2, 0.2, 0.35);
    cairo_set_source(cr, sh);
    cairo_paint(cr);
    cairo_pattern_destroy(sh);
    cairo_restore(cr);
    cairo_path_destroy(path);

    // the jewel dot over the i: find the i's position along the same layout
    cairo_save(cr);
    useFont(cr, kLogoFont);
    double total = 0, before = 0, iw = 0;
    // Must spell the same word as the path above, one letter per entry; the index tests below
    // depend on the dotless i being entry 4.
    std::vector<std::string> letters = {"P", "e", "l", "l", "\xc4\xb1", "m", "a", "r"};
    for (size_t i = 0; i < letters.size(); ++i) {
      // The 1.5 matches the tightening passed to curvedTextPath.
      double a = textWidth(cr, letters[i]) - 1.5;
      if (i < 4) before += a;
      if (i == 4) iw = a + 1.5;
      total += a;
    }
    // Eight letters have only seven gaps, so one is given back. If each were 20 wide, total would
    // be 8 * 18.5 + 1.5 = 149.5, before 74 and ix 131.5 - 74.75 + 74 + 10 = 140.75.
    total += 1.5;
    double ix = w / 2 - total / 2 + before + iw / 2;
    // Applies the word's vertical stretch about 112 to the baseline, then goes up 54 units to sit
    // above the letter.
    double iy = 112 + (logoBase(ix) - 112) * kLogoStretch - 54;
    // same tilt as the word
    double cx = w / 2, cy = h / 2, ang = -0.06;
    double rx = cx + (ix - cx) * std::cos(ang) - (iy - cy) * std::sin(ang);
    double ry = cy + (ix - cx) * std::sin(ang) + (iy - cy) * std::cos(ang);
    cairo_restore(cr);
    paintBlurred(cr, w, h, 3, 0.5, [&](cairo_t* c) {
      cairo_arc(c, rx + 1, ry + 4, 12, 0, 2 * kPi);
      cairo_set_source_rgb(c, 0.12, 0.04, 0.25);
      cairo_fill(c);
    });
    // White backing for the jewel, painted over its shadow and under the gem, matching the word's
    // white outline.
    cairo_arc(cr, rx, ry, 14.5, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    drawGem(cr, GemShape::Round, rx, ry, 12.5, gem::red(), 2.2, 0);
  });
  art::image(titlePicture("sarnovo_logo_sparkle_169x97_2x.png"), 169, 97, [](cairo_t* cr, double w, double h) {
    // centred over the logo: glints on letter tops and the jewel
    const double ox = (kLogoW - 169) / 2.0, oy = (kLogoH - 97) / 2.0;
    struct Glint {
      double x, y, r;
    };
    const Glint glints[] = {{70, 62, 8}, {128, 42, 9}, {190, 66, 6.5}, {112, 102, 5}, {165, 100, 6}, {215, 78, 4}};
    for (auto& g : glints) twinkle(cr, g.x - ox, g.y - oy, g.r, hex(0xfffbe0), 1);
  });
}
