// Tutorial panels of the first level: four soft see-through cards shown beside the play
// area, each a short line and a little drawing of the step.
#include <cmath>
#include <string>
#include <vector>

#include "art.h"
#include "drawing/colour.h"
#include "drawing/palette.h"
#include "drawing/shapes.h"
#include "hint_drawing.h"

using namespace drawing;

namespace {

// The trailing slash matters, because the panel file names are appended to this directly.
const std::string kDir = "images/default/tutorials/";

// Paints the card that everything else sits on, so each panel calls it first. The shadow has the
// same size as the face but lies 1 to the right and 2 down; with w - 6 and h - 6 both stay inside
// the image.
void panel(cairo_t* cr, double w, double h) {
  roundRect(cr, 3.5, 4.5, w - 6, h - 6, 16);
  cairo_set_source_rgba(cr, 0.25, 0.12, 0.02, 0.16);
  cairo_fill(cr);
  roundRect(cr, 2.5, 2.5, w - 6, h - 6, 16);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  addStop(p, 0, rgb(255, 250, 236), 0.86);
  addStop(p, 1, rgb(255, 243, 214), 0.74);
  fillWith(cr, p, true);
  setColour(cr, rgb(150, 80, 25), 0.75);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  // The light inner line is inset 2.1 on every side of the face (4.6 - 2.5), so it runs just
  // inside the brown rim.
  roundRect(cr, 4.6, 4.6, w - 10.2, h - 10.2, 14);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  cairo_set_line_width(cr, 1.1);
  cairo_stroke(cr);
}

// There is no wrapping: each entry is one line, 19 below the previous, so two lines sit at y = 22
// and 41. The drawings below use fixed positions; a third line at 60 would run into the ghost
// outline of the first panel, whose top is at 57.
void caption(cairo_t* cr, double w, const std::vector<std::string>& lines) {
  double y = 22;
  for (auto& l : lines) {
    hint_art::lettering(cr, l, w / 2, y, w - 14, 14.5);
    y += 19;
  }
}

void jewel(cairo_t* cr, const char* shape, const char* colour, double w, double h, double cx, double cy,
           double alpha = 1) {
  // Moving the origin to (cx, cy) lets callers place jewels by centre. For a faded jewel the parts
  // are drawn at full strength into a group that is blended once, so overlapping layers don't show
  // through each other.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  if (alpha < 1) cairo_push_group(cr);
  hint_art::drawLevelJewel(cr, shape, colour, w, h);
  if (alpha < 1) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
  }
  cairo_restore(cr);
}

void ghostOutline(cairo_t* cr, double cx, double cy, double s) {
  roundRect(cr, cx - s / 2, cy - s / 2, s, s, s * 0.12);
  ghostStroke(cr, 2.2);
}

