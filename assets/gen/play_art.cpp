// Level-play screen art: jewels, count-in words, results, stars, round buttons, the tilt
// widget, particles, the popup panel, and the buttons of the title screen, the
// leaderboard and the replay player.
#include <functional>
#include <string>
#include <vector>

#include "art.h"
#include "drawing/buttons.h"
#include "drawing/colour.h"
#include "drawing/lettering.h"
#include "drawing/palette.h"
#include "drawing/shapes.h"
#include "jewel_art.h"
#include "levels/jewel_pictures.h"

using namespace drawing;

namespace {

// Found by every skin through the skin-aware lookup's fallback.
const std::string kDir = "images/default/";
// The particle pictures are asked for by their full name in the live skin's folder.
const std::string kParticleDir = "images/ZORP/";

using jewel_art::Pt;

// ---- jewels ---------------------------------------------------------------------------
void jewelAt(cairo_t* cr, const char* shape, RGB c, double centreX) {
  // drawJewelPicture draws around the origin, so the origin is first moved to the middle of the
  // picture; 128 is half of the 256 height that play_jewels asks for.
  cairo_translate(cr, centreX, 128);
  jewel_art::drawJewelPicture(cr, shape, c);
}

// Draws one picture for each pair of jewel colour and shape, with the file name coming from
// jewelImageName so that it is built in one place.
ART_GENERATOR(play_jewels) {
  struct Shape {
    const char* name;
    double width;
  };
  // The teardrop is narrower than the others, and since the centre is taken as half the width, it
  // is drawn around x = 89.5 instead of 128.
  const Shape shapes[] = {{"square", 256}, {"triangle", 256}, {"circle", 256}, {"teardrop", 179}};
  for (auto& colour : jewelColourNames()) {
    RGB c = jewelColour(colour);
    // The drawing callback below captures shape and c by reference, so it is valid only while this
    // pass of the loop lasts. A callback that had to be kept for later would need copies, as
    // word() and roundButton() take.
    for (const Shape& shape : shapes)
      art::image(kDir + pellimar::jewelImageName(shape.name, colour), shape.width, 256,
                 [&](cairo_t* cr, double, double) { jewelAt(cr, shape.name, c, shape.width / 2); }, art::Variants::PlainOnly);
  }
}

// ---- words ----------------------------------------------------------------------------
Lettering warm(double ow) { return {rgb(255, 240, 120), rgb(255, 150, 20), rgb(110, 45, 10), ow, ow * 0.7, 0.5}; }
// Fields are in the same order as in warm(): three colours, ow, a second size tied to it, and a
// last fraction. An ow of 3.5 gives 2.45 for the second size, so callers choose one number for the
// whole look.
Lettering hot(double ow) { return {rgb(255, 200, 90), rgb(235, 70, 30), rgb(105, 25, 10), ow, ow * 0.7, 0.5}; }
Lettering leafy(double ow) { return {rgb(190, 255, 120), rgb(50, 175, 40), rgb(20, 75, 15), ow, ow * 0.7, 0.5}; }
Lettering gold(double ow) { return {rgb(255, 250, 170), rgb(250, 170, 20), rgb(105, 55, 5), ow, ow * 0.7, 0.55}; }
Lettering sad(double ow) { return {rgb(255, 150, 130), rgb(200, 35, 40), rgb(80, 10, 20), ow, ow * 0.7, 0.45}; }
Lettering icy(double ow) { return {rgb(255, 255, 255), rgb(140, 200, 255), rgb(25, 50, 110), ow, ow * 0.7, 0.4}; }

// Centres one line of text in a box one unit smaller than the picture on each side: 182 x 62 gives
// a 180 x 60 box around (91, 31). The callback holds copies of s and look, so the caller may pass
// temporaries.
void word(const std::string& path, double w, double h, const std::string& s, const Lettering& look) {
  art::image(path, w, h, [=](cairo_t* cr, double W, double H) { fancyText(cr, s, W / 2, H / 2, W - 2, H - 2, look); });
}

// A little white four-point sparkle.
void whiteSparkle(cairo_t* cr, double x, double y, double r, double alpha) {
  // Tied to r so that the sparkle keeps its proportions at any size; r = 9 gives 1.44.
  double b = r * 0.16;
  sparklePath(cr, x, y, r, b);
  cairo_set_source_rgba(cr, 1, 1, 1, alpha);
  cairo_fill(cr);
}

// The sizes written in these file names repeat the width and height passed beside them, so a
// change to one has to be made to the other as well.
ART_GENERATOR(play_words) {
  word(kDir + "ready_182x62_2x.png", 182, 62, "Ready", warm(3.5));
  word(kDir + "set_140x52_2x.png", 140, 52, "Set", hot(3.5));
  word(kDir + "go_163x77_2x.png", 163, 77, "Go!", leafy(4));
  // Gives Count_Time_1 to Count_Time_5; there is no picture for zero.
  for (int d = 1; d <= 5; ++d)
    word(kDir + "Count_Time_" + std::to_string(d) + "_61x87_2x.png", 61, 87, std::to_string(d), warm(4));
  word(kDir + "paused_141x53_2x.png", 141, 53, "Paused", icy(3.5));

  art::image(kDir + "Level_Complete_220x90_2x.png", 220, 90, [](cairo_t* cr, double w, double h) {
    // The two lines overlap slightly on purpose of layout: this box covers y 2 to 40 and the next
    // one 38 to 86, which together fit the 90 units of height.
    fancyText(cr, "Level", w / 2, 21, 110, 38, gold(3));
    fancyText(cr, "Complete!", w / 2, 62, w - 4, 48, gold(3.5));
    // Drawn after the words so that the sparkles lie on top of the letters.
    whiteSparkle(cr, 30, 18, 9, 0.95);
    whiteSparkle(cr, 190, 16, 7, 0.9);
    whiteSparkle(cr, 205, 40, 4, 0.8);
  });

  art::image(kDir + "Level_Failed_157x120_2x.png", 157, 120, [](cairo_t* cr, double w, double h) {
    // a gem split in two behind the words
    std::vector<Pt> crack = {{-20, -140}, {-4, -70}, {-34, -20}, {12, 30}, {-8, 85}, {18, 140}};
    // Each pass clips to one side of the same crack line and draws the whole gem through it, so
    // the broken edges match. The save and restore around a pass are needed because a clip can
    // only shrink: without them the right half would be cut down to what the left half's clip let
    // through.
    for (int side = 0; side < 2; ++side) {
      cairo_save(cr);
      // Moves the halves 5 units either way from the middle, to x = 73.5 and 83.5. The opposite
      // turns of 0.12 radians, about 7 degrees, then make the gap widen towards the top.
      cairo_translate(cr, w / 2 + (side ? 5 : -5), 56);
      cairo_rotate(cr, side ? 0.12 : -0.12);
      // Brings the 256-unit jewel down to about 97 units. The crack points are in the jewel's own
      // units, so this has to come before the path is built.
      cairo_scale(cr, 0.38, 0.38);
      cairo_new_path(cr);
      // The outer side of the clip, at 200, and its ends at -140 and 140 lie beyond the jewel's
      // 128-unit half size, so the crack is the one edge that cuts the gem.
      double edge = side ? 200 : -200;
      cairo_move_to(cr, edge, -140);
      for (auto& p : crack) cairo_line_to(cr, p.x, p.y);
      cairo_line_to(cr, edge, 140);
      cairo_close_path(cr);
      cairo_clip(cr);
      jewel_art::drawJewelPicture(cr, "square", rgb(150, 135, 175));
      cairo_restore(cr);
    }
    // The words come last, over the gem, with the clip and transform already undone by the
    // restore.
    fancyText(cr, "Level", w / 2, 30, w - 20, 50, sad(3.5));
    fancyText(cr, "Failed", w / 2, 86, w - 4, 56, sad(3.5));
  });
}

// ---- stars ----------------------------------------------------------------------------
void starSlot(cairo_t* cr, double cx, double cy, double r, bool filled) {
  // Both branches start from this outline; r * 0.46 sets how deep the notches between the arms go.
  starPath(cr, cx, cy, r, r * 0.46);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (filled) {
    // The outline is needed for the shadow, the body and the gloss, but filling and clipping use
    // up the current path, so a copy is kept and appended again for each.
    cairo_path_t* p = cairo_copy_path(cr);
    cairo_save(cr);
    // Copied paths hold user-space coordinates, so appending the copy after this shift moves the
    // shadow down by a tenth of r, 1.1 units for r = 11.
    cairo_translate(cr, 0, r * 0.1);
    cairo_new_path(cr);
    cairo_append_path(cr, p);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_set_line_width(cr, r * 0.3);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, p);
    setColour(cr, rgb(120, 60, 5));
    // The stroke is centred on the outline and the fill then covers its inner half, so a star with
    // r = 11 shows a rim of 1.43 units from a 2.86 wide line.
    cairo_set_line_width(cr, r * 0.26);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    addStop(g, 0, rgb(255, 250, 170));
    addStop(g, 0.5, rgb(255, 205, 40));
    addStop(g, 1, rgb(240, 140, 10));
    fillWith(cr, g);
    // gloss on the upper arms
    cairo_save(cr);
    // Clipping to the star lets a plain rectangle serve as the gloss: it covers the top 0.9 r of
    // the box, ending just above the centre.
    cairo_new_path(cr);
    cairo_append_path(cr, p);
    cairo_clip(cr);
    cairo_rectangle(cr, cx - r, cy - r, 2 * r, r * 0.9);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    // cairo_copy_path hands ownership to the caller, so the copy is freed here, after its last
    // use.
    cairo_path_destroy(p);
  } else {
    // An empty slot has no shadow or gloss, and both its rim and its fill are partly transparent,
    // so the background shows through.
    setColour(cr, rgb(40, 40, 55), 0.55);
    cairo_set_line_width(cr, r * 0.26);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    addStop(g, 0, rgb(150, 150, 165), 0.75);
    addStop(g, 1, rgb(95, 95, 110), 0.75);
    fillWith(cr, g);
  }
}

