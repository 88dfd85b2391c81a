// The live skin's shelves: a full-width ledge at the top of the screen. The upper band
// (about 58 units) is dark and even so the small jewel icons read; below it a lit lip
// and a ragged rim, which alone stay visible when the shelf slides up.
#include <cmath>
#include <functional>

#include "art.h"
#include "drawing/colour.h"
#include "drawing/noise.h"
#include "drawing/pixels.h"
#include "drawing/shapes.h"

using namespace drawing;

namespace {

// Describes one shelf for drawShelfBase. The three functions have no default and an empty
// std::function throws when called, so set edge, band and face before drawing.
struct ShelfLook {
  // Mean height of the lip. drawShelfBase adds a gentle wave of 0.75 units up and down.
  double lipY = 50;  // top of the lit lip
  // Also used by the icicles, rootlets and lava drips, so they hang from the same rim that was
  // painted.
  std::function<double(double)> edge;                        // rim y at x
  std::function<RGB(double, double)> band;                   // back band colour
  std::function<RGB(double, double, double)> face;           // lip face colour (x, y, depth below lip 0..1)
  // Blended in at up to 80% at the lip and gone 2.6 units below it.
  RGB lipLight{1, 1, 1};
  // Blended in over the last 3.5 units above the rim, up to 70%.
  RGB rimDark{0, 0, 0};
  // Opacity of the cast shadow right at the rim.
  double shadowA = 0.55;
};

// Decides per pixel between band, lip face and shadow. It should run before any rim decoration,
// which is painted over it.
void drawShelfBase(cairo_t* cr, double w, double h, const ShelfLook& look) {
  double s = deviceScale(cr);
  paintPixels(cr, w, h, [&](double x, double y, double* c) {
    double e = look.edge(x);
    // Share of the pixel covered by the shelf, which smooths the rim over one device pixel. A
    // centre right on the rim gives 0.5 and half a device pixel above it gives 1. The scale turns
    // user units into device pixels, so the edge is equally sharp at different sizes.
    double cov = clamp01((e - y) * s + 0.5);
    // Fully below the rim there is just black shadow, falling by a factor of e every 3.5 units:
    // 0.55 at the rim and about 0.07 seven units lower.
    if (cov <= 0) {
      double d = y - e;
      c[0] = c[1] = c[2] = 0;
      c[3] = look.shadowA * std::exp(-d / 3.5);
      return;
    }
    RGB col;
    double lip = look.lipY + 1.5 * std::sin(x * 0.09) * 0.5;
    if (y < lip) {
      col = look.band(x, y);
      // darker toward the lip (the ledge casts a soft shade on the band)
      col = scaled(col, 1 - 0.25 * smoothstep(lip - 10, lip, y));
    } else {
      // 0 at the lip and 1 at the rim: with the lip at 50 and the rim at 63.5, y = 56.75 gives
      // 0.5. The minimum of 1 prevents a division by zero where the rim comes close to the lip.
      double depth = clamp01((y - lip) / std::max(1.0, e - lip));
      col = look.face(x, y, depth);
      // lit upper corner of the lip
      col = mix(col, look.lipLight, (1 - smoothstep(0, 2.6, y - lip)) * 0.8);
      // dark underside near the rim
      col = mix(col, look.rimDark, smoothstep(e - 3.5, e, y) * 0.7);
    }
    // On a partly covered pixel the shadow shows through the uncovered part. With cov = 0.5 and
    // shadowA = 0.55 the final alpha is 0.5 + 0.275 * 0.5 = 0.6375.
    double shadowBelow = (1 - cov) * look.shadowA;
    c[0] = col.r * cov;
    c[1] = col.g * cov;
    c[2] = col.b * cov;
    c[3] = cov + shadowBelow * (1 - cov);
    // un-premultiply for paintPixels()
    if (c[3] > 0) {
      // The channels above were weighted by cov, so dividing by the final alpha gives straight
      // colour again.
      c[0] /= c[3];
      c[1] /= c[3];
      c[2] /= c[3];
    }
  });
}

double raggedEdge(double x, double base, double amp, uint32_t seed) {
  // Fixing the second coordinate takes a one-dimensional slice of the noise, so the rim depends on
  // x and the seed.
  double n = fractalNoise(x * 0.035, 0.5, 4, seed);
  // Folding the noise around 0.5 gives sharp creases where it crosses the middle. The chips just
  // push the rim downward, by up to 2.2 for noise between 0 and 1.
  double chip = std::fabs(valueNoise(x * 0.11, 2.5, seed + 5) - 0.5) * 2;
  return base + amp * (n - 0.5) * 2 + chip * 2.2;
}

// Rounded lumps along the rim.
double lumpyEdge(double x, double base, double amp, double period, uint32_t seed) {
  // Number of the lump, which picks its size through the hash. f is the position inside it: x = 30
  // with period 23 is lump 1 at about 0.3.
  double k = std::floor(x / period);
  double f = x / period - k;
  double a = 0.6 + 0.4 * hash01((int)k, 0, seed);
  // The sine is 0 at both ends of a lump, so neighbours of different size meet without a step. The
  // noise then roughens the curve by about 1 unit either way.
  return base + amp * a * std::sin(f * kPi) + (fractalNoise(x * 0.05, 1.5, 2, seed + 3) - 0.5) * 2;
}

// Icicles hanging from the rim.
void icicles(cairo_t* cr, double w, const std::function<double(double)>& edge, double maxLen, uint32_t seed,
             RGB tint) {
  SeededRandom rng(seed);
  // The random draws come in a fixed order: length, width, then the gap to the next icicle. One
  // more draw in the loop would change the icicles after it.
  for (double x = 6; x < w; x += rng.range(9, 17)) {
    double len = rng.range(maxLen * 0.35, maxLen);
    double wd = rng.range(3.5, 6.5);
    // The root starts 2.5 units above the rim so that no gap shows between ice and ledge.
    double top = edge(x) - 2.5;
    cairo_move_to(cr, x - wd / 2, top);
    // Two mirrored curves narrow quickly from the root and meet in a point at x.
    cairo_curve_to(cr, x - wd * 0.3, top + len * 0.45, x - 0.4, top + len * 0.8, x, top + len);
    cairo_curve_to(cr, x + 0.4, top + len * 0.8, x + wd * 0.3, top + len * 0.45, x + wd / 2, top);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(x - wd / 2, 0, x + wd / 2, 0);
    addStop(p, 0, hex(0xffffff), 0.95);
    addStop(p, 0.45, lighten(tint, 0.5), 0.9);
    addStop(p, 1, tint, 0.9);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColour(cr, darken(tint, 0.45), 0.6);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
  }
}

}  // namespace

