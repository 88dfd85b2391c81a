// Stage map furniture: the stage banners, the level building, the padlock, the label
// strip and the "Locked" sign.
#include <cmath>

#include "art.h"
#include "drawing/colour.h"
#include "drawing/gems.h"
#include "drawing/lettering.h"
#include "drawing/pixels.h"
#include "drawing/shapes.h"

using namespace drawing;

namespace {
const char* kDir = "images/default/level_select/";
// Joins the two parts with no separator, so kDir has to keep its trailing slash.
std::string mapPicture(const std::string& f) { return std::string(kDir) + f; }

// Shared by the banner parts and the "Locked" plate. The building and the small padlock set their
// own shadow colours.
const RGB kShadow{0.08, 0.04, 0.15};

// ---------------------------------------------------------------- banner
struct BannerInfo {
  // Used twice: it picks the picture's file name and is printed on the tab.
  int stage;
  const char* name;
  // Band colour. The tails, folds, outlines and gradients are lightened or darkened from it, so
  // one value recolours the whole banner apart from the gold tab.
  uint32_t color;
};
// BANNER_GEN indexes this table from 0 while the stages count from 1, so scenery_banner_0 draws
// the Banner_1 picture.
const BannerInfo kBanners[] = {{1, "Easy Stacks", 0x60809e},  {2, "Medium Stacks", 0xd0652e},
                               {3, "Harder Stacks", 0x3ea84a}, {4, "Moving Stacks", 0xd8342c},
                               {5, "Tilt-Enabled Stacks", 0x2f95d8}, {6, "Survivor Stacks", 0x5446c0}};

// Paints back to front: tails and folds, band, stitches, gloss, name, then the tab. Later layers
// hide the rough joins of earlier ones, so the order matters. Most offsets are fixed numbers
// chosen for the 323x118 picture.
void drawBanner(cairo_t* cr, double w, double h, const BannerInfo& b) {
  RGB col = hex(b.color);
  RGB dark = darken(col, 0.55);
  const double cx = w / 2, x0 = 34, x1 = w - 34, top = 44, bandH = 44;
  // Downward bend of the band at x: a parabola that is 0 at the centre and 9 at both ends. With w
  // = 323 the band runs from 34 to 289, so x = 289 gives u = 1 and a drop of 9. Every edge that
  // follows the band adds this, which keeps them parallel.
  auto arc = [&](double x) {
    double u = (x - cx) / (x1 - x0) * 2;
    return 9 * u * u;
  };
  // tails: behind the band, lower, with a V notch
  for (int side = 0; side < 2; ++side) {
    // Points outward, -1 on the left and 1 on the right, so the same formulas serve both tails.
    double sgn = side ? 1 : -1;
    // The tail starts 14 units inside the band's end, where the band painted later covers the
    // joint.
    double inner = side ? x1 - 14 : x0 + 14;
    double outer = side ? w - 3 : 3;
    double ty = top + 14 + arc(inner);
    cairo_new_path(cr);
    cairo_move_to(cr, inner, ty);
    cairo_line_to(cr, outer, ty + 6);
    // The tip of the notch lies 12 units back toward the centre and halfway down the outer edge,
    // 0.45 being half of 0.9.
    cairo_line_to(cr, outer - sgn * 12, ty + 6 + bandH * 0.45);
    cairo_line_to(cr, outer, ty + 6 + bandH * 0.9);
    cairo_line_to(cr, inner, ty + bandH * 0.9 + 2);
    cairo_close_path(cr);
    // The shadow is painted from a copy and the tail's path is then rebuilt from it, so the fill
    // does not depend on what softShadow leaves as the current path. The copy belongs to this loop
    // pass and is freed below.
    cairo_path_t* p = cairo_copy_path(cr);
    softShadow(cr, w, h, 3, 0.45, p, 0, 3, kShadow);
    cairo_new_path(cr);
    cairo_append_path(cr, p);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, ty, 0, ty + bandH);
    addStop(g, 0, darken(col, 0.15));
    addStop(g, 1, darken(col, 0.4));
    // The stroke that follows reuses this path, so the fill has to keep it.
    fillWith(cr, g, true);
    setColour(cr, darken(col, 0.65));
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_path_destroy(p);
    // fold triangle where the tail tucks behind
    double foldX = side ? x1 : x0;
    // Lower corner of the band at this end: 44 + 9 + 44 = 97 with the values above. The fold spans
    // from there to the tail's lower inner corner, bridging the gap between band and tail.
    double foldY = top + arc(foldX) + bandH;
    cairo_move_to(cr, foldX, foldY - 2);
    cairo_line_to(cr, inner, ty + bandH * 0.9 + 2);
    cairo_line_to(cr, foldX - sgn * 0.5, foldY + 8);
    cairo_close_path(cr);
    setColour(cr, darken(col, 0.7));
    cairo_fill(cr);
  }
  // main band
  cairo_new_path(cr);
  // The outline runs left to right along the top and back along the bottom, so closing it adds
  // just the short left side. The 0.01 slack keeps the end point itself in the loop.
  for (double x = x0; x <= x1 + 0.01; x += 1) cairo_line_to(cr, x, top + arc(x));
  for (double x = x1; x >= x0 - 0.01; x -= 1) cairo_line_to(cr, x, top + bandH + arc(x));
  cairo_close_path(cr);
  // Kept past the fill because the gloss clips to the same shape later. It is freed after that.
  cairo_path_t* band = cairo_copy_path(cr);
  softShadow(cr, w, h, 4, 0.5, band, 0, 4, kShadow);
  cairo_new_path(cr);
  cairo_append_path(cr, band);
  // The extra 9 units match the bend at the ends, so the gradient reaches the lowest point of the
  // band.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, top + bandH + 9);
  addStop(g, 0, lighten(col, 0.3));
  addStop(g, 0.45, col);
  addStop(g, 1, darken(col, 0.25));
  fillWith(cr, g, true);
  setColour(cr, dark);
  cairo_set_line_width(cr, 2.4);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  // stitched trims
  for (int k = 0; k < 2; ++k) {
    // The two trims run 5 units inside the upper and the lower edge.
    double off = k ? bandH - 5 : 5;
    cairo_new_path(cr);
    for (double x = x0 + 5; x <= x1 - 5; x += 1) cairo_line_to(cr, x, top + off + arc(x));
    const double dash[] = {3.5, 2.5};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    // The dash pattern stays in the context until it is changed. Without this reset the tab's
    // outline would be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  // gloss on the upper half
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_append_path(cr, band);
  // Keeps the gloss inside the band. The surrounding save and restore lift the clip again,
  // otherwise the tab, most of which lies above the band, would be cut off.
  cairo_clip(cr);
  cairo_new_path(cr);
  for (double x = x0; x <= x1 + 0.01; x += 1) cairo_line_to(cr, x, top + arc(x));
  for (double x = x1; x >= x0 - 0.01; x -= 1) cairo_line_to(cr, x, top + bandH * 0.42 + arc(x));
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_path_destroy(band);

  // the name along the band
  double fontSize = 21;
  useFont(cr, fontSize);
  double maxW = (x1 - x0) - 30;
  double nameW = textWidth(cr, b.name);
  // Long names shrink and short ones stay at 21. The width is taken as proportional to the size: a
  // name 300 wide against the limit of 225 gets 21 * 0.75 = 15.75. The font must be set again
  // before the path is built.
  if (nameW > maxW) {
    fontSize *= maxW / nameW;
    useFont(cr, fontSize);
  }
  // Puts the baseline a little below the band's middle so the letters look centred: 44 + 22 + 7.56
  // = 73.56 at full size.
  double base = top + bandH / 2 + fontSize * 0.36;
  curvedTextPath(cr, b.name, cx, [&](double x) { return base + arc(x); });
  inkLettering(cr, hex(0xffffff), hex(0xfff0c0), darken(col, 0.7), 2.4, base - fontSize * 0.8, base, 1.5);

  // "Stage k" tab above the band
  const double tabW = 76, tabH = 22, tabX = cx - tabW / 2, tabY = top - tabH + 4;
  // The tab covers y 26 to 48, so its last 4 units overlap the band's top at 44 and leave no gap.
  roundRect(cr, tabX, tabY, tabW, tabH, 8);
  cairo_path_t* tab = cairo_copy_path(cr);
  softShadow(cr, w, h, 2.5, 0.4, tab, 0, 2, kShadow);
  cairo_new_path(cr);
  cairo_append_path(cr, tab);
  cairo_pattern_t* tg = cairo_pattern_create_linear(0, tabY, 0, tabY + tabH);
  addStop(tg, 0, hex(0xffe68a));
  addStop(tg, 1, hex(0xf0a828));
  fillWith(cr, tg, true);
  setColour(cr, hex(0x8a4a10));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_path_destroy(tab);
  useFont(cr, 12);
  labelOnBaseline(cr, "Stage " + std::to_string(b.stage), cx, tabY + 15.5, hex(0x6a3408), hex(0xfff4c0), 0);
}

// ---------------------------------------------------------------- building
// A jewel block: bevelled rectangle lit from the top left, with a thick outline.
void block(cairo_t* cr, double x, double y, double w, double h, RGB col, double ow = 2.6) {
  // Bevel width, a fifth of the shorter side: a 24x54 block gets 4.8.
  double in = std::min(w, h) * 0.2;
  roundRect(cr, x, y, w, h, 3);
  setColour(cr, darken(col, 0.6));
  // Half of a stroke falls inside the shape and is covered by the fill, so the width is doubled to
  // leave ow visible outside.
  cairo_set_line_width(cr, ow * 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  setColour(cr, col);
  cairo_fill(cr);
  struct Face {
    double ax, ay, bx, by, cx, cy, dx, dy, light;
  };
  // Four trapezoids between the outer and the inner rectangle: top, left, right and bottom. The
  // last number is the light on that side. Positive values lighten and negative ones darken, which
  // makes the top brightest and the bottom darkest.
  const Face faces[] = {
      {x, y, x + w, y, x + w - in, y + in, x + in, y + in, 0.5},
      {x, y, x + in, y + in, x + in, y + h - in, x, y + h, 0.25},
      {x + w, y, x + w, y + h, x + w - in, y + h - in, x + w - in, y + in, -0.25},
      {x, y + h, x + in, y + h - in, x + w - in, y + h - in, x + w, y + h, -0.4},
  };
  for (auto& f : faces) {
    cairo_move_to(cr, f.ax, f.ay);
    cairo_line_to(cr, f.bx, f.by);
    cairo_line_to(cr, f.cx, f.cy);
    cairo_line_to(cr, f.dx, f.dy);
    cairo_close_path(cr);
    setColour(cr, f.light > 0 ? lighten(col, f.light) : darken(col, -f.light));
    cairo_fill(cr);
  }
  cairo_rectangle(cr, x + in, y + in, w - 2 * in, h - 2 * in);
  cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x + w, y + h);
  addStop(p, 0, lighten(col, 0.3));
  addStop(p, 1, darken(col, 0.05));
  fillWith(cr, p);
  cairo_arc(cr, x + in * 1.6, y + in * 1.5, std::min(w, h) * 0.07, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_fill(cr);
}

// Coordinates are fixed for the 153x136 picture; w and h serve just the blurred shadow layer. The
// ground-floor blocks all end at y = 126 (72 + 54, 86 + 40, 100 + 26), and the upper tier ends at
// 86, where the base blocks begin. Move one block and its neighbours must follow.
void drawBuilding(cairo_t* cr, double w, double h) {
  // ground shadow
  paintBlurred(cr, w, h, 4, 0.5, [&](cairo_t* c) {
    ellipsePath(c, 80, 127, 66, 7);
    cairo_set_source_rgb(c, 0.1, 0.05, 0.15);
    cairo_fill(c);
  });
  // left turret
  block(cr, 14, 72, 24, 54, gem::teal());
  drawGem(cr, GemShape::Triangle, 26, 58, 15, gem::orange(), 2.4);
  // base blocks
  block(cr, 38, 86, 42, 40, gem::blue());
  block(cr, 80, 86, 42, 40, gem::purple());
  // right low annex: a round jewel on a small block
  block(cr, 122, 100, 22, 26, gem::green());
  // upper tier
  block(cr, 50, 46, 58, 40, gem::yellow());
  // round window in the upper tier
  cairo_arc(cr, 79, 66, 11, 0, 2 * kPi);
  setColour(cr, hex(0x6a4a10));
  cairo_fill(cr);
  cairo_arc(cr, 79, 66, 8.5, 0, 2 * kPi);
  cairo_pattern_t* win = cairo_pattern_create_radial(76, 63, 1, 79, 66, 9);
  addStop(win, 0, hex(0xfff8d0));
  addStop(win, 1, hex(0xffc040));
  fillWith(cr, win);
  // The bars end exactly on the pane's edge, 8.5 units from the centre (79, 66), and so meet the
  // frame ring.
  cairo_move_to(cr, 79, 57.5);
  cairo_line_to(cr, 79, 74.5);
  cairo_move_to(cr, 70.5, 66);
  cairo_line_to(cr, 87.5, 66);
  setColour(cr, hex(0x6a4a10));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // door in the right base block (the building faces left to right)
  cairo_new_path(cr);
  // The arch has its centre at x = 101 and radius 9, so it meets the jambs at 92 and 110. The arc
  // from pi to 2 pi passes over the top.
  cairo_move_to(cr, 92, 126);
  cairo_line_to(cr, 92, 108);
  cairo_arc(cr, 101, 108, 9, kPi, 2 * kPi);
  cairo_line_to(cr, 110, 126);
  cairo_close_path(cr);
  setColour(cr, hex(0x3a1a50));
  cairo_fill_preserve(cr);
  setColour(cr, hex(0xfff0c0));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_arc(cr, 106, 117, 1.6, 0, 2 * kPi);
  setColour(cr, hex(0xffd040));
  cairo_fill(cr);
  // little window in the blue block
  roundRect(cr, 50, 96, 16, 14, 3);
  setColour(cr, hex(0x1a3a6a));
  cairo_fill_preserve(cr);
  setColour(cr, hex(0xfff0c0));
  cairo_set_line_width(cr, 1.8);
  cairo_stroke(cr);
  cairo_rectangle(cr, 52, 98, 12, 10);
  setColour(cr, hex(0xffd866), 0.9);
  cairo_fill(cr);
  // roof: a big red triangle jewel
  drawGem(cr, GemShape::Triangle, 79, 30, 30, gem::red(), 2.6);
  // flag pole and pennant to the right
  cairo_move_to(cr, 79, 1.5);
  cairo_line_to(cr, 79, 14);
  setColour(cr, hex(0x4a2a10));
  cairo_set_line_width(cr, 2.6);
  cairo_stroke(cr);
  cairo_move_to(cr, 80, 2);
  cairo_curve_to(cr, 90, -1, 96, 7, 106, 4);
  cairo_line_to(cr, 98, 10);
  cairo_curve_to(cr, 92, 13, 86, 8, 80, 12);
  cairo_close_path(cr);
  setColour(cr, hex(0x8a1a2a));
  cairo_set_line_width(cr, 2.4);
  // Outline first, then fill: the fill covers the inner half and leaves about 1.2 units of dark
  // rim.
  cairo_stroke_preserve(cr);
  setColour(cr, gem::yellow());
  cairo_fill(cr);
  // Centred over the green annex (122 to 144) with its lower edge near that block's top at y =
  // 100.
  drawGem(cr, GemShape::Round, 133, 92, 9, gem::yellow(), 1.8);
}

// cx is the centre line and top the upper edge of the shackle's dark outline: the arc's crest is
// at 5 * s and half the stroke is 5 * s. The lock ends about 61.5 * s lower, so at s = 1 and top =
// 3 it just fits the 65-unit picture.
void drawPadlock(cairo_t* cr, double cx, double top, double s) {
  // shackle
  cairo_new_path(cr);
  cairo_arc(cr, cx, top + 18 * s, 13 * s, kPi, 2 * kPi);
  cairo_line_to(cr, cx + 13 * s, top + 28 * s);
  // Starts a second subpath for the left leg, which ends where the arc began. The round caps hide
  // that seam.
  cairo_move_to(cr, cx - 13 * s, top + 28 * s);
  cairo_line_to(cr, cx - 13 * s, top + 18 * s);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColour(cr, hex(0x2a2a3a));
  cairo_set_line_width(cr, 10 * s);
  // The same path is stroked twice. The wide dark pass and the narrower metal pass leave a rim of
  // 2.25 * s on both sides.
  cairo_stroke_preserve(cr);
  cairo_pattern_t* sg = cairo_pattern_create_linear(cx - 15 * s, 0, cx + 15 * s, 0);
  addStop(sg, 0, hex(0xe6eaf2));
  addStop(sg, 0.5, hex(0x9aa2b4));
  addStop(sg, 1, hex(0xd0d6e2));
  cairo_set_source(cr, sg);
  cairo_set_line_width(cr, 5.5 * s);
  cairo_stroke(cr);
  cairo_pattern_destroy(sg);
  // body
  double bx = cx - 22 * s, by = top + 26 * s, bw = 44 * s, bh = 33 * s;
  // Painted after the shackle so it hides the feet of the legs, which reach 2 * s below the body's
  // upper edge.
  roundRect(cr, bx, by, bw, bh, 7 * s);
  setColour(cr, hex(0x6a3a08));
  cairo_set_line_width(cr, 5 * s);
  cairo_stroke_preserve(cr);
  cairo_pattern_t* bg = cairo_pattern_create_linear(0, by, 0, by + bh);
  addStop(bg, 0, hex(0xffe680));
  addStop(bg, 0.5, hex(0xffc030));
  addStop(bg, 1, hex(0xd88a10));
  fillWith(cr, bg);
  roundRect(cr, bx + 3 * s, by + 3 * s, bw - 6 * s, bh * 0.36, 5 * s);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_fill(cr);
  // keyhole
  cairo_arc(cr, cx, by + bh * 0.45, 4.6 * s, 0, 2 * kPi);
  // The slot runs the same way round as the circle, so their overlap stays filled when both are
  // filled as one path.
  cairo_move_to(cr, cx - 2.6 * s, by + bh * 0.5);
  cairo_line_to(cr, cx + 2.6 * s, by + bh * 0.5);
  cairo_line_to(cr, cx + 3.6 * s, by + bh * 0.8);
  cairo_line_to(cr, cx - 3.6 * s, by + bh * 0.8);
  cairo_close_path(cr);
  setColour(cr, hex(0x4a2404));
  cairo_fill(cr);
}

}  // namespace

// The index is pasted into the generator's name, so it must be a plain number within kBanners. The
// lambda may hold b by reference because the table is static.
#define BANNER_GEN(i)                                                                                      \
  ART_GENERATOR(scenery_banner_##i) {                                                                      \
    const BannerInfo& b = kBanners[i];                                                                     \
    art::image(mapPicture("Banner_" + std::to_string(b.stage) + "_323x118.png"), 323, 118,                          \
               [&](cairo_t* cr, double w, double h) { drawBanner(cr, w, h, b); });                         \
  }
// One use per table row. A new stage needs a row in kBanners and a line here.
BANNER_GEN(0)
BANNER_GEN(1)
BANNER_GEN(2)
BANNER_GEN(3)
BANNER_GEN(4)
BANNER_GEN(5)

ART_GENERATOR(scenery_building) {
  art::image(mapPicture("Building1_LR_153x136.png"), 153, 136, [](cairo_t* cr, double w, double h) {
    // At w = 153 the first term is 0 and the building moves 2 units right.
    cairo_translate(cr, (w - 153) / 2 + 2, 0);
    drawBuilding(cr, w, h);
  });
  art::image(mapPicture("Building1_RL_153x136.png"), 153, 136, [](cairo_t* cr, double w, double h) {
    // mirror image, drawn into a layer so the shadows mirror too
    cairo_translate(cr, w, 0);
    // Together with the translations, a point at x lands at w - (x + 2): the left turret's centre
    // at 26 moves to 125.
    cairo_scale(cr, -1, 1);
    cairo_translate(cr, 2, 0);
    drawBuilding(cr, w, h);
  });
}

ART_GENERATOR(scenery_lock) {
  art::image(mapPicture("Lock_Small_62x65.png"), 62, 65, [](cairo_t* cr, double w, double h) {
    // The shadow matches the lock's body (x 9 to 53, y 29 to 62), shifted 1 down and widened 2 to
    // the right.
    paintBlurred(cr, w, h, 2.5, 0.45, [&](cairo_t* c) {
      roundRect(c, 9, 30, 46, 33, 7);
      cairo_set_source_rgb(c, 0.1, 0.05, 0.1);
      cairo_fill(c);
    });
    drawPadlock(cr, 31, 3, 1.0);
  });
}

ART_GENERATOR(scenery_level_title_bg) {
  art::image(mapPicture("level_title_bg.png"), 64, 16, [](cairo_t* cr, double w, double h) {
    // The half-unit inset keeps the 1-unit outline inside the picture. A radius of half the height
    // makes the ends round.
    roundRect(cr, 0.5, 0.5, w - 1, h - 1, (h - 1) / 2);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.12, 0.1, 0.2, 0.72);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.02, 0.02, 0.06, 0.72);
    fillWith(cr, p, true);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Starts and stops half a height from the ends, so the light line stays on the straight part
    // of the strip.
    cairo_move_to(cr, h / 2, 2.2);
    cairo_line_to(cr, w - h / 2, 2.2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  });
}