// Makes four pictures, for zero to three earned stars, each with three slots.
ART_GENERATOR(play_stars) {
  for (int n = 0; n <= 3; ++n)
    art::image(kDir + std::to_string(n) + "stars_25_2x.png", 78, 25, [n](cairo_t* cr, double, double) {
      // Slots are 26 units apart, a third of the 78 width, with centres at 13, 39 and 65. They
      // fill from the left: n = 2 gives filled, filled, empty. A star with its rim reaches 12.43
      // units, just inside its 13-unit half slot.
      for (int i = 0; i < 3; ++i) starSlot(cr, 13 + i * 26, 12.8, 11, i < n);
    });
}

// ---- pictograms -----------------------------------------------------------------------
// Icons are drawn in white in a unit space (about -0.6..0.6) centred on the button face;
// they get a soft dark drop so they read on any button colour.
using Icon = std::function<void(cairo_t*)>;

// Draws the icon into a separate group, then lays that group down twice: as a dark, shifted
// silhouette and as itself. The face height alone sets the scale, so icons are not stretched on
// wide faces; with a height of 40 and scale 1, a point at 0.6 lands 12 units from the centre.
void drawIcon(cairo_t* cr, const Rect& face, double scale, const Icon& icon) {
  cairo_save(cr);
  // The group also gives the icons a transparent layer of their own. Several of them cut holes
  // with the CLEAR operator, which here erases icon pixels; drawn straight onto the picture it
  // would erase the button as well.
  cairo_push_group(cr);
  cairo_translate(cr, face.cx(), face.cy());
  cairo_scale(cr, face.h / 2 * scale, face.h / 2 * scale);
  // Starting state for the icons: white, with round caps and joins. An icon that needs something
  // else sets it itself.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  icon(cr);
  // Popping the group also brings back the graphics state from before the push, so whatever scale,
  // operator, dash or colour the icon left behind ends here, and the shadow offset below is in
  // picture units.
  cairo_pattern_t* g = cairo_pop_group(cr);
  cairo_save(cr);
  cairo_translate(cr, 0, face.h * 0.035);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  // Masking uses just the group's alpha, so the shadow has the icon's shape whatever its colours,
  // and holes cut in the icon stay open in the shadow too.
  cairo_mask(cr, g);
  cairo_restore(cr);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

// Three rows at y = -0.36, 0 and 0.36, each a dot and a bar. The bar starts 0.085 above the row's
// line, half its thickness, which centres it on the dot.
void iconList(cairo_t* cr) {
  for (int i = -1; i <= 1; ++i) {
    cairo_arc(cr, -0.42, i * 0.36, 0.09, 0, 2 * kPi);
    cairo_fill(cr);
    roundRect(cr, -0.22, i * 0.36 - 0.085, 0.7, 0.17, 0.085);
    cairo_fill(cr);
  }
}

// Three slanted panels share their side edges, and the alternating heights in top make the zigzag
// of a folded sheet. Adding len to the same heights gives a bottom edge parallel to the top one.
void iconMap(cairo_t* cr) {
  double xs[4] = {-0.58, -0.19, 0.19, 0.58};
  double top[4] = {-0.38, -0.5, -0.38, -0.5};
  double len = 0.92;
  for (int i = 0; i < 3; ++i) {
    cairo_new_path(cr);
    cairo_move_to(cr, xs[i], top[i]);
    cairo_line_to(cr, xs[i + 1], top[i + 1]);
    cairo_line_to(cr, xs[i + 1], top[i + 1] + len);
    cairo_line_to(cr, xs[i], top[i] + len);
    cairo_close_path(cr);
    // The middle panel is greyer, which makes the folds visible where the panels meet.
    double v = i == 1 ? 0.78 : 1.0;
    cairo_set_source_rgb(cr, v, v, v);
    cairo_fill(cr);
  }
  // dotted route and a cross
  cairo_set_source_rgba(cr, 0.85, 0.2, 0.15, 1);
  cairo_set_line_width(cr, 0.07);
  double dash[2] = {0.08, 0.08};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_move_to(cr, -0.45, 0.28);
  cairo_curve_to(cr, -0.2, 0.0, 0.05, 0.35, 0.3, -0.1);
  cairo_stroke(cr);
  // Dashes stay set until they are changed, so they are switched off before the cross or its arms
  // would be broken up.
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_set_line_width(cr, 0.09);
  cairo_move_to(cr, 0.26, -0.3);
  cairo_line_to(cr, 0.44, -0.12);
  cairo_move_to(cr, 0.44, -0.3);
  cairo_line_to(cr, 0.26, -0.12);
  cairo_stroke(cr);
}

// An open ring with an arrowhead. The arc runs from -63 to 225 degrees, a sweep of 288, and since
// y points down the remaining 72-degree gap is at the top.
void iconRestart(cairo_t* cr) {
  double r = 0.42;
  double a0 = -kPi * 0.35, a1 = kPi * 1.25;
  cairo_set_line_width(cr, 0.2);
  // Replaces the round caps set by drawIcon, so the ring ends flat and does not bulge past its
  // ends.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_arc(cr, 0, 0.03, r, a0, a1);
  cairo_stroke(cr);
  // arrowhead at the start of the arc, pointing clockwise-forward (up and right)
  double ex = std::cos(a0) * r, ey = std::sin(a0) * r + 0.03;
  double tx = -std::sin(a0), ty = std::cos(a0);  // tangent in increasing angle
  double nx = std::cos(a0), ny = std::sin(a0);
  double s = 0.27;
  cairo_new_path(cr);
  // The tip lies 0.324 from the arc's start, against the direction of increasing angle, which puts
  // it in the gap at about (-0.10, -0.49). The other two corners lie across the ring line, 0.27 to
  // either side.
  cairo_move_to(cr, ex - tx * s * 1.2, ey - ty * s * 1.2);
  cairo_line_to(cr, ex + nx * s, ey + ny * s);
  cairo_line_to(cr, ex - nx * s, ey - ny * s);
  cairo_close_path(cr);
  cairo_set_line_width(cr, 0.06);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}

void iconNext(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, -0.5, -0.14);
  cairo_line_to(cr, 0.05, -0.14);
  cairo_line_to(cr, 0.05, -0.42);
  cairo_line_to(cr, 0.55, 0);
  cairo_line_to(cr, 0.05, 0.42);
  cairo_line_to(cr, 0.05, 0.14);
  cairo_line_to(cr, -0.5, 0.14);
  cairo_close_path(cr);
  // Stroking the outline as well as filling it rounds the corners and adds 0.05 all round, so the
  // tip reaches 0.6.
  cairo_set_line_width(cr, 0.1);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}