ART_GENERATOR(scenery_shelf_rock) {
  art::image("images/ZORP/backgrounds/rock_shelf_320x70.png", 320, 70, [](cairo_t* cr, double w, double h) {
    ShelfLook look;
    // For noise in 0 to 1 the rim stays between 61 and 68.2, inside the 70-unit picture. The seeds
    // differ from layer to layer so the patterns do not line up.
    look.edge = [](double x) { return raggedEdge(x, 63.5, 2.5, 201); };
    look.band = [](double x, double y) {
      double n = fractalNoise(x * 0.05, y * 0.05, 3, 203);
      return scaled(mix(hex(0x3b4049), hex(0x474d56), n), 1 + grain(x, y, 205) * 0.06);
    };
    look.face = [](double x, double y, double d) {
      double n = fractalNoise(x * 0.08, y * 0.15, 4, 207);
      double f1, f2, id = 0;
      // Splits the face into stones. id gives a stone its own shade, and f2 - f1 nears 0 on the
      // border between two stones, which draws the dark joints.
      worley(x * 0.06, y * 0.08, 209, f1, f2, &id);
      RGB c = mix(hex(0x757c87), hex(0x959ca6), id * 0.5 + n * 0.5);
      c = mix(c, hex(0x3a3f47), (1 - smoothstep(0.0, 0.05, f2 - f1)) * 0.6);
      // The face dims from 1.05 at the lip to 0.75 at the rim, before grain.
      return scaled(c, (1.05 - 0.3 * d) * (1 + grain(x, y, 211) * 0.08));
    };
    look.lipLight = hex(0xd9e0ea);
    look.rimDark = hex(0x2a2e35);
    drawShelfBase(cr, w, h, look);
  });
}

ART_GENERATOR(scenery_shelf_brown_rock) {
  art::image("images/ZORP/backgrounds/brown_rock_shelf_320x70.png", 320, 70, [](cairo_t* cr, double w, double h) {
    ShelfLook look;
    look.edge = [](double x) { return raggedEdge(x, 63.5, 2.8, 221); };
    look.band = [](double x, double y) {
      double n = fractalNoise(x * 0.04, y * 0.06, 3, 223);
      return scaled(mix(hex(0x452312), hex(0x56301a), n), 1 + grain(x, y, 225) * 0.06);
    };
    look.face = [](double x, double y, double d) {
      // Depends on x alone and moves whole layers up or down by as much as 3 units, so the strata
      // undulate together. The sine below repeats about every 5.7 units of height.
      double warp = (fractalNoise(x * 0.03, 0.5, 2, 227) - 0.5) * 6;
      double band = std::sin((y + warp) * 1.1) * 0.5 + 0.5;
      RGB c = mix(hex(0xb0602f), hex(0xd78547), band * 0.6 + fractalNoise(x * 0.1, y * 0.2, 3, 229) * 0.4);
      return scaled(c, (1.05 - 0.3 * d) * (1 + grain(x, y, 231) * 0.08));
    };
    look.lipLight = hex(0xffd29a);
    look.rimDark = hex(0x3a1a0a);
    drawShelfBase(cr, w, h, look);
  });
}