// A wooden shelf strip like the one at the top of the play screen.
void shelf(cairo_t* cr, double x, double y, double w) {
  roundRect(cr, x, y, w, 12, 4);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + 12);
  addStop(p, 0, rgb(215, 150, 80));
  addStop(p, 1, rgb(150, 85, 35));
  fillWith(cr, p, true);
  setColour(cr, rgb(90, 45, 14));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  // The highlight stops 4 short of each end, matching the corner radius, so it stays on the
  // straight part of the top edge.
  cairo_move_to(cr, x + 4, y + 2.5);
  cairo_line_to(cr, x + w - 4, y + 2.5);
  cairo_set_source_rgba(cr, 1, 0.9, 0.7, 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// The green block of the level (a 100 x 50 platform, shown smaller).
void block(cairo_t* cr, double cx, double topY, double w) { jewel(cr, "square", "green", w, w / 2, cx, topY + w / 4); }

// A cartoon glove pointing up, fingertip on (0, 0). open lifts the finger off a little
// and spreads the fingers as if letting go.
void hand(cairo_t* cr, double x, double y, double scale, double turn, bool open) {
  // The order is translate, turn, scale: the glove then pivots on its fingertip, which stays at
  // (x, y) whatever the turn or scale. A negative turn swings the palm to the right.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, turn);
  cairo_scale(cr, scale, scale);
  // Builds the whole glove as one path, used once for the shadow and once for the glove. The inner
  // save and restore pairs undo only the transform; cairo keeps the path points already added.
  auto shapes = [&] {
    cairo_new_path(cr);
    roundRect(cr, -5, 0, 10, 30, 5);  // index finger
    if (open) {
      cairo_save(cr);
      cairo_translate(cr, 10, 14);
      cairo_rotate(cr, 0.35);
      roundRect(cr, -4.5, 0, 9, 22, 4.5);
      cairo_restore(cr);
      cairo_save(cr);
      cairo_translate(cr, 17.5, 19);
      cairo_rotate(cr, 0.6);
      roundRect(cr, -4.2, 0, 8.4, 19, 4.2);
      cairo_restore(cr);
    } else {
      // Without a new sub-path before each knuckle circle, cairo_arc would draw a line to it from
      // the previous point.
      cairo_new_sub_path(cr);
      cairo_arc(cr, 9.5, 25, 5, 0, 2 * kPi);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 17, 27.5, 4.8, 0, 2 * kPi);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 23, 31, 4.3, 0, 2 * kPi);
    }
    roundRect(cr, -6.5, 22, 32, 28, 9);  // palm
    cairo_save(cr);  // thumb
    cairo_translate(cr, -6, 33);
    cairo_rotate(cr, open ? -0.9 : -0.55);
    roundRect(cr, -4.5, -14, 9, 18, 4.5);
    cairo_restore(cr);
    roundRect(cr, -3, 47, 27, 10, 3);  // cuff
  };
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_save(cr);
  cairo_translate(cr, 1.5, 2.5);
  shapes();
  cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
  cairo_set_line_width(cr, 3.4);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_restore(cr);
  // The outline is stroked before the fill, so the fill hides the seams where fingers, palm and
  // cuff overlap and only the outer half of the stroke remains.
  shapes();
  setColour(cr, rgb(80, 40, 12));
  cairo_set_line_width(cr, 3.2);
  cairo_stroke_preserve(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(-6, 0, 26, 56);
  addStop(g, 0, rgb(255, 255, 255));
  addStop(g, 1, rgb(222, 226, 236));
  fillWith(cr, g);
  // creases so the folded fingers and the cuff read
  setColour(cr, rgb(80, 40, 12), 0.8);
  cairo_set_line_width(cr, 1.3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, -3, 47.5);
  cairo_line_to(cr, 24, 47.5);
  cairo_stroke(cr);
  // The creases fall beside and between the knuckle circles centred at x = 9.5, 17 and 23, which
  // exist only in the closed hand.
  if (!open) {
    for (double xx : {5.0, 13.0, 20.5}) {
      cairo_move_to(cr, xx, 28);
      cairo_line_to(cr, xx + 0.5, 33);
      cairo_stroke(cr);
    }
  }
  cairo_restore(cr);
}

// Little rings where the finger presses.
void pressRings(cairo_t* cr, double x, double y) {
  // Gives radii 7 and 12 with opacity 0.85 and 0.5, so the outer ring is fainter. Each stroke
  // clears the path, which keeps the rings unconnected.
  for (int i = 0; i < 2; ++i) {
    cairo_arc(cr, x, y, 7 + i * 5, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 0.6, 0.15, 0.85 - i * 0.35);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
  }
}

void sparkle(cairo_t* cr, double x, double y, double r) {
  double b = r * 0.2;
  sparklePath(cr, x, y, r, b);
  setColour(cr, uiGold());
  cairo_fill_preserve(cr);
  setColour(cr, rgb(150, 80, 10));
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
}