void iconBack(cairo_t* cr) {
  // Mirrors iconNext about the vertical axis. The flip is not undone here; it ends when drawIcon
  // pops its group, so a caller outside drawIcon would need its own save and restore.
  cairo_scale(cr, -1, 1);
  iconNext(cr);
}

// A short word as the pictogram, such as a playback speed.
Icon iconWord(const std::string& word) {
  // The text is captured by copy because the returned icon outlives this call's argument.
  return [word](cairo_t* cr) {
    cairo_save(cr);
    centredTextPath(cr, word, 0, 0.02, 1.15, 0.95);
    cairo_set_line_width(cr, 0.06);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
  };
}

void iconCamera(cairo_t* cr) {
  roundRect(cr, -0.6, -0.28, 1.2, 0.78, 0.14);
  cairo_fill(cr);
  roundRect(cr, -0.22, -0.44, 0.44, 0.24, 0.07);
  cairo_fill(cr);
  roundRect(cr, -0.52, -0.38, 0.2, 0.12, 0.04);
  cairo_fill(cr);
  // Cuts a hole of radius 0.3 through the body, then paints a lens of radius 0.19 in it. The ring
  // of 0.11 between them stays transparent and shows the button colour. The operator must go back
  // to OVER before the lens, or that would erase too.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_arc(cr, 0, 0.11, 0.3, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_arc(cr, 0, 0.11, 0.19, 0, 2 * kPi);
  cairo_fill(cr);
}