ART_GENERATOR(scenery_shelf_soil) {
  art::image("images/ZORP/backgrounds/soil_shelf_320x77.png", 320, 77, [](cairo_t* cr, double w, double h) {
    ShelfLook look;
    look.lipY = 51;
    // Lumps 23 units wide that hang up to 3.5 below the base line at 62.
    look.edge = [](double x) { return lumpyEdge(x, 62, 3.5, 23, 241); };
    look.band = [](double x, double y) {
      double n = fractalNoise(x * 0.05, y * 0.05, 3, 243);
      return scaled(mix(hex(0x2c190c), hex(0x3a2213), n), 1 + grain(x, y, 245) * 0.08);
    };
    look.face = [](double x, double y, double d) {
      double n = fractalNoise(x * 0.09, y * 0.12, 4, 247);
      RGB c = mix(hex(0x6e4424), hex(0x8f5e36), n);
      // Rounding down gives one hash per cell of two thirds of a unit, so a speck is a small
      // square and not single-pixel noise. About 7% of the cells pass the threshold.
      double speck = hash01((int)std::floor(x * 1.5), (int)std::floor(y * 1.5), 249);
      if (speck > 0.93) c = lighten(c, 0.25);
      return scaled(c, (1.05 - 0.3 * d) * (1 + grain(x, y, 251) * 0.1));
    };
    look.lipLight = hex(0xc99a64);
    look.rimDark = hex(0x2a160a);
    drawShelfBase(cr, w, h, look);
    // dangling rootlets
    SeededRandom rng(253);
    // The rootlets and the pebbles below share one random sequence. Changing the number of draws
    // here moves the pebbles too.
    for (double x = 12; x < w; x += rng.range(22, 40)) {
      double top = look.edge(x) - 2;
      double len = rng.range(6, 14);
      double sway = rng.range(-3, 3);
      // The same curve is drawn twice: a wide dark line, then a narrower light one that leaves 0.6
      // units of outline on both sides.
      for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, x, top);
        // The control points swing to opposite sides, which gives the root an S bend.
        cairo_curve_to(cr, x + sway, top + len * 0.4, x - sway, top + len * 0.7, x + sway * 0.5, top + len);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        if (pass == 0) {
          setColour(cr, hex(0x2a160a), 0.9);
          cairo_set_line_width(cr, 2.6);
        } else {
          setColour(cr, hex(0xb98552));
          cairo_set_line_width(cr, 1.4);
        }
        cairo_stroke(cr);
      }
    }
    // small pebbles sitting in the lip
    for (int i = 0; i < 14; ++i) {
      double x = rng.range(8, w - 8), y = rng.range(54, 59);
      double r = rng.range(1.6, 3);
      cairo_arc(cr, x, y, r, 0, 2 * kPi);
      // The gradient's centre sits up and to the left, so the pebble looks lit from there.
      cairo_pattern_t* p = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.4, 0, x, y, r);
      addStop(p, 0, hex(0xc9b8a2));
      addStop(p, 1, hex(0x6c5a48));
      fillWith(cr, p);
    }
  });
}