// Most coordinates are tuned to the image sizes given here; only the card, captions, shelf and
// floor follow w or h. Later calls paint over earlier ones, so the hand comes after the jewel it
// holds.
ART_GENERATOR(tutorial_panels) {
  // 1: drag a jewel down from the shelf
  art::image(kDir + "1-1-1.png", 140, 390, [](cairo_t* cr, double w, double h) {
    panel(cr, w, h);
    caption(cr, w, {"Drag the jewel", "from the shelf"});
    shelf(cr, 12, 86, w - 24);
    ghostOutline(cr, 44, 70, 26);
    jewel(cr, "square", "blue", 20, 20, 98, 74);
    // The jewel is 44 high, so its top is at 193 and the arrow, ending at 185, leaves a gap of 8.
    double jy = 215;
    hint_art::arrow(cr, {44, 90, 52, 150, 62, jy - 30}, true, false, 2.4);
    jewel(cr, "square", "blue", 44, 44, 66, jy);
    pressRings(cr, 66, jy);
    hand(cr, 66, jy, 0.95, -0.25, false);
    hint_art::arrow(cr, {60, 300, 48, 330, 30, 356}, false, false, 3);
  });
  // 2: let go above the green block
  art::image(kDir + "1-1-2.png", 140, 325, [](cairo_t* cr, double w, double h) {
    panel(cr, w, h);
    caption(cr, w, {"Let go above", "the block"});
    double jy = 112, bx = 62, by = 268;
    jewel(cr, "square", "blue", 44, 44, bx, jy);
    hand(cr, bx + 10, jy + 6, 0.95, -0.3, true);
    // release ticks by the lifted finger
    setColour(cr, rgb(240, 140, 20));
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // With y pointing down, negative angles aim upward: three short rays fan out around the
    // vertical, from radius 12 to 18.
    for (double a : {-2.3, -1.75, -1.2}) {
      cairo_move_to(cr, bx + 10 + std::cos(a) * 12, jy + 4 + std::sin(a) * 12);
      cairo_line_to(cr, bx + 10 + std::cos(a) * 18, jy + 4 + std::sin(a) * 18);
    }
    cairo_stroke(cr);
    hint_art::arrow(cr, {bx, jy + 30, bx, by - 40}, true, false, 2.4);
    ghostOutline(cr, bx, by - 22, 44);
    block(cr, bx, by, 80);
  });
  // 3: stack them up
  art::image(kDir + "1-1-3.png", 140, 280, [](cairo_t* cr, double w, double h) {
    panel(cr, w, h);
    caption(cr, w, {"Stack them up!"});
    // block takes its top edge but jewel takes its centre, hence the half heights. From 224 the 58
    // jewel reaches up to 166, the 44 one to 122 (58 + 44 = 102), and the 32 ghost rests there,
    // centred at 106.
    double bx = 70, by = 224;
    block(cr, bx, by, 84);
    jewel(cr, "square", "blue", 58, 58, bx, by - 29);
    jewel(cr, "square", "blue", 44, 44, bx, by - 58 - 22);
    ghostOutline(cr, bx, by - 102 - 16, 32);
    hint_art::arrow(cr, {bx, 52, bx, by - 102 - 36}, false, false, 2.8);
    sparkle(cr, bx + 42, by - 70, 6);
    sparkle(cr, bx - 40, by - 100, 4.5);
  });
  // 4: keep them off the floor
  art::image(kDir + "1-1-4.png", 140, 250, [](cairo_t* cr, double w, double h) {
    panel(cr, w, h);
    caption(cr, w, {"Keep them off", "the floor!"});
    double floorY = 214;
    // the floor
    cairo_rectangle(cr, 10, floorY, w - 20, 16);
    cairo_pattern_t* f = cairo_pattern_create_linear(0, floorY, 0, floorY + 16);
    addStop(f, 0, rgb(170, 120, 80));
    addStop(f, 1, rgb(120, 75, 40), 0.6);
    fillWith(cr, f);
    cairo_move_to(cr, 10, floorY + 0.5);
    cairo_line_to(cr, w - 10, floorY + 0.5);
    setColour(cr, rgb(90, 50, 20));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    double bx = 50;
    // The block is 32 high but starts 30 above the floor, so it covers the floor line by 2. The
    // jewels stack from its top at 184: the first ends at 140, the second at 108.
    block(cr, bx, floorY - 30, 64);
    jewel(cr, "square", "blue", 44, 44, bx, floorY - 30 - 22);
    jewel(cr, "square", "blue", 32, 32, bx, floorY - 74 - 16);
    // one that fell: crossed out
    double fallenX = 108, fallenY = floorY - 12;
    // Drawn without the jewel helper because the tilt has to come between the move and the
    // drawing, to turn it about its own centre.
    cairo_save(cr);
    cairo_translate(cr, fallenX, fallenY);
    cairo_rotate(cr, 0.5);
    hint_art::drawLevelJewel(cr, "square", "blue", 22, 22);
    cairo_restore(cr);
    hint_art::arrow(cr, {76, 108, 100, 120, 108, 176}, true, false, 2.2);
    // Circle and slash form one path, stroked wide in dark red and then narrower in red, leaving a
    // 1.3 dark edge on both sides. The slash ends lie about 17 from the centre (12 times the root
    // of 2), right on the circle.
    cairo_arc(cr, fallenX, fallenY, 17, 0, 2 * kPi);
    cairo_move_to(cr, fallenX - 12, fallenY - 12);
    cairo_line_to(cr, fallenX + 12, fallenY + 12);
    setColour(cr, rgb(110, 20, 15));
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    setColour(cr, uiRed());
    cairo_set_line_width(cr, 3.4);
    cairo_stroke(cr);
  });
}

}  // namespace