ART_GENERATOR(scenery_locked_title) {
  art::image(mapPicture("Locked_Title_210x88.png"), 210, 88, [](cairo_t* cr, double w, double h) {
    // The margins leave room for the blurred shadow, which falls 3 units lower.
    roundRect(cr, 5, 4, w - 10, h - 11, 14);
    cairo_path_t* plate = cairo_copy_path(cr);
    softShadow(cr, w, h, 3, 0.5, plate, 0, 3, kShadow);
    cairo_new_path(cr);
    cairo_append_path(cr, plate);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 4, 0, h - 7);
    addStop(p, 0, hex(0x5a4a8a));
    addStop(p, 1, hex(0x2e2458));
    fillWith(cr, p, true);
    setColour(cr, hex(0xffcf4a));
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    cairo_path_destroy(plate);
    roundRect(cr, 9, 8, w - 18, (h - 11) * 0.42, 10);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
    cairo_fill(cr);
    drawPadlock(cr, 38, 9, 0.72);
    useFont(cr, 27);
    double wordW = textWidth(cr, "Locked");
    // Centres the word in the space right of the padlock: between 62 and 196, so at 129. The
    // lock's outline ends near x = 56.
    double wordX = 62 + (w - 14 - 62) / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, wordX - wordW / 2, 44);
    cairo_text_path(cr, "Locked");
    inkLettering(cr, hex(0xffffff), hex(0xffd870), hex(0x1e1640), 2.2, 24, 44, 1.2);
    const char* sub = "Pass the level before to open it";
    double fontSize = 10;
    useFont(cr, fontSize);
    double subW = textWidth(cr, sub);
    // Shrinks the line in proportion if it is wider than 180, as the banner names do.
    if (subW > w - 30) {
      fontSize *= (w - 30) / subW;
      useFont(cr, fontSize);
    }
    labelOnBaseline(cr, sub, w / 2, 66, hex(0xe8e2ff), hex(0x1e1640), 0);
  });
}