ART_GENERATOR(scenery_shelf_lava) {
  art::image("images/ZORP/backgrounds/lava_shelf_320x70.png", 320, 70, [](cairo_t* cr, double w, double h) {
    ShelfLook look;
    look.edge = [](double x) { return raggedEdge(x, 62.5, 3, 261); };
    look.band = [](double x, double y) {
      double n = fractalNoise(x * 0.05, y * 0.05, 3, 263);
      return scaled(mix(hex(0x1c1313), hex(0x291a18), n), 1 + grain(x, y, 265) * 0.08);
    };
    look.face = [](double x, double y, double d) {
      double n = fractalNoise(x * 0.06, y * 0.1, 3, 267);
      double f1, f2;
      // Adding the noise to x bends the cell borders, so the cracks do not look straight.
      worley(x * 0.07 + n, y * 0.12, 269, f1, f2);
      double crack = 1 - smoothstep(0.0, 0.08, f2 - f1);
      // Same border distance as the crack but with a wider falloff. The orange halo is blended
      // first, so the bright core stays on top.
      double halo = 1 - smoothstep(0.0, 0.3, f2 - f1);
      RGB c = mix(hex(0x3a2622), hex(0x55342c), n);
      c = scaled(c, (1.0 - 0.25 * d) * (1 + grain(x, y, 271) * 0.1));
      double heat = 0.5 + 0.5 * d;  // hotter toward the rim
      c = mix(c, hex(0xff5a14), halo * heat * 0.45);
      c = mix(c, hex(0xffd060), crack * heat);
      return c;
    };
    look.lipLight = hex(0xff9a4a);
    // Bright here in spite of the field's name: the underside of the lava shelf glows where the
    // other shelves darken.
    look.rimDark = hex(0xff6a1a);
    drawShelfBase(cr, w, h, look);
    // glowing drips under the rim
    SeededRandom rng(273);
    for (double x = 20; x < w; x += rng.range(30, 60)) {
      double top = look.edge(x) - 2;
      double len = rng.range(3, 6.5);
      // The glow goes under the drip, which is painted over it and keeps a clear outline.
      glow(cr, x, top + len, 6, hex(0xff7a20), 0.5);
      cairo_move_to(cr, x - 2.2, top);
      cairo_curve_to(cr, x - 2, top + len * 0.7, x - 1.6, top + len, x, top + len);
      cairo_curve_to(cr, x + 1.6, top + len, x + 2, top + len * 0.7, x + 2.2, top);
      cairo_close_path(cr);
      cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, top + len);
      addStop(p, 0, hex(0xff7a20));
      addStop(p, 1, hex(0xffe080));
      fillWith(cr, p);
    }
  });
}

ART_GENERATOR(scenery_shelf_ice) {
  art::image("images/ZORP/backgrounds/ice_shelf_320x70.png", 320, 70, [](cairo_t* cr, double w, double h) {
    ShelfLook look;
    look.lipY = 48;
    // The rim sits higher than on the rock shelves and leaves room below for the icicles.
    look.edge = [](double x) { return lumpyEdge(x, 58, 2.5, 19, 281); };
    look.band = [](double x, double y) {
      double n = fractalNoise(x * 0.04, y * 0.06, 3, 283);
      return scaled(mix(hex(0x1b4a78), hex(0x245c90), n), 1 + grain(x, y, 285) * 0.04);
    };
    look.face = [](double x, double y, double d) {
      double f1, f2, id = 0;
      worley(x * 0.07, y * 0.1, 287, f1, f2, &id);
      RGB c = mix(hex(0x7cc4ec), hex(0xb4e4fa), id);
      c = mix(c, hex(0xffffff), (1 - smoothstep(0.0, 0.06, f2 - f1)) * 0.5);
      return scaled(c, 1.05 - 0.3 * d);
    };
    look.lipLight = hex(0xffffff);
    look.rimDark = hex(0x3a7ab4);
    look.shadowA = 0.4;
    drawShelfBase(cr, w, h, look);
    // Painted after the base, so the ice covers the rim and its shadow.
    icicles(cr, w, look.edge, 12, 289, hex(0x7cc4ec));
  });
}

ART_GENERATOR(scenery_shelf_ice2) {
  art::image("images/ZORP/backgrounds/ice2_shelf_320x77.png", 320, 77, [](cairo_t* cr, double w, double h) {
    ShelfLook look;
    look.lipY = 50;
    look.edge = [](double x) { return lumpyEdge(x, 61, 5, 27, 291); };
    look.band = [](double x, double y) {
      double n = fractalNoise(x * 0.04, y * 0.06, 3, 293);
      return scaled(mix(hex(0x14284e), hex(0x1c3662), n), 1 + grain(x, y, 295) * 0.04);
    };
    look.face = [](double x, double y, double d) {
      // snow: white with blue shading toward the underside
      double n = fractalNoise(x * 0.1, y * 0.1, 3, 297);
      // Mostly depth: snow is near white at the lip and bluish at the rim, with noise shifting the
      // blend by up to 0.1 either way.
      RGB c = mix(hex(0xf6fbff), hex(0xb8d2ee), d * 0.8 + (n - 0.5) * 0.2);
      // One hash per half-unit cell; about 1.5% of the cells turn pure white.
      double sparkle = hash01((int)std::floor(x * 2), (int)std::floor(y * 2), 299);
      if (sparkle > 0.985) c = hex(0xffffff);
      return c;
    };
    look.lipLight = hex(0xffffff);
    look.rimDark = hex(0x7c9cc8);
    look.shadowA = 0.45;
    drawShelfBase(cr, w, h, look);
    icicles(cr, w, look.edge, 13, 301, hex(0x8cb8e8));
  });
}