void iconHint(cairo_t* cr) {
  // a light bulb with a question mark would be too fussy at 45px: a bold question mark
  cairo_save(cr);
  centredTextPath(cr, "?", 0, 0.02, 1.0, 1.05);
  cairo_set_line_width(cr, 0.06);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}

void iconPlay(cairo_t* cr) {
  cairo_new_path(cr);
  // The box from -0.3 to 0.5 is off centre, but the triangle's centre of mass is at about x =
  // -0.03, so it looks centred on the button.
  cairo_move_to(cr, -0.3, -0.48);
  cairo_line_to(cr, 0.5, 0);
  cairo_line_to(cr, -0.3, 0.48);
  cairo_close_path(cr);
  cairo_set_line_width(cr, 0.16);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}

void iconPause(cairo_t* cr) {
  roundRect(cr, -0.38, -0.46, 0.26, 0.92, 0.07);
  cairo_fill(cr);
  roundRect(cr, 0.12, -0.46, 0.26, 0.92, 0.07);
  cairo_fill(cr);
}

void iconHome(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, -0.62, -0.02);
  cairo_line_to(cr, 0, -0.56);
  cairo_line_to(cr, 0.62, -0.02);
  cairo_set_line_width(cr, 0.16);
  cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, -0.44);
  cairo_line_to(cr, 0.42, -0.08);
  cairo_line_to(cr, 0.42, 0.5);
  cairo_line_to(cr, -0.42, 0.5);
  cairo_line_to(cr, -0.42, -0.08);
  cairo_close_path(cr);
  cairo_fill(cr);
  roundRect(cr, 0.24, -0.5, 0.14, 0.28, 0.03);  // chimney
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  // The door runs to y = 0.54, past the wall's bottom at 0.5, so the opening reaches the ground
  // and its lower edge does not leave a strip of wall.
  roundRect(cr, -0.12, 0.14, 0.24, 0.4, 0.06);  // door
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void iconNote(cairo_t* cr) {
  // The unit circle is squashed and tilted by the transform while the path is built. Restoring
  // before the fill is fine because the points already in a path do not move when the transform
  // changes.
  auto head = [&](double x, double y) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -0.4);
    cairo_scale(cr, 0.17, 0.12);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_fill(cr);
  };
  head(-0.3, 0.38);
  head(0.32, 0.28);
  cairo_set_line_width(cr, 0.09);
  // Both stems stand 0.145 to the right of their note head's centre, near the edge of the tilted
  // oval; moving a head means moving its stem and the beam.
  cairo_move_to(cr, -0.155, 0.36);
  cairo_line_to(cr, -0.155, -0.32);
  cairo_move_to(cr, 0.465, 0.26);
  cairo_line_to(cr, 0.465, -0.42);
  cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, -0.2, -0.3);
  cairo_line_to(cr, 0.51, -0.44);
  cairo_line_to(cr, 0.51, -0.26);
  cairo_line_to(cr, -0.2, -0.12);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void iconNoteOff(cairo_t* cr) {
  iconNote(cr);
  // Erases a band 0.3 wide before drawing the 0.14 wide red bar along the same line, which leaves
  // a clear gap of 0.08 on either side so that the bar stands apart from the white note.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_set_line_width(cr, 0.3);
  cairo_move_to(cr, -0.55, -0.55);
  cairo_line_to(cr, 0.55, 0.55);
  cairo_stroke(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_rgb(cr, 1, 0.3, 0.25);
  cairo_set_line_width(cr, 0.14);
  cairo_move_to(cr, -0.55, -0.55);
  cairo_line_to(cr, 0.55, 0.55);
  cairo_stroke(cr);
}

void iconClose(cairo_t* cr) {
  cairo_set_line_width(cr, 0.26);
  cairo_move_to(cr, -0.36, -0.36);
  cairo_line_to(cr, 0.36, 0.36);
  cairo_move_to(cr, 0.36, -0.36);
  cairo_line_to(cr, -0.36, 0.36);
  cairo_stroke(cr);
}

// Two friends: heads and shoulders.
void iconPeople(cairo_t* cr) {
  // Draws a head and a half disc for the shoulders, with sizes and offsets multiplied by s. The
  // arc from kPi to 2 * kPi is the upper half, as y points down, and closing the path gives the
  // flat base at y + 0.42 * s.
  auto person = [&](double x, double y, double s) {
    cairo_arc(cr, x, y - 0.3 * s, 0.22 * s, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, x, y + 0.42 * s, 0.42 * s, kPi, 2 * kPi);
    cairo_close_path(cr);
    cairo_fill(cr);
  };
  cairo_save(cr);
  // The back figure gets a group of its own so that it can be painted at 75% strength as one
  // piece, which sets it behind the full white one.
  cairo_push_group(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  person(0.25, -0.02, 0.85);
  cairo_pattern_t* back = cairo_pop_group(cr);
  cairo_set_source(cr, back);
  cairo_paint_with_alpha(cr, 0.75);
  cairo_pattern_destroy(back);
  cairo_restore(cr);
  // a gap around the front figure keeps the two apart
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  // The erasing has to come after the back figure and before the front one, since it clears
  // whatever is already in the icon's layer.
  cairo_set_line_width(cr, 0.12);
  cairo_arc(cr, -0.15, -0.2, 0.25, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_arc(cr, -0.15, 0.5, 0.5, kPi, 2 * kPi);
  cairo_close_path(cr);
  cairo_stroke(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_rgb(cr, 1, 1, 1);
  person(-0.15, 0.08, 1.0);
}

// A plump little bird in flight, facing right: body, raised wing, head, beak, tail.
void iconBird(cairo_t* cr) {
  // The parts overlap and share one opaque white, so they merge into a single silhouette without
  // visible seams.
  cairo_new_path(cr);
  // body: chest curve from the beak down and back to the tail
  cairo_move_to(cr, 0.36, -0.3);
  cairo_curve_to(cr, 0.5, 0.05, 0.3, 0.42, -0.08, 0.42);
  cairo_curve_to(cr, -0.32, 0.42, -0.5, 0.3, -0.62, 0.1);
  cairo_curve_to(cr, -0.42, 0.16, -0.3, 0.12, -0.22, 0.06);
  cairo_curve_to(cr, -0.1, -0.08, 0.1, -0.32, 0.36, -0.3);
  cairo_close_path(cr);
  cairo_fill(cr);
  // head
  cairo_arc(cr, 0.3, -0.3, 0.17, 0, 2 * kPi);
  cairo_fill(cr);
  // beak
  cairo_move_to(cr, 0.42, -0.38);
  cairo_line_to(cr, 0.64, -0.36);
  cairo_line_to(cr, 0.44, -0.24);
  cairo_close_path(cr);
  cairo_fill(cr);
  // wing swept up and back
  cairo_move_to(cr, 0.12, -0.02);
  cairo_curve_to(cr, -0.05, -0.3, -0.3, -0.5, -0.58, -0.52);
  cairo_curve_to(cr, -0.46, -0.3, -0.36, -0.08, -0.12, 0.12);
  cairo_close_path(cr);
  cairo_fill(cr);
  // eye
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  // The eye is a hole, so it takes the colour of the button behind it. It must be cut after the
  // head is filled.
  cairo_arc(cr, 0.34, -0.34, 0.045, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void roundButton(const std::string& path, double w, double h, RGB col, const Icon& icon, double scale = 1.0) {
  // glossyButton returns the rectangle of the button's face, and the icon is centred on that
  // rather than on the whole picture. The callback captures copies, so temporaries such as
  // iconWord("4x") can be passed in.
  art::image(path, w, h, [=](cairo_t* cr, double W, double H) {
    Rect face = glossyButton(cr, 0, 0, W, H, col, true);
    drawIcon(cr, face, scale, icon);
  });
}

// Green is used for going on (next and play), red for closing and yellow for the hint. The size in
// each file name has to agree with the two numbers after it.
ART_GENERATOR(play_buttons) {
  RGB ui = uiOrange();
  roundButton(kDir + "btn_list_45x48_2x.png", 45, 48, ui, iconList);
  roundButton(kDir + "btn_map_45x48_2x.png", 45, 48, ui, iconMap);
  roundButton(kDir + "btn_restart_45x48_2x.png", 45, 48, ui, iconRestart);
  roundButton(kDir + "btn_next_45x48_2x.png", 45, 48, uiGreen(), iconNext);
  roundButton(kDir + "btn_camera_45x48_2x.png", 45, 48, ui, iconCamera);
  roundButton(kDir + "btn_hint_45x48_2x.png", 45, 48, rgb(240, 190, 20), iconHint);
  roundButton(kDir + "btn_play_45x48_2x.png", 45, 48, uiGreen(), iconPlay);
  roundButton(kDir + "btn_pause_45x48_2x.png", 45, 48, ui, iconPause);
  roundButton(kDir + "btn_home_45x48_2x.png", 45, 48, ui, iconHome);
  roundButton(kDir + "btn_music_enabled_45x48_2x.png", 45, 48, ui, iconNote);
  roundButton(kDir + "btn_music_disabled_45x48_2x.png", 45, 48, ui, iconNoteOff);
  roundButton(kDir + "btn_back_45x48_2x.png", 45, 48, ui, iconBack);
  roundButton(kDir + "btn4x_45x48_2x.png", 45, 48, ui, iconWord("4x"));
  roundButton(kDir + "btn8x_45x48_2x.png", 45, 48, ui, iconWord("8x"));
  roundButton(kDir + "level_select/popup_close_button_68x72.png", 68, 72, uiRed(), iconClose);
  // The two 128-unit buttons enlarge their icons by 5%; the others keep the default scale.
  roundButton(kDir + "btn_facebook_128x128.png", 128, 128, uiBlue(), iconPeople, 1.05);
  roundButton(kDir + "btn_twitter_128x128.png", 128, 128, uiSky(), iconBird, 1.05);
}

// ---- pill buttons with words ----------------------------------------------------------
void pillButton(const std::string& path, double w, double h, RGB col, const std::string& text,
                const Icon& icon = nullptr) {
  art::image(path, w, h, [=](cairo_t* cr, double W, double H) {
    Rect face = glossyButton(cr, 0, 0, W, H, col, false);
    // The text outline grows with the button but does not drop below 1.2, a limit that applies to
    // faces less than about 17 units high.
    double ow = std::max(1.2, face.h * 0.07);
    // Room for the label, inset at both ends by 0.35 of the face height to stay clear of the
    // rounded ends.
    double left = face.x + face.h * 0.35, right = face.x + face.w - face.h * 0.35;
    // An empty std::function tests false, so the default nullptr means a pill with text alone.
    if (icon) {
      // A square as high as the face, because drawIcon sizes by height. The label then starts
      // where the square ends: on a face 200 x 40 at x = 0, left moves from 14 to 46, and with
      // right at 186 the text gets 140 units centred on 116.
      Rect iconBox{face.x + face.h * 0.15, face.y, face.h, face.h};
      drawIcon(cr, iconBox, 1.05, icon);
      left = iconBox.x + iconBox.w;
    }
    fittedLabel(cr, text, (left + right) / 2, face.cy() + face.h * 0.02, right - left, face.h * 0.62, darken(col, 0.6), ow);
  });
}

// Pills that pass no last argument carry text alone; those with iconPeople or iconBird lose some
// label width to the picture.
ART_GENERATOR(play_pills) {
  pillButton(kDir + "btn_need_another_hint_217x41_2x.png", 217, 41, rgb(240, 190, 20), "Need another hint?");
  pillButton(kDir + "btn_play_121x48_2x.png", 121, 48, uiGreen(), "Play");
  pillButton(kDir + "btn_online_challenge_188x41_2x.png", 188, 41, uiOrange(), "Online Challenge");
  pillButton(kDir + "btn_rate_this_125x41_2x.png", 125, 41, uiOrange(), "Rate This");
  pillButton(kDir + "btn_more_apps_125x41_2x.png", 125, 41, uiOrange(), "More Apps");
  pillButton(kDir + "btn_fb_login_480x74.png", 480, 74, uiBlue(), "Log in to play", iconPeople);
  pillButton(kDir + "btn_tweet_365x128.png", 365, 128, uiSky(), "Tweet", iconBird);
  pillButton(kDir + "level_select/btn_play_99x42_2x.png", 99, 42, uiGreen(), "Play");
  pillButton(kDir + "level_select/btn_view_leaderboard_166x32_2x.png", 166, 32, uiOrange(), "View leaderboard");
  pillButton(kDir + "btn_global_86x38_2x.png", 86, 38, uiOrange(), "Global");
  pillButton(kDir + "btn_friends_86x38_2x.png", 86, 38, uiOrange(), "Friends");
  pillButton(kDir + "btn_invite_friends_157x38_2x.png", 157, 38, uiBlue(), "Invite friends", iconPeople);
  pillButton(kDir + "btn_watch_it_76x30_2x.png", 76, 30, uiGreen(), "Watch it");
  pillButton(kDir + "btn_challenge_114x30_2x.png", 114, 30, uiRed(), "Challenge", iconPeople);
}

// ---- tilt widget ----------------------------------------------------------------------
// The tube's inner channel, shared by the body and the glass layer.
const Rect kTube{9, 7, 116, 32};

// Makes the widget as three layers: body, bubble and glass. Body and glass have the same size and
// both take the channel from kTube, so they line up when laid over each other at the same place;
// the bubble is as high as the tube, 32 units.
ART_GENERATOR(play_level_tool) {
  art::image(kDir + "level_tool_134x46.png", 134, 46, [](cairo_t* cr, double w, double h) {
    // brass frame
    roundRect(cr, 1.5, 1.5, w - 3, h - 3, 12);
    cairo_pattern_t* f = cairo_pattern_create_linear(0, 0, 0, h);
    addStop(f, 0, rgb(255, 226, 140));
    addStop(f, 0.45, rgb(222, 160, 50));
    addStop(f, 1, rgb(150, 90, 20));
    // The stroke below follows the same outline, so this fill has to leave the path in place.
    fillWith(cr, f, true);
    setColour(cr, rgb(85, 45, 10));
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    // screws at the ends
    for (double x : {5.0, w - 5.0}) {
      cairo_arc(cr, x, h / 2, 2.2, 0, 2 * kPi);
      setColour(cr, rgb(120, 70, 15));
      cairo_fill(cr);
    }
    // recessed channel
    roundRect(cr, kTube.x - 1.5, kTube.y - 1.5, kTube.w + 3, kTube.h + 3, kTube.h / 2 + 1.5);
    // The rim is 1.5 units larger than the channel on all sides, and its corner radius grows by
    // the same 1.5, so the visible border keeps an even width around the ends.
    setColour(cr, rgb(95, 55, 15));
    cairo_fill(cr);
    // liquid
    roundRect(cr, kTube.x, kTube.y, kTube.w, kTube.h, kTube.h / 2);
    cairo_pattern_t* l = cairo_pattern_create_linear(0, kTube.y, 0, kTube.y + kTube.h);
    addStop(l, 0, rgb(120, 160, 40));
    addStop(l, 0.35, rgb(205, 235, 90));
    addStop(l, 0.8, rgb(160, 205, 55));
    addStop(l, 1, rgb(100, 140, 30));
    fillWith(cr, l);
    // frame gloss
    cairo_save(cr);
    roundRect(cr, 3, 3, w - 6, 9, 5);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 3, 0, 12);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    fillWith(cr, g);
    cairo_restore(cr);
  });

  art::image(kDir + "level_tool_bubble_40x32.png", 40, 32, [](cairo_t* cr, double w, double h) {
    // The 1.5 inset leaves room for the outer half of the 1.1 wide outline, which would otherwise
    // be cut off at the picture's edge.
    ellipsePath(cr, w / 2, h / 2, w / 2 - 1.5, h / 2 - 1.5);
    // The inner circle sits up and to the left of the middle, at (16.8, 12.16), so the bright spot
    // is off centre and the oval looks like a lit, rounded bubble.
    cairo_pattern_t* p = cairo_pattern_create_radial(w * 0.42, h * 0.38, 1, w / 2, h / 2, w / 2);
    addStop(p, 0, rgb(250, 255, 225), 0.95);
    addStop(p, 0.6, rgb(215, 250, 160), 0.9);
    addStop(p, 1, rgb(150, 215, 90), 0.95);
    fillWith(cr, p, true);
    setColour(cr, rgb(110, 165, 50), 0.7);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    ellipsePath(cr, w * 0.4, h * 0.3, 9, 4.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_fill(cr);
  });

  art::image(kDir + "level_tool_glass_effect_134x46.png", 134, 46, [](cairo_t* cr, double, double) {
    const Rect& t = kTube;
    cairo_save(cr);
    roundRect(cr, t.x, t.y, t.w, t.h, t.h / 2);
    // Keeps the highlights and the end shading within the rounded tube, since the shading is
    // painted as a plain rectangle.
    cairo_clip(cr);
    // long highlight along the top of the glass
    roundRect(cr, t.x + 6, t.y + 2.5, t.w - 12, 7, 3.5);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, t.y + 2, 0, t.y + 10);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.75);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.1);
    fillWith(cr, g);
    // faint reflection near the bottom and darker ends for roundness
    roundRect(cr, t.x + 14, t.y + t.h - 6, t.w - 28, 3, 1.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_fill(cr);
    cairo_pattern_t* e = cairo_pattern_create_linear(t.x, 0, t.x + t.w, 0);
    // The dark ends fade out over 15% of the tube, 17.4 units, and the middle stays clear.
    cairo_pattern_add_color_stop_rgba(e, 0, 0, 0, 0, 0.3);
    cairo_pattern_add_color_stop_rgba(e, 0.15, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(e, 0.85, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(e, 1, 0, 0, 0, 0.3);
    cairo_rectangle(cr, t.x, t.y, t.w, t.h);
    fillWith(cr, e);
    cairo_restore(cr);
    // centre marks either side of the level position
    double cx = t.cx();
    // The restore above has lifted the tube clip. The marks are at x = 45 and 89, which leaves
    // 41.6 units between their inner edges, so the 40-unit bubble picture fits between them with
    // 0.8 to spare on each side when centred.
    for (double dx : {-22.0, 22.0}) {
      roundRect(cr, cx + dx - 1.2, t.y + 1, 2.4, t.h - 2, 1.2);
      cairo_set_source_rgba(cr, 0.25, 0.12, 0.02, 0.75);
      cairo_fill(cr);
    }
  });
}

// ---- particles ------------------------------------------------------------------------
ART_GENERATOR(play_particles) {
  for (auto& name : jewelColourNames()) {
    RGB c = jewelColour(name);
    art::image(kParticleDir + "dust_" + name + "_32.png", 32, 32, [c](cairo_t* cr, double, double) {
      struct Blob {
        double x, y, r, a;
      };
      // One large soft disc with four smaller ones off centre gives an uneven puff. Their reach
      // stays inside the 32-unit picture, the largest ending at 31, so no disc is cut off.
      const Blob blobs[] = {{16, 16, 15, 0.7}, {12, 13, 8, 0.55}, {20, 12, 7, 0.5}, {19, 20, 8, 0.5}, {11, 20, 6, 0.45}};
      RGB core = lighten(c, 0.35);
      for (auto& b : blobs) {
        cairo_pattern_t* p = cairo_pattern_create_radial(b.x, b.y, 0, b.x, b.y, b.r);
        addStop(p, 0, core, b.a);
        addStop(p, 0.5, c, b.a * 0.55);
        // The fade reaches zero alpha exactly at the arc's radius, so the discs have no visible
        // rim, and it keeps the jewel colour to the end.
        addStop(p, 1, c, 0);
        cairo_arc(cr, b.x, b.y, b.r, 0, 2 * kPi);
        fillWith(cr, p);
      }
    }, art::Variants::PlainOnly);
  }
  art::image(kParticleDir + "colored_stars_32.png", 32, 32, [](cairo_t* cr, double, double) {
    // The halo also reaches zero at its edge, radius 16, which is where the picture ends.
    cairo_pattern_t* h = cairo_pattern_create_radial(16, 16, 0, 16, 16, 16);
    cairo_pattern_add_color_stop_rgba(h, 0, 1, 1, 0.9, 0.7);
    cairo_pattern_add_color_stop_rgba(h, 0.5, 1, 0.95, 0.7, 0.2);
    cairo_pattern_add_color_stop_rgba(h, 1, 1, 0.9, 0.6, 0);
    cairo_arc(cr, 16, 16, 16, 0, 2 * kPi);
    fillWith(cr, h);
    starPath(cr, 16, 16.8, 12, 5.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, 1, 0.8, 0.3, 0.9);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* f = cairo_pattern_create_radial(16, 15, 0, 16, 16, 12);
    cairo_pattern_add_color_stop_rgba(f, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(f, 0.6, 1, 1, 0.85, 1);
    cairo_pattern_add_color_stop_rgba(f, 1, 1, 0.85, 0.5, 1);
    fillWith(cr, f);
    // tiny sparks of colour
    const double dots[][5] = {{5, 6, 1.6, 0.4, 0.9}, {27, 7, 1.4, 0.9, 0.4}, {27, 26, 1.5, 0.5, 1.0}, {5, 26, 1.3, 1.0, 0.5}};
    // Each row is x, y, radius, red and green. Blue is worked out from red, so a red of 0.4 gives
    // 0.8 and a red of 1.0 gives 0.5.
    for (auto& d : dots) {
      cairo_arc(cr, d[0], d[1], d[2], 0, 2 * kPi);
      cairo_set_source_rgba(cr, d[3], d[4], 1.0 - d[3] * 0.5, 0.95);
      cairo_fill(cr);
    }
  }, art::Variants::PlainOnly);
}

// ---- popup ----------------------------------------------------------------------------
ART_GENERATOR(play_popup) {
  // Built from the outside in: the frame, its bevel, a dark rim, the cream panel with its shadow,
  // and finally the gloss on the frame. Later steps cover parts of earlier ones, so the order
  // matters.
  art::image(kDir + "level_select/popup_base_200x200.png", 200, 200, [](cairo_t* cr, double w, double h) {
    // warm frame
    roundRect(cr, 2, 2, w - 4, h - 4, 26);
    cairo_pattern_t* f = cairo_pattern_create_linear(0, 0, 0, h);
    addStop(f, 0, rgb(255, 190, 80));
    addStop(f, 0.5, rgb(245, 140, 35));
    addStop(f, 1, rgb(200, 95, 20));
    fillWith(cr, f, true);
    setColour(cr, rgb(100, 45, 10));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // light bevel on the frame
    roundRect(cr, 5, 5, w - 10, h - 10, 23);
    setColour(cr, rgb(255, 225, 150), 0.7);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // cream inner panel with an inset shadow at the top
    Rect in{14, 14, w - 28, h - 28};
    // A dark shape 1.5 units larger than the panel, with radius 16 + 1.5, is left showing as an
    // even line once the panel is painted over it.
    roundRect(cr, in.x - 1.5, in.y - 1.5, in.w + 3, in.h + 3, 17.5);
    setColour(cr, rgb(150, 70, 15));
    cairo_fill(cr);
    roundRect(cr, in.x, in.y, in.w, in.h, 16);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, in.y, 0, in.y + in.h);
    addStop(p, 0, rgb(255, 236, 195));
    addStop(p, 1, rgb(255, 248, 228));
    fillWith(cr, p);
    cairo_save(cr);
    roundRect(cr, in.x, in.y, in.w, in.h, 16);
    // The shadow is a straight 10-unit strip; the clip stops it from spilling past the panel's
    // rounded top corners.
    cairo_clip(cr);
    cairo_pattern_t* s = cairo_pattern_create_linear(0, in.y, 0, in.y + 10);
    cairo_pattern_add_color_stop_rgba(s, 0, 0.45, 0.2, 0, 0.35);
    cairo_pattern_add_color_stop_rgba(s, 1, 0.45, 0.2, 0, 0);
    cairo_rectangle(cr, in.x, in.y, in.w, 10);
    fillWith(cr, s);
    cairo_restore(cr);
    // frame gloss
    cairo_save(cr);
    roundRect(cr, 2, 2, w - 4, h - 4, 26);
    roundRect(cr, in.x - 1.5, in.y - 1.5, in.w + 3, in.h + 3, 17.5);
    // With both outlines in one path, the even-odd rule counts the inner one as a hole, so the
    // clip is the frame alone and the gloss stays off the cream panel. The rule must be set before
    // clipping, and the restore puts the old one back.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, w, 14);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 2, 0, 14);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.05);
    fillWith(cr, g);
    cairo_restore(cr);
  });
}

}  // namespace
