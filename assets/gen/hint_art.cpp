// Hint pictures: a framed little diagram of each level, drawn from the level's own
// platforms, with a suggested arrangement of shelf jewels, arrows and a caption.
#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/layout.h"
#include "art.h"
#include "drawing/colour.h"
#include "drawing/lettering.h"
#include "drawing/palette.h"
#include "drawing/shapes.h"
#include "hint_drawing.h"
#include "jewel_art.h"
#include "levels/jewel_pictures.h"
#include "levels/stage_definition.h"

using namespace drawing;
using pellimar::static_jewel_entry;
using jewel_art::Pt;

namespace {

// Each generator at the bottom calls stageHints, which builds a stage and walks its odd or even
// levels. For a level, the script found in scenes() fills a Scene in level units, where y grows
// downward, mostly by chaining put() so that one jewel's top becomes the next one's surface.
// drawHint then adds the level's own platforms, chooses a View that fits it all, and draws frame,
// window, jewels, arrows and caption on a surface at kDetail. That surface is scaled into the
// picture handed over by art::image. The layout is set before a stage is built, and the wood frame
// and the script table are made once and shared.
double rad(double deg) { return deg * kPi / 180; }

// The outline of a jewel of size w x h turned by rot degrees, centred on the origin.
std::vector<Pt> jewelOutline(const std::string& shape, double w, double h, double rot) {
  std::vector<Pt> v;
  if (shape == "square") {
    // The vertices are given for a picture 256 units across, so dividing by 256 turns them into
    // fractions of the jewel's own width and height. Width and height scale separately, which lets
    // one vertex list serve long planks as well as squares.
    for (auto& p : jewel_art::squareVertices()) v.push_back({p.x * w / 256, p.y * h / 256});
  } else if (shape == "triangle") {
    for (auto& p : jewel_art::triangleVertices()) v.push_back({p.x * w / 256, p.y * h / 256});
  } else if (shape == "teardrop") {
    std::vector<Pt> o;
    std::vector<size_t> k;
    jewel_art::teardropOutline(o, k);
    // The teardrop picture is narrower than the others, 179 by 256, so x has its own divisor.
    // drawLevelJewel uses the same two numbers; they must agree or the measured outline and the
    // drawn jewel drift apart.
    for (auto& p : o) v.push_back({p.x * w / 179, p.y * h / 256});
  } else {
    // Any name not matched above, circles included, becomes a 48-sided ellipse. The corners are
    // 7.5 degrees apart and fall exactly on the four extremes, so an unturned circle 30 high
    // measures exactly 15 from centre to bottom.
    for (int i = 0; i < 48; ++i) {
      double a = i * 2 * kPi / 48;
      v.push_back({std::cos(a) * w / 2, std::sin(a) * h / 2});
    }
  }
  // The turn comes after the scaling, so w and h are the jewel's size before it is rotated. With y
  // pointing down, a positive angle turns the jewel clockwise on the picture, the same sense as
  // cairo_rotate in jewelAt.
  double c = std::cos(rad(rot)), s = std::sin(rad(rot));
  for (auto& p : v) p = {p.x * c - p.y * s, p.x * s + p.y * c};
  return v;
}

}  // namespace

namespace hint_art {
// A jewel of size w x h centred on the origin, in the play pieces' look.
void drawLevelJewel(cairo_t* cr, const std::string& shape, const std::string& colourName, double w, double h) {
  // An empty colour name takes the default that the level code gives for this shape and size,
  // which is what scripts ask for when they pass "". A name that jewelColour does not know comes
  // out as mid grey.
  RGB col = jewelColour(colourName.empty() ? pellimar::defaultJewelColor(shape, w, h) : colourName);
  cairo_save(cr);
  // Stretched to the jewel's size the way the game stretches its pictures.
  cairo_scale(cr, w / (shape == "teardrop" ? 179.0 : 256.0), h / 256.0);
  jewel_art::drawJewelPicture(cr, shape, col);
  cairo_restore(cr);
}
}  // namespace hint_art

namespace {

// ---- what a hint picture shows --------------------------------------------------------
struct Piece {
  std::string shape;
  // w and h are the size before turning, rot is in degrees, and (x, y) is the centre in level
  // units, not a corner.
  double w, h, rot, x, y;
  // A colour word from the palette, or empty for the default colour of the shape and size.
  std::string colour;
  // Marks the jewel still to be placed: ghostAt draws it faint with a dashed outline, on top of
  // the solid pieces.
  bool ghost = false;
};

// A hint arrow as a script gives it. It needs at least two points, since drawArrow draws nothing
// for fewer.
struct Arrow {
  std::vector<Pt> pts;  // level units; a smooth curve through them, head at the end
  bool dashed = false;
  // Adds a second head at the first point, used for back-and-forth motion.
  bool twoHeads = false;
};

// A numbered disc telling the player the order of the steps. The position is the disc's centre in
// level units, but its size is fixed in picture units and does not shrink with the view.
struct Badge {
  int n;
  double x, y;
};

// Which way the phone symbol leans. None leaves the symbol out; Both shows an upright phone under
// an arc with a head at either end.
enum class Tilt { None, Left, Right, Both };

// Where a moving group's arrow goes when the default spot would be in the way.
struct MotionSpot {
  // Centre of the arrow and half its length, in level units. Whether it lies flat or stands
  // upright still follows from the group's own movement.
  double x, y, half;
};

// Everything a script adds to the level's own platforms. An untouched Scene is valid: it shows the
// platforms at their starting places, and stageHints supplies a caption.
struct Scene {
  std::deque<Piece> pieces;  // add() hands out references that must stay valid
  std::vector<Arrow> arrows;
  std::vector<Badge> badges;
  Tilt tilt = Tilt::None;
  // Puts the phone symbol in the window's upper left corner instead of the upper right, for scenes
  // that need the right side free.
  bool tiltGlyphLeft = false;
  double phase = 0;  // how far the moving platforms are along their way out
  std::vector<MotionSpot> motion;  // in the order the groups appear in the level
  // May stay empty; stageHints then fills in a general caption.
  std::string caption;
};

// Distance from the jewel's centre down to its lowest point after turning. It is the largest y
// because y grows downward, and it is relative to the centre, so p.y plays no part.
double lowest(const Piece& p) {
  double m = -1e9;
  for (auto& q : jewelOutline(p.shape, p.w, p.h, p.rot)) m = std::max(m, q.y);
  return m;
}
// The counterpart of lowest: the offset of the highest point, negative for a jewel centred on its
// origin. topOf adds the centre to get a level height.
double highest(const Piece& p) {
  double m = 1e9;
  for (auto& q : jewelOutline(p.shape, p.w, p.h, p.rot)) m = std::min(m, q.y);
  return m;
}
double topOf(const Piece& p) { return p.y + highest(p); }

// Places a jewel by its centre, for leaning or floating pieces that put() cannot rest on a flat
// surface. The returned reference survives later additions because growing a deque at its end does
// not move its elements. The colour must not be null, as it is turned into a string.
Piece& add(Scene& s, const char* shape, double w, double h, double rot, const char* colour, double x, double y,
           bool ghost = false) {
  s.pieces.push_back({shape, w, h, rot, x, y, colour, ghost});
  return s.pieces.back();
}

// Rests a jewel at x on a surface at height surf; returns the height of its top.
double put(Scene& s, const char* shape, double w, double h, double rot, const char* colour, double x, double surf,
           bool ghost = false) {
  Piece p{shape, w, h, rot, x, 0, colour, ghost};
  // Measuring the turned outline makes a tilted jewel stand on its lowest corner. A circle 30 high
  // on surface 465 has lowest 15, so its centre lands at 450 and the returned top is 435, ready to
  // be the surface of the next jewel. Neighbours are not checked for overlap.
  p.y = surf - lowest(p);
  s.pieces.push_back(p);
  return topOf(p);
}

// A point off the top face of a bar platform: t along it from its centre, off above its
// centre line.
Pt onBar(const static_jewel_entry& b, double t, double off) {
  // (cos r, sin r) runs along the bar and (sin r, -cos r) points away from its top face. For an
  // unturned bar, t = 10 and off = 25 give a point 10 to the right of the centre and 25 above it.
  double r = rad(b.rotation);
  return {b.x + std::cos(r) * t + std::sin(r) * off, b.y + std::sin(r) * t - std::cos(r) * off};
}
// The t at which a jewel off above the bar's centre line sits with its centre at x.
double barTAtX(const static_jewel_entry& b, double x, double off) {
  // This solves the x part of onBar for t, so feeding the result back with the same off lands
  // exactly on x. It divides by cos r, so the bar must not stand upright.
  double r = rad(b.rotation);
  return (x - b.x - std::sin(r) * off) / std::cos(r);
}

// A jewel resting on a straight slope a->b, t along it from a; turned to the slope.
Piece& onSlope(Scene& s, Pt a, Pt b, double t, const char* shape, double w, double h, const char* colour,
               bool ghost = false) {
  // The two ends must differ, because the direction is divided by the distance between them.
  double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  double ux = dx / len, uy = dy / len;
  double nx = uy, ny = -ux;
  // The normal is flipped if it points down, so a slope may be listed from either end. From (285,
  // 468.75) to (160, 457.5) the first normal is about (-0.09, 1.0), which becomes (0.09, -1.0) and
  // lifts the jewel off the slope instead of pushing it in.
  if (ny > 0) nx = -nx, ny = -ny;
  double ang = std::atan2(dy, dx) * 180 / kPi;
  // Folds the angle into -90 to 90 so the jewel is not drawn upside down when the slope runs right
  // to left. The same example gives about -174.9 degrees, which becomes 5.1.
  if (ang > 90) ang -= 180;
  if (ang < -90) ang += 180;
  double off = shape == std::string("circle") ? h / 2 : h / 2;
  return add(s, shape, w, h, ang, colour, a.x + ux * t + nx * off, a.y + uy * t + ny * off, ghost);
}

// Points are taken in level units in drawing order, with the head at the last one. The vector is
// moved into the scene.
void arrow(Scene& s, std::vector<Pt> pts, bool dashed = false, bool twoHeads = false) {
  s.arrows.push_back({std::move(pts), dashed, twoHeads});
}
// A drop arrow pointing down at a jewel from above it.
void dropTo(Scene& s, const Piece& p, double len = 48) {
  // The arrow ends 5 units above the jewel's top to leave a visible gap. With the default length
  // it runs from 52 above to 5 above. Call it after the jewel has its final position, since the
  // points are worked out here and not updated later.
  double t = topOf(p);
  arrow(s, {{p.x, t - len - 4}, {p.x, t - 5}});
}
void badge(Scene& s, int n, double x, double y) { s.badges.push_back({n, x, y}); }

// ---- the levels' hints ----------------------------------------------------------------
using Plats = std::vector<static_jewel_entry>;
using SceneFn = std::function<void(Scene&, const Plats&)>;

// Stacks rows of triangles 50 wide and 30 high, with upside-down ones filling the gaps so that
// each row ends in a flat top for the next. A base of 4 gives rows of 4, 3, 2 and 1 upright
// triangles plus 3, 2 and 1 inverted ones, 16 in all.
void pyramid(Scene& s, double cx, double surf, int base, bool ghostTop) {
  for (int r = 0; r < base; ++r) {
    double y = surf - 30 * r - 15;
    int ups = base - r;
    // Centres the row on cx, with neighbours 50 apart. For cx 160 and a base of 4 the first row
    // stands at 85, 135, 185 and 235, and the next starts 25 further right at 110.
    double x0 = cx - (ups - 1) * 25;
    for (int i = 0; i < ups; ++i) {
      // The top row holds a single upright triangle, so the flag marks exactly one ghost.
      bool last = ghostTop && r == base - 1;
      add(s, "triangle", 50, 30, 0, "yellow", x0 + 50 * i, y, last);
    }
    for (int i = 0; i + 1 < ups; ++i) add(s, "triangle", 50, 30, 180, "", x0 + 25 + 50 * i, y);
  }
}

// The hint scripts, keyed by stage * 100 + level, so 203 is level 3 of stage 2. The table is built
// on the first call, which the language guards when several threads arrive together, and is
// read-only afterwards. Positions are written for a level 320 units wide. A level without an entry
// still gets a picture of its platforms.
const std::map<int, SceneFn>& scenes() {
  static const std::map<int, SceneFn> m = {
      // ---- stage 1
      {101,
       [](Scene& s, const Plats&) {
         // The usual pattern of a tower: put() returns the top of what it placed, and t carries
         // that up as the next surface. Changing one height therefore moves everything above it.
         double t = put(s, "square", 80, 80, 0, "blue", 160, 455);
         t = put(s, "square", 60, 60, 0, "blue", 160, t);
         t = put(s, "square", 45, 45, 0, "blue", 160, t);
         put(s, "square", 30, 30, 0, "blue", 160, t, true);
         // The ghost was added last, so pieces.back() is the jewel the arrow should point at.
         // Anything added between the two lines would take the arrow instead.
         dropTo(s, s.pieces.back());
         s.caption = "Hint: big ones first";
       }},
      {102,
       [](Scene& s, const Plats&) {
         double t = 460;
         for (const char* c : {"green", "blue", "purple", "yellow", "red", "black"}) t = put(s, "square", 40, 40, 0, c, 160, t);
         put(s, "triangle", 50, 50, 0, "purple", 160, t, true);
         dropTo(s, s.pieces.back(), 40);
         s.caption = "Hint: one neat tower";
       }},
      {103,
       [](Scene& s, const Plats&) {
         put(s, "square", 50, 50, 0, "green", 110, 455);
         put(s, "square", 50, 50, 0, "green", 210, 455);
         // The squares at 110 and 210 are 50 wide, so their inner edges at 135 and 185 leave a gap
         // that the circle's 50 just fills.
         put(s, "circle", 50, 50, 0, "blue", 160, 455);
         put(s, "square", 50, 50, 0, "green", 110, 405);
         put(s, "square", 50, 50, 0, "green", 210, 405);
         put(s, "triangle", 50, 50, 0, "yellow", 160, 405);
         put(s, "triangle", 150, 75, 0, "red", 160, 355, true);
         dropTo(s, s.pieces.back(), 40);
         s.caption = "Hint: circle in the gap";
       }},
      {104,
       [](Scene& s, const Plats&) {
         for (double x : {80.0, 160.0, 240.0}) put(s, "circle", 50, 50, 0, "red", x, 465);
         // 415 is the top of the wheels: the circles stand on 465 and are 50 high.
         double t = put(s, "square", 220, 30, 0, "red", 160, 415);
         for (int row = 0; row < 3; ++row)
           for (double x : {110.0, 160.0, 210.0}) put(s, "square", 50, 30, 0, "yellow", x, t - 30 * row);
         put(s, "triangle", 50, 50, 125, "red", 250, t);
         // The three rows of yellow blocks are 30 high each, so the roof rests 90 above the plank.
         put(s, "triangle", 200, 50, 0, "red", 160, t - 90, true);
         dropTo(s, s.pieces.back(), 40);
         s.caption = "Hint: circles are wheels";
       }},
      {105,
       [](Scene& s, const Plats&) {
         double t = put(s, "square", 300, 15, 0, "", 160, 465);
         pyramid(s, 160, t, 4, true);
         s.caption = "Hint: build a pyramid";
         // pyramid() returns nothing, so the ghost is found by its flag. dropTo adds to the arrows
         // and leaves the pieces alone, so it can be called while looping over them.
         for (auto& p : s.pieces)
           if (p.ghost) dropTo(s, p, 40);
       }},
      {106,
       [](Scene& s, const Plats&) {
         // One of the two houses: its colour and the x of its left and right walls.
         struct Side {
           const char* c;
           double a, b;
         };
         for (Side k : {Side{"white", 20, 125}, Side{"yellow", 195, 300}}) {
           double mid = (k.a + k.b) / 2;
           put(s, "square", 20, 200, 0, k.c, k.a, 465);
           double t = put(s, "square", 20, 200, 0, k.c, k.b, 465);
           t = put(s, "square", 140, 20, 0, k.c, mid, t);
           put(s, "square", 20, 60, 0, k.c, k.a, t);
           double u = put(s, "square", 20, 60, 0, k.c, k.b, t);
           u = put(s, "square", 120, 20, 0, k.c, mid, u);
           put(s, "triangle", 100, 50, 0, k.c, mid, u);
           // t still holds the top of the lower beam while u has climbed to the roof, so the ghost
           // circle goes into the upper room, between the short walls.
           put(s, "circle", 50, 50, 0, k.c, mid, t, true);
         }
         arrow(s, {{150, 340}, {134, 262}, {98, 226}});
         arrow(s, {{170, 340}, {186, 262}, {222, 226}});
         s.caption = "Hint: circles up top";
       }},
      {107,
       [](Scene& s, const Plats&) {
         // The two slopes written as lines: the low ends l and r and the shared peak. On both
         // sides onSlope measures from the low end, so equal distances mirror each other.
         Pt apex{160, 457.5}, l{35, 468.75}, r{285, 468.75};
         onSlope(s, l, apex, 20, "square", 40, 40, "");
         onSlope(s, r, apex, 20, "square", 40, 40, "");
         // The square fills the first 40 units of the slope. Circles 30 wide, centred at 57, 87
         // and 117, start just past it and touch one another.
         for (double t : {57.0, 87.0, 117.0}) onSlope(s, l, apex, t, "circle", 30, 30, "");
         for (double t : {57.0, 87.0}) onSlope(s, r, apex, t, "circle", 30, 30, "");
         dropTo(s, onSlope(s, r, apex, 117, "circle", 30, 30, "", true), 44);
         badge(s, 1, 35, 405);
         badge(s, 1, 285, 405);
         s.caption = "Hint: squares at the edges";
       }},
      {108,
       [](Scene& s, const Plats&) {
         Piece& w0 = onSlope(s, {80, 210}, {155, 240}, 22, "circle", 30, 30, "white", true);
         // The ball's position is copied for the arrow and the badge, both of which start from
         // where it is released.
         Pt start{w0.x, w0.y};
         put(s, "triangle", 150, 40, 0, "", 235, 345);
         add(s, "circle", 60, 60, 0, "blue", 70, 423.5);
         add(s, "circle", 60, 60, 0, "blue", 130, 423.5);
         add(s, "circle", 30, 30, 0, "white", 100, 390);
         arrow(s, {{start.x + 10, start.y + 4}, {168, 258}, {196, 300}, {176, 338}, {112, 370}}, true);
         badge(s, 1, start.x, start.y - 24);
         badge(s, 2, 235, 288);
         badge(s, 3, 40, 380);
         s.caption = "Hint: be quick while it rolls";
       }},
      {109,
       [](Scene& s, const Plats&) {
         double t = 460;
         for (int i = 0; i < 8; ++i) t = put(s, "square", 40, 40, 0, "blue", 80, t);
         put(s, "triangle", 40, 30, 0, "red", 80, t);
         double u = 460;
         for (int i = 0; i < 3; ++i) u = put(s, "square", 40, 40, 0, "yellow", 240, u);
         put(s, "square", 40, 40, 0, "yellow", 240, u, true);
         dropTo(s, s.pieces.back(), 44);
         badge(s, 1, 80, 95);
         badge(s, 2, 240, 250);
         s.caption = "Hint: blue tower first";
       }},
      // ---- stage 2
      {201,
       [](Scene& s, const Plats& plats) {
         // This script relies on the order of the level's platforms: entry 0 must be the left bar
         // and entry 1 the right. The list is indexed without a check, so the level has to define
         // at least two.
         const auto& leftBar = plats[0];
         const auto& rightBar = plats[1];
         // barTAtX finds the place along the tilted bar and onBar turns it back into a point, so
         // the ball's x is 130 whatever the tilt. The offset of 40 is the ball's radius of 30 plus
         // 10; the small balls use 25, their 15 plus the same 10.
         Pt a = onBar(leftBar, barTAtX(leftBar, 130, 40), 40);
         Pt b = onBar(rightBar, barTAtX(rightBar, 190, 40), 40);
         add(s, "circle", 60, 60, 0, "red", a.x, a.y);
         Piece& g = add(s, "circle", 60, 60, 0, "red", b.x, b.y, true);
         Pt w1 = onBar(leftBar, barTAtX(leftBar, 87, 25), 25), w2 = onBar(rightBar, barTAtX(rightBar, 233, 25), 25);
         add(s, "circle", 30, 30, 0, "white", w1.x, w1.y);
         add(s, "circle", 30, 30, 0, "white", w2.x, w2.y);
         add(s, "circle", 30, 30, 0, "white", 160, a.y - 33.5);
         dropTo(s, g, 50);
         badge(s, 1, a.x - 30, a.y - 36);
         badge(s, 2, b.x + 30, b.y - 36);
         s.caption = "Hint: plug the gap with red";
       }},
      {202,
       [](Scene& s, const Plats&) {
         // point-down diamonds tip over onto a long side; lying that way they pack in a row
         double x = 20, step = 0, rowTop = 0;
         for (int i = 0; i < 5; ++i) {
           // A trial piece that is measured but not added to the scene. 123.69 degrees is the turn
           // at which the triangle lies on one of its long sides.
           Piece p{"triangle", 50, 50, 123.69, 0, 0, "white"};
           double x0 = 1e9, x1 = -1e9;
           for (auto& q : jewelOutline(p.shape, p.w, p.h, p.rot)) x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
           step = x1 - x0 + 2;
           // x is the left edge of the free space. Subtracting x0, the outline's leftmost offset,
           // moves the centre so that the jewel's left side sits at x. The step to the next one is
           // the measured width plus a gap of 2.
           rowTop = put(s, "triangle", 50, 50, p.rot, "white", x - x0, 470);
           x += step;
         }
         // The second row is shifted sideways and set 8 units below the first row's top, so the
         // jewels nest into the notches rather than balance on the points.
         for (int i = 0; i < 3; ++i) put(s, "triangle", 50, 50, 123.69, "white", 60 + step * i, rowTop + 8);
         put(s, "triangle", 50, 50, 180, "white", 60 + step * 3, rowTop + 8, true);
         const Piece& g = s.pieces.back();
         double gt = topOf(g);
         arrow(s, {{g.x + 14, gt - 14}, {g.x - 12, gt - 24}, {g.x - 38, gt - 8}});
         s.caption = "Hint: let them tip onto a side";
       }},
      {203,
       [](Scene& s, const Plats&) {
         double t = 465;
         // The blocks grow as they go up, from 60 by 35 at the bottom to 120 by 65 at the top,
         // which is why the tower must be centred.
         for (int i = 0; i < 7; ++i) t = put(s, "square", 60 + 10 * i, 35 + 5 * i, 0, "", 160, t);
         put(s, "triangle", 130, 70, 0, "", 160, t, true);
         dropTo(s, s.pieces.back(), 34);
         s.caption = "Hint: dead centre each time";
       }},
      {204,
       [](Scene& s, const Plats&) {
         add(s, "square", 30, 120, 20, "", 80, 385);
         add(s, "square", 30, 120, -20, "", 240, 385);
         double t = put(s, "triangle", 180, 90, 180, "red", 160, 367.5);
         // Two blocks side by side share the surface t. The first result is dropped and the second
         // kept, because overwriting t too early would lift the right block onto the left one.
         put(s, "square", 50, 50, 0, "", 135, t);
         t = put(s, "square", 50, 50, 0, "", 185, t);
         t = put(s, "square", 200, 20, 0, "", 160, t);
         put(s, "square", 50, 50, 0, "", 135, t);
         t = put(s, "square", 50, 50, 0, "", 185, t);
         t = put(s, "square", 40, 60, 0, "", 160, t);
         put(s, "triangle", 125, 50, 0, "", 160, t);
         arrow(s, {{28, 330}, {48, 306}, {82, 298}});
         arrow(s, {{292, 330}, {272, 306}, {238, 298}});
         badge(s, 1, 30, 400);
         badge(s, 2, 290, 400);
         s.caption = "Hint: lean the bars inward";
       }},
      {205,
       [](Scene& s, const Plats&) {
         for (double x : {70.0, 160.0, 250.0}) put(s, "square", 20, 60, 0, "white", x, 460);
         double t = put(s, "square", 200, 40, 0, "", 160, 400);
         put(s, "triangle", 200, 40, 0, "green", 160, t);
         const char* cols[] = {"red", "yellow", "blue", "purple"};
         int k = 0;
         for (double x : {95.0, 115.0, 135.0, 185.0, 205.0, 225.0}) put(s, "teardrop", 20, 30, 0, cols[k++ % 4], x, 460);
         // The ghosts lie on their sides on the standing drops, which are 30 high on 460, hence
         // the surface at 430.
         put(s, "teardrop", 20, 30, 90, "red", 115, 430, true);
         put(s, "teardrop", 20, 30, 90, "yellow", 205, 430, true);
         arrow(s, {{30, 300}, {40, 380}, {98, 412}});
         arrow(s, {{290, 300}, {280, 380}, {222, 412}});
         s.caption = "Hint: box first, then tuck in";
       }},
      {206,
       [](Scene& s, const Plats&) {
         // b is read again for the arrow and badge after more pieces have been added, which
         // depends on add() returning a reference that stays valid.
         Piece& b = add(s, "triangle", 78, 40, -135, "", 52, 368);
         add(s, "triangle", 78, 40, 135, "", 268, 368);
         add(s, "square", 20, 105, 53, "yellow", 108, 330);
         add(s, "square", 20, 105, -53, "yellow", 212, 330);
         double t = put(s, "triangle", 140, 30, 180, "red", 160, 299.5);
         put(s, "triangle", 140, 30, 0, "red", 160, t);
         arrow(s, {{b.x - 6, 270}, {b.x - 2, 330}});
         badge(s, 1, b.x + 22, 300);
         s.caption = "Hint: seat the blue one first";
       }},
      {207,
       [](Scene& s, const Plats&) {
         double t = 430;
         for (int i = 0; i < 6; ++i) t = put(s, "square", 50, 50, 0, "", 160, t);
         add(s, "square", 15, 130, 31, "red", 97, 372);
         add(s, "square", 15, 130, -31, "red", 223, 372);
         arrow(s, {{40, 300}, {62, 282}, {98, 290}});
         arrow(s, {{280, 300}, {258, 282}, {222, 290}});
         s.caption = "Hint: brace it from the sides";
       }},
      {208,
       [](Scene& s, const Plats&) {
         const char* cols[] = {"", "blue", "purple"};
         double base = 465;
         // One turn builds a storey: two posts of two blocks, a pair of circles between them and a
         // plank across. base then becomes the plank's top, so the next storey starts there. The
         // circles of the last storey are the ghosts.
         for (int f = 0; f < 3; ++f) {
           double t = base;
           for (int i = 0; i < 2; ++i) {
             put(s, "square", 30, 30, 0, cols[f], 125, t);
             t = put(s, "square", 30, 30, 0, cols[f], 195, t);
           }
           bool g = f == 2;
           put(s, "circle", 30, 30, 0, "white", 160, base, g);
           // The second circle stands on the first, whose top is 30 above base.
           put(s, "circle", 30, 30, 0, "white", 160, base - 30, g);
           base = put(s, "square", 100, 30, 0, cols[f], 160, t);
         }
         put(s, "square", 30, 30, 0, "yellow", 125, base);
         double t = put(s, "square", 30, 30, 0, "yellow", 195, base);
         put(s, "triangle", 100, 40, 0, "yellow", 160, t);
         put(s, "teardrop", 20, 30, 0, "red", 160, base);
         arrow(s, {{285, 160}, {270, 205}, {182, 226}});
         s.caption = "Hint: tower first, then circles";
       }},
      {209,
       [](Scene& s, const Plats&) {
         double t = put(s, "square", 40, 40, 0, "", 160, 460);
         t = put(s, "square", 140, 20, 0, "red", 160, t);
         put(s, "triangle", 40, 30, 0, "white", 160, t);
         put(s, "square", 40, 40, 0, "", 110, t);
         double u = put(s, "square", 40, 40, 0, "", 210, t);
         put(s, "square", 140, 20, 0, "red", 160, u, true);
         // The ghost is shown at the height from which it is let go, not where it ends up. The
         // dashed arrow traces its fall to just above the side blocks.
         Piece& d = add(s, "triangle", 80, 60, 0, "white", 160, 175, true);
         arrow(s, {{160, d.y + 36}, {160, u - 30}}, true);
         badge(s, 1, 118, 165);
         badge(s, 2, 245, u - 10);
         s.caption = "Hint: drop high, catch fast";
       }},
      // ---- stage 3
      {301,
       [](Scene& s, const Plats&) {
         for (int layer = 0; layer < 5; ++layer) {
           // A layer is 60 high: circles of 30 with a plank of 30 on top. The five layers
           // therefore stand on 465, 405, 345, 285 and 225.
           double b = 465 - 60 * layer;
           put(s, "circle", 30, 30, 0, "blue", 100, b);
           put(s, "circle", 30, 30, 0, "blue", 220, b);
           if (layer < 3) {
             put(s, "square", 30, 30, 0, "purple", 140, b, layer == 2);
             put(s, "square", 30, 30, 0, "purple", 180, b, layer == 2);
           }
           put(s, "square", 150, 30, 0, "red", 160, b - 30);
         }
         arrow(s, {{300, 290}, {280, 335}, {200, 340}});
         s.caption = "Hint: four under each red";
       }},
      {302,
       [](Scene& s, const Plats&) {
         double t = put(s, "square", 230, 20, 0, "yellow", 160, 462.5);
         put(s, "triangle", 50, 30, 0, "green", 70, t);
         put(s, "triangle", 50, 30, 0, "green", 250, t);
         for (double x : {115.0, 145.0, 175.0, 205.0}) put(s, "circle", 30, 30, 0, "red", x, t);
         // Turned by 90 degrees the plank stands on end, so its half length of 115 puts its foot
         // on 420.
         Piece& g = add(s, "square", 230, 20, 90, "yellow", 34, 420 - 115, true);
         arrow(s, {{g.x + 14, 196}, {150, 230}, {252, 330}, {270, 392}});
         s.caption = "Hint: let it fall flat";
       }},
      {303,
       [](Scene& s, const Plats&) {
         struct Pair {
           double x, top;
         };
         // The four ledges, bottom to top, as the x of the pair and the height of the surface. The
         // last square of the last pair is the ghost.
         Pair pairs[] = {{133, 450}, {187, 370}, {103, 300}, {192, 210}};
         for (int i = 0; i < 4; ++i) {
           double t = put(s, "square", 45, 45, 0, "", pairs[i].x, pairs[i].top);
           put(s, "square", 45, 45, 0, "", pairs[i].x, t, i == 3);
         }
         dropTo(s, s.pieces.back(), 30);
         s.caption = "Hint: two at a time";
       }},
      {304,
       [](Scene& s, const Plats&) {
         put(s, "square", 20, 200, 15, "yellow", 127, 440);
         put(s, "square", 20, 200, -15, "yellow", 193, 440);
         put(s, "square", 120, 120, 0, "purple", 160, 244, true);
         dropTo(s, s.pieces.back(), 40);
         badge(s, 1, 84, 380);
         badge(s, 2, 236, 380);
         badge(s, 3, 238, 140);
         s.caption = "Hint: left, right, then big";
       }},
      {305,
       [](Scene& s, const Plats&) {
         put(s, "square", 40, 40, 0, "", 100, 455);
         double t = put(s, "square", 40, 40, 0, "", 220, 455);
         t = put(s, "square", 220, 20, 0, "red", 160, t);
         // One tier of the tower: three squares by centre, the diameter of the two circles wedged
         // between them, and the plank on top. A plank width of 0 ends the tower.
         struct Layer {
           const char* c;
           double sq[3];
           double d;
           double plankW, plankH;
           const char* plank;
         };
         Layer layers[] = {{"red", {80, 160, 240}, 55, 180, 15, "blue"},
                           {"blue", {90, 160, 230}, 45, 180, 15, "purple"},
                           {"purple", {100, 160, 220}, 35, 0, 0, ""}};
         for (int li = 0; li < 3; ++li) {
           const Layer& layer = layers[li];
           double top = t;
           for (double x : layer.sq) top = put(s, "square", 40, 40, 0, layer.c, x, t);
           double r = layer.d / 2, half = (layer.sq[1] - layer.sq[0] - 40) / 2;
           // Each circle rests on the top corners of the two squares beside it, so its centre
           // follows from Pythagoras. In the first tier the gap is 40 wide, half is 20 and r is
           // 27.5, which puts the centre about 18.9 above the squares. The circle must be at least
           // as wide as the gap, or the root has no real value.
           double cy = top - std::sqrt(r * r - half * half);
           double gx1 = (layer.sq[0] + layer.sq[1]) / 2, gx2 = (layer.sq[1] + layer.sq[2]) / 2;
           add(s, "circle", layer.d, layer.d, 0, "", gx1, cy);
           add(s, "circle", layer.d, layer.d, 0, "", gx2, cy, li == 2);
           if (li == 2) {
             dropTo(s, s.pieces.back(), 40);
             put(s, "triangle", 70, 30, 0, "white", gx1 - 4, cy - r + 6, false);
           }
           // The plank lies on the circles, not on the squares, so the next surface is measured
           // from the circles' tops at cy - r.
           if (layer.plankW > 0) t = put(s, "square", layer.plankW, layer.plankH, 0, layer.plank, 160, cy - r);
         }
         s.caption = "Hint: leave gaps for circles";
       }},
      {306,
       [](Scene& s, const Plats& plats) {
         // The list is indexed directly: the level must have at least three platforms, with the
         // catching bar at entry 2 and the bar where the ball starts at entry 0.
         const auto& low = plats[2];
         for (double off : {27.5, 67.5}) {
           Pt q = onBar(low, 118, off);
           add(s, "square", 40, 40, low.rotation, "yellow", q.x, q.y);
         }
         const char* cols[] = {"red", "yellow", "white", "purple"};
         // The circles are 20 wide and their centres 20 apart, so they touch. The one at 88
         // reaches 98, where the square centred at 118 begins.
         double ts[] = {88, 68, 48, 28};
         for (int i = 0; i < 4; ++i) {
           Pt q = onBar(low, ts[i], 17.5);
           add(s, "circle", 20, 20, 0, cols[i], q.x, q.y);
         }
         Pt g = onBar(plats[0], -70, 17.5);
         Piece& gp = add(s, "circle", 20, 20, 0, "blue", g.x, g.y, true);
         dropTo(s, gp, 40);
         arrow(s, {{g.x + 20, g.y - 2}, {170, 180}, {196, 230}, {186, 262}}, true);
         arrow(s, {{250, 262}, {160, 282}, {130, 310}, {138, 346}}, true);
         arrow(s, {{150, 352}, {240, 372}}, true);
         s.caption = "Hint: drop at the top end";
       }},
      {307,
       [](Scene& s, const Plats&) {
         double t = 450;
         for (int i = 0; i < 10; ++i) t = put(s, "square", 30, 30, 0, "", 230, t);
         // The long bar is 350 high, so a centre 175 above 462.5 puts its foot on that height. The
         // ghost after it shows the same kind of bar leaning on its way down.
         add(s, "square", 25, 350, 0, "yellow", 310, 462.5 - 175);
         add(s, "square", 25, 350, -25, "yellow", 116, 296, true);
         arrow(s, {{300, 100}, {282, 104}, {262, 122}});
         badge(s, 1, 230, 128);
         badge(s, 2, 290, 80);
         badge(s, 3, 60, 150);
         s.caption = "Hint: topple it, then catch";
       }},
      {308,
       [](Scene& s, const Plats&) {
         put(s, "square", 40, 40, 0, "purple", 100, 460);
         put(s, "square", 40, 40, 0, "purple", 220, 460);
         add(s, "triangle", 40, 30, 0, "red", 100, 165, true);
         add(s, "triangle", 40, 30, 0, "red", 220, 165, true);
         arrow(s, {{100, 190}, {100, 405}}, true);
         arrow(s, {{220, 190}, {220, 405}}, true);
         badge(s, 1, 130, 160);
         badge(s, 2, 60, 440);
         s.caption = "Hint: drop high, then catch";
       }},
      {309,
       [](Scene& s, const Plats&) {
         double t = put(s, "square", 200, 20, 0, "red", 160, 440);
         put(s, "square", 40, 40, 0, "purple", 100, t);
         put(s, "circle", 40, 40, 0, "yellow", 160, t);
         double u = put(s, "square", 40, 40, 0, "purple", 220, t);
         put(s, "triangle", 100, 60, 0, "", 100, u);
         double v = put(s, "triangle", 100, 60, 0, "", 220, u);
         v = put(s, "square", 200, 20, 0, "red", 160, v);
         put(s, "square", 40, 40, 0, "purple", 100, v);
         put(s, "circle", 40, 40, 0, "yellow", 160, v);
         double w = put(s, "square", 40, 40, 0, "purple", 220, v);
         put(s, "square", 200, 20, 0, "red", 160, w, true);
         dropTo(s, s.pieces.back(), 40);
         badge(s, 1, 38, 430);
         badge(s, 2, 38, 300);
         badge(s, 3, 38, 245);
         s.caption = "Hint: catch, stack, repeat";
       }},
      // ---- stage 4
      {401,
       [](Scene& s, const Plats&) {
         double t = put(s, "square", 80, 80, 0, "red", 160, 455);
         t = put(s, "square", 60, 60, 0, "red", 160, t);
         t = put(s, "square", 45, 45, 0, "red", 160, t);
         put(s, "square", 30, 30, 0, "red", 160, t, true);
         // The same jewel appears twice as a ghost: where it comes to rest, and here where it is
         // let go. The arrow between them stops 34 above the tower, clear of the 30-high ghost on
         // top.
         add(s, "square", 30, 30, 0, "red", 160, 150, true);
         arrow(s, {{160, 168}, {160, t - 34}}, true);
         s.caption = "Hint: let go above the line";
       }},
      {402,
       [](Scene& s, const Plats&) {
         // Moving platforms are drawn 85 percent of the way along their first leg. The single
         // motion spot replaces the default place of the first group's arrow.
         s.phase = 0.85;
         s.motion = {{250, 312, 50}};
         double t = put(s, "square", 80, 80, 0, "red", 160, 455);
         t = put(s, "square", 60, 60, 0, "red", 160, t);
         put(s, "square", 45, 45, 0, "red", 160, t, true);
         add(s, "square", 45, 45, 0, "red", 160, 140, true);
         arrow(s, {{160, 166}, {160, t - 49}}, true);
         s.caption = "Hint: wait for the ball";
       }},
      {403,
       [](Scene& s, const Plats&) {
         double t = 460, u = 460;
         for (int i = 0; i < 7; ++i) {
           // Both towers lean inward by 3 units per block. After seven blocks they stand at 93 and
           // 227, which is where the red caps go.
           t = put(s, "square", 40, 40, 0, "blue", 75 + 3 * i, t);
           u = put(s, "square", 40, 40, 0, "yellow", 245 - 3 * i, u);
         }
         t = put(s, "triangle", 40, 30, 0, "red", 93, t);
         put(s, "triangle", 40, 30, 0, "red", 227, u);
         Piece& g = add(s, "triangle", 130, 40, 0, "green", 160, t - 13.5, true);
         dropTo(s, g, 40);
         arrow(s, {{40, 250}, {52, 210}, {78, 190}});
         arrow(s, {{280, 250}, {268, 210}, {242, 190}});
         s.caption = "Hint: lean the towers in";
       }},
      {404,
       [](Scene& s, const Plats&) {
         s.phase = 0.5;
         s.motion = {{70, 288, 40}};
         put(s, "circle", 45, 45, 0, "white", 137, 440);
         put(s, "circle", 45, 45, 0, "white", 183, 440);
         add(s, "circle", 45, 45, 0, "white", 160, 378.5);
         add(s, "circle", 45, 45, 0, "white", 114, 385);
         add(s, "circle", 45, 45, 0, "white", 206, 385);
         add(s, "circle", 100, 100, 0, "white", 160, 120, true);
         arrow(s, {{160, 176}, {160, 345}}, true);
         s.caption = "Hint: drop as the cart comes";
       }},
      {405,
       [](Scene& s, const Plats&) {
         s.phase = 0.3;
         s.motion = {{92, 386, 40}, {96, 332, 38}, {224, 257, 38}};
         const char* cols[] = {"blue", "green", "purple", "red", "yellow", "white"};
         double xs[] = {75, 105, 135};
         for (int i = 0; i < 3; ++i) put(s, "triangle", 30, 30, 0, cols[i], xs[i], 440);
         put(s, "triangle", 30, 30, 0, "red", 165, 440, true);
         add(s, "triangle", 30, 30, 0, "yellow", 165, 150, true);
         arrow(s, {{165, 172}, {165, 402}}, true);
         s.caption = "Hint: wait for a clear gap";
       }},
      {406,
       [](Scene& s, const Plats&) {
         s.motion = {{82, 430, 20}, {233, 395, 20}, {302, 430, 20}};
         put(s, "triangle", 40, 30, 0, "blue", 50, 460);
         put(s, "triangle", 40, 30, 0, "blue", 270, 460);
         double t = put(s, "square", 150, 40, 0, "green", 160, 460);
         for (int row = 0; row < 3; ++row) {
           // u collects the top of the row while t stays put, so the three blocks share one
           // surface. t moves up once the row is complete.
           double u = t;
           for (double x : {120.0, 160.0, 200.0}) u = put(s, "square", 40, 40, 0, "white", x, t);
           t = u;
         }
         put(s, "square", 150, 150, 0, "yellow", 160, t, true);
         dropTo(s, s.pieces.back(), 34);
         s.caption = "Hint: build on the middle";
       }},
      {407,
       [](Scene& s, const Plats&) {
         s.phase = 0;
         s.motion = {{70, 374, 45}};
         for (double x : {200.0, 230.0, 260.0}) put(s, "triangle", 30, 30, 0, x == 230 ? "purple" : "green", x, 470);
         Piece& g = add(s, "triangle", 30, 30, 0, "red", 22, 290, true);
         dropTo(s, g, 40);
         arrow(s, {{44, 292}, {140, 300}, {178, 330}, {196, 420}});
         s.caption = "Hint: drop when it's far left";
       }},
      {408,
       [](Scene& s, const Plats&) {
         s.phase = 0.5;
         s.motion = {{264, 458, 36}};
         double t = put(s, "square", 300, 15, 0, "", 160, 434);
         pyramid(s, 160, t, 4, true);
         for (auto& p : s.pieces)
           if (p.ghost) dropTo(s, p, 34);
         s.caption = "Hint: build the pyramid";
       }},
      {409,
       [](Scene& s, const Plats&) {
         s.phase = 0.5;
         s.motion = {{238, 450, 40}, {238, 350, 40}, {238, 250, 40}};
         // The last 15 is the ball's radius, so the ball rests on the height worked out before it.
         // The second basket is 100 units higher.
         add(s, "circle", 30, 30, 0, "yellow", 160, 480 - 20 - 10 - 15);
         add(s, "circle", 30, 30, 0, "yellow", 160, 480 - 120 - 10 - 15);
         add(s, "circle", 30, 30, 0, "yellow", 160, 140, true);
         arrow(s, {{160, 160}, {160, 225}}, true);
         badge(s, 1, 118, 450);
         badge(s, 2, 118, 350);
         badge(s, 3, 118, 250);
         s.caption = "Hint: one ball per basket";
       }},
      // ---- stage 5
      {501,
       [](Scene& s, const Plats&) {
         s.tilt = Tilt::Both;
         const char* cols[] = {"red", "blue", "purple", "yellow", "white", "green", "black", "red", "blue", "purple"};
         double t = 465;
         for (int i = 0; i < 10; ++i) t = put(s, "square", 40 + 10 * i, 30, 0, cols[i], 160, t);
         put(s, "triangle", 160, 50, 0, "white", 160, t, true);
         dropTo(s, s.pieces.back(), 36);
         s.caption = "Hint: tilt to keep it straight";
       }},
      {502,
       [](Scene& s, const Plats&) {
         s.tilt = Tilt::Both;
         put(s, "square", 90, 90, 0, "blue", 115, 410.3);
         double t = put(s, "square", 90, 90, 0, "blue", 205, 410.3);
         for (double x : {90.0, 125.0, 195.0, 230.0}) put(s, "circle", 25, 25, 0, "white", x, t);
         put(s, "circle", 28, 28, 0, "purple", 160, t);
         t = put(s, "square", 90, 90, 0, "blue", 160, t - 25);
         t = put(s, "square", 200, 30, 0, "", 160, t);
         for (double x : {95.0, 160.0, 225.0}) put(s, "square", 65, 65, 0, "red", x, t);
         put(s, "triangle", 180, 50, 0, "purple", 160, t - 65, true);
         dropTo(s, s.pieces.back(), 30);
         s.caption = "Hint: tilt gently to balance";
       }},
      {503,
       [](Scene& s, const Plats&) {
         s.tilt = Tilt::Right;
         s.tiltGlyphLeft = false;
         put(s, "square", 20, 260, 90, "yellow", 160, 420);
         Piece& g = add(s, "square", 20, 260, 0, "yellow", 30, 400 - 130, true);
         arrow(s, {{g.x + 16, 150}, {150, 190}, {250, 300}, {278, 372}});
         badge(s, 1, 160, 385);
         badge(s, 2, 58, 230);
         s.caption = "Hint: tilt right, lay it flat";
       }},
      {504,
       [](Scene& s, const Plats&) {
         s.tilt = Tilt::Both;
         double t = put(s, "circle", 100, 25, 0, "purple", 160, 455);
         t = put(s, "circle", 260, 50, 0, "purple", 160, t);
         // The wide disc curves down away from its middle, so the outer spikes are set 7 units
         // lower than the centre one to look seated.
         put(s, "triangle", 70, 100, 0, "yellow", 90, t + 7);
         put(s, "triangle", 70, 100, 0, "yellow", 160, t);
         put(s, "triangle", 70, 100, 0, "yellow", 230, t + 7, true);
         dropTo(s, s.pieces.back(), 34);
         s.caption = "Hint: spread the spikes out";
       }},
      {505,
       [](Scene& s, const Plats& plats) {
         s.tilt = Tilt::Left;
         const auto& b = plats[0];
         for (double t : {-60.0, -20.0, 20.0, 60.0}) {
           // Offsets are added up from the bar's centre line: 7.5 to its top face, then the
           // circle's radius of 15. The rows above continue the sum, giving 52.5 for the plank and
           // 82.5 and 112.5 for the blocks, so the whole stack leans with the bar.
           Pt q = onBar(b, t, 7.5 + 15);
           add(s, "circle", 30, 30, 0, "blue", q.x, q.y);
         }
         Pt q = onBar(b, 0, 7.5 + 30 + 15);
         add(s, "square", 150, 30, b.rotation, "red", q.x, q.y);
         for (double t : {-52.5, -17.5, 17.5, 52.5}) {
           Pt r = onBar(b, t, 7.5 + 30 + 30 + 15);
           add(s, "square", 30, 30, b.rotation, "purple", r.x, r.y);
         }
         for (double t : {-17.5, 17.5}) {
           Pt r = onBar(b, t, 7.5 + 30 + 30 + 45);
           // Of the last pair the right block, added last, is the ghost, so pieces.back() below
           // finds it.
           add(s, "square", 30, 30, b.rotation, "purple", r.x, r.y, t > 0);
         }
         dropTo(s, s.pieces.back(), 40);
         s.caption = "Hint: hold a tilt to the left";
       }},
      {506,
       [](Scene& s, const Plats&) {
         s.tilt = Tilt::Both;
         double t = put(s, "circle", 180, 90, -10, "red", 160, 442);
         // The ellipses tilt in turn to either side. Starting 4 units below the measured top lets
         // each one overlap the one beneath a little instead of touching at a single point.
         t = put(s, "circle", 160, 80, 10, "white", 160, t + 4);
         t = put(s, "circle", 140, 70, -10, "blue", 160, t + 4);
         t = put(s, "circle", 120, 60, 10, "yellow", 160, t + 4);
         put(s, "circle", 100, 50, -10, "purple", 160, t + 4, true);
         dropTo(s, s.pieces.back(), 30);
         s.caption = "Hint: biggest first, tilt gently";
       }},
      {507,
       [](Scene& s, const Plats&) {
         s.tilt = Tilt::Both;
         double t = put(s, "square", 300, 25, 0, "", 160, 470);
         for (double x : {90.0, 160.0, 230.0}) put(s, "triangle", 70, 35, 0, "", x, t);
         for (double x : {125.0, 195.0}) put(s, "triangle", 70, 35, 180, "", x, t);
         // The upright and inverted triangles together form a band 35 high with a flat top, which
         // is the next surface.
         t -= 35;
         double u = t;
         for (double x : {70.0, 115.0, 205.0, 250.0}) u = put(s, "square", 45, 45, 0, "", x, t);
         put(s, "circle", 45, 45, 0, "", 160, t);
         u = put(s, "square", 45, 45, 0, "", 160, u);
         u = put(s, "square", 70, 20, 0, "", 160, u);
         put(s, "square", 100, 100, 0, "red", 160, u, true);
         dropTo(s, s.pieces.back(), 34);
         s.caption = "Hint: keep it all centred";
       }},
      {508,
       [](Scene& s, const Plats&) {
         s.tilt = Tilt::Both;
         double t = put(s, "square", 300, 20, 0, "yellow", 160, 465);
         put(s, "triangle", 100, 40, 0, "white", 160, t);
         for (double x : {45.0, 275.0}) {
           double u = put(s, "square", 50, 50, 0, "blue", x, t);
           u = put(s, "square", 40, 40, 0, "purple", x, u);
           put(s, "square", 30, 30, 0, "red", x, u, x > 200);
         }
         dropTo(s, s.pieces.back(), 40);
         s.caption = "Hint: even out both sides";
       }},
      {509,
       [](Scene& s, const Plats&) {
         s.tilt = Tilt::Both;
         double t = put(s, "circle", 75, 75, 0, "white", 160, 380);
         put(s, "circle", 50, 50, 0, "white", 160, t, true);
         dropTo(s, s.pieces.back(), 50);
         s.caption = "Hint: wait till it's steady";
       }},
      // ---- stage 6
      {601,
       [](Scene& s, const Plats&) {
         const char* cols[] = {"red", "white", "blue"};
         double t = 455;
         int k = 0;
         for (int row = 0; row < 6; ++row) {
           double u = t;
           for (double x : {130.0, 190.0}) {
             bool last = row == 5 && x > 160;
             u = put(s, "square", 60, 60, 0, cols[k++ % 3], x, t, last);
           }
           t = u;
         }
         dropTo(s, s.pieces.back(), 26);
         s.caption = "Hint: tidy rows, stack high";
       }},
      {602,
       [](Scene& s, const Plats&) {
         put(s, "square", 25, 220, 0, "", 78, 450);
         put(s, "square", 25, 220, 0, "", 242, 450);
         put(s, "square", 100, 10, 0, "", 160, 450);
         add(s, "square", 115, 10, 35, "yellow", 45, 197);
         add(s, "square", 115, 10, -35, "yellow", 275, 197);
         const char* cols[] = {"red", "blue", "green", "white", "purple", "yellow", "black"};
         int k = 0;
         double r = 17.5;
         for (int row = 0; row < 6; ++row) {
           int n = row % 2 ? 3 : 4;
           double x0 = 160 - (n - 1) * r;
           // Rows of four and three alternate, so a circle sits over the gap between two below.
           // Circles 35 wide packed this way rise by 35 * sin 60, about 30.3 per row. The lowest
           // row rests on 440, the top of the 10-high plate standing on 450.
           double y = 440 - r - row * 30.3;
           for (int i = 0; i < n; ++i) add(s, "circle", 35, 35, 0, cols[k++ % 7], x0 + 2 * r * i, y);
         }
         add(s, "circle", 35, 35, 0, "red", 110, 150, true);
         arrow(s, {{110, 172}, {128, 215}, {150, 262}}, true);
         s.caption = "Hint: pack them in tight";
       }},
  };
  return m;
}

// ---- drawing --------------------------------------------------------------------------
// Picture layout (content units of the 256 x 341.33 popup picture).
constexpr double kPicW = 256, kPicH = 1024.0 / 3;
// Each picture is drawn once at @2x detail; the plain file is that scaled down and the
// @4x file that scaled up, which keeps the whole set quick to make.
constexpr double kDetail = 2;
// The window through which the level is seen. 17 + 222 + 17 fills the picture's width of 256, and
// the window's lower edge at 283 leaves about 58 units for the caption and the frame.
constexpr double kWinX = 17, kWinY = 17, kWinW = 222, kWinH = 266;
constexpr double kFloor = 7;  // level units of floor shown below the screen's bottom edge

// The colours that set a stage's mood: the sky's gradient from top to bottom and the floor, which
// is also mixed into the distant hills.
struct StageTint {
  RGB top, bottom, floor;
};
// Stage 6 takes the default, and so would any stage number not listed.
StageTint tint(int stage) {
  switch (stage) {
    case 1: return {rgb(196, 214, 236), rgb(238, 240, 244), rgb(120, 126, 140)};
    case 2: return {rgb(226, 204, 184), rgb(248, 238, 224), rgb(138, 100, 72)};
    case 3: return {rgb(214, 204, 170), rgb(244, 238, 214), rgb(120, 96, 60)};
    case 4: return {rgb(252, 206, 170), rgb(255, 238, 214), rgb(150, 70, 40)};
    case 5: return {rgb(196, 230, 246), rgb(236, 248, 252), rgb(110, 150, 178)};
    default: return {rgb(206, 216, 250), rgb(240, 243, 255), rgb(104, 112, 170)};
  }
}

// The mapping from level to picture units: one scale for both directions and no flip, so shapes
// keep their proportions and angles. Positions go through map(), while sizes are just multiplied
// by k. At full width k is 222 / 320, about 0.694, and level x 160 lands at 128, the middle of the
// picture.
struct View {
  double k, x0, y0;  // picture = win + (level - origin) * k
  Pt map(Pt p) const { return {kWinX + (p.x - x0) * k, kWinY + (p.y - y0) * k}; }
  Pt map(double x, double y) const { return map(Pt{x, y}); }
};

// Painted from back to front, with later layers covering the middle of earlier ones, so the grain
// remains visible only as a narrow border. No hole is left for the window; drawHint paints that
// over the mat.
void drawWoodFrame(cairo_t* cr) {
  roundRect(cr, 1, 1, kPicW - 2, kPicH - 2, 18);
  cairo_pattern_t* f = cairo_pattern_create_linear(0, 0, kPicW, kPicH);
  addStop(f, 0, rgb(214, 142, 70));
  addStop(f, 0.5, rgb(186, 110, 48));
  addStop(f, 1, rgb(150, 82, 32));
  // The path is kept after the fill because the dark edge is stroked along it next.
  fillWith(cr, f, true);
  setColour(cr, rgb(90, 44, 14));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // wood grain: long soft waves
  cairo_save(cr);
  roundRect(cr, 2, 2, kPicW - 4, kPicH - 4, 17);
  cairo_clip(cr);
  cairo_set_line_width(cr, 0.8);
  // The 26 waves are 13.3 apart and reach from 4 down to about 336, nearly the full height. The
  // phase shifts with i so that neighbouring lines do not run parallel.
  for (int i = 0; i < 26; ++i) {
    double y = 4 + i * 13.3;
    cairo_new_path(cr);
    for (int j = 0; j <= 32; ++j) {
      double x = j * 8.0;
      double yy = y + 2.2 * std::sin(x * 0.035 + i * 1.7) + 1.2 * std::sin(x * 0.11 + i * 0.6);
      cairo_line_to(cr, x, yy);
    }
    // One line in three, starting with the first, is a little stronger, which breaks up the even
    // spacing.
    cairo_set_source_rgba(cr, 0.35, 0.16, 0.04, i % 3 ? 0.12 : 0.2);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  // bevel and gloss
  roundRect(cr, 3.5, 3.5, kPicW - 7, kPicH - 7, 15.5);
  cairo_set_source_rgba(cr, 1, 0.88, 0.62, 0.55);
  cairo_set_line_width(cr, 1.3);
  cairo_stroke(cr);
  // cream mat
  roundRect(cr, 8.5, 8.5, kPicW - 17, kPicH - 17, 12.5);
  setColour(cr, rgb(120, 62, 20));
  cairo_fill(cr);
  // The mat is one unit smaller on each side than the brown shape beneath it, and that brown shows
  // as a thin rim.
  roundRect(cr, 9.5, 9.5, kPicW - 19, kPicH - 19, 11.5);
  cairo_pattern_t* m = cairo_pattern_create_linear(0, 9, 0, kPicH - 9);
  addStop(m, 0, rgb(255, 240, 206));
  addStop(m, 1, rgb(255, 248, 230));
  fillWith(cr, m);
}

// The frame is the same for every picture: drawn once at the detail scale.
void woodFrame(cairo_t* cr) {
  // The first caller draws the frame and any caller arriving meanwhile waits for it. The surface
  // is kept until the program ends, so it must not be destroyed by users.
  static std::once_flag once;
  static cairo_surface_t* frame = nullptr;
  std::call_once(once, [] {
    frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, (int)std::lround(kPicW * kDetail),
                                       (int)std::lround(kPicH * kDetail));
    cairo_t* c = cairo_create(frame);
    cairo_scale(c, kDetail, kDetail);
    drawWoodFrame(c);
    cairo_destroy(c);
  });
  cairo_save(cr);
  // The caller's context is already scaled by kDetail. Undoing that here puts one pixel of the
  // stored frame on one pixel of the picture, so nothing is resampled.
  cairo_scale(cr, 1 / kDetail, 1 / kDetail);
  cairo_set_source_surface(cr, frame, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Fills the plain rectangle of the window. The rounded corners come from the clip that drawHint
// sets beforehand.
void windowBackground(cairo_t* cr, const StageTint& t) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, kWinY, 0, kWinY + kWinH);
  addStop(g, 0, t.top);
  addStop(g, 1, t.bottom);
  cairo_rectangle(cr, kWinX, kWinY, kWinW, kWinH);
  fillWith(cr, g);
  // soft light in the upper middle
  double cx = kWinX + kWinW * 0.5, cy = kWinY + kWinH * 0.32;
  cairo_pattern_t* l = cairo_pattern_create_radial(cx, cy, 0, cx, cy, kWinW * 0.7);
  cairo_pattern_add_color_stop_rgba(l, 0, 1, 1, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(l, 1, 1, 1, 1, 0);
  cairo_rectangle(cr, kWinX, kWinY, kWinW, kWinH);
  fillWith(cr, l);
  // faint soft hills far behind
  for (int i = 0; i < 2; ++i) {
    // The second ridge starts lower and takes a little more of the floor colour, which makes it
    // look nearer.
    double base = kWinY + kWinH * (0.72 + 0.1 * i);
    cairo_new_path(cr);
    // The outline starts at the window's lower left, follows the ridge and ends at the lower
    // right, so that closing it gives a solid hill.
    cairo_move_to(cr, kWinX, kWinY + kWinH);
    for (int j = 0; j <= 24; ++j) {
      double x = kWinX + kWinW * j / 24.0;
      cairo_line_to(cr, x, base - 12 * std::sin(j * 0.45 + i * 2.1) - 6 * std::sin(j * 1.1 + i));
    }
    cairo_line_to(cr, kWinX + kWinW, kWinY + kWinH);
    cairo_close_path(cr);
    setColour(cr, mix(t.top, t.floor, 0.25 + 0.12 * i), 0.28);
    cairo_fill(cr);
  }
}

// Must come after the window's contents, which it shades and frames. It must also run outside
// their clip, because the final border lies mostly outside the window.
void windowEdge(cairo_t* cr) {
  // inset shadow along the top and sides
  cairo_save(cr);
  roundRect(cr, kWinX, kWinY, kWinW, kWinH, 8);
  cairo_clip(cr);
  cairo_pattern_t* s = cairo_pattern_create_linear(0, kWinY, 0, kWinY + 9);
  cairo_pattern_add_color_stop_rgba(s, 0, 0.3, 0.15, 0.02, 0.35);
  cairo_pattern_add_color_stop_rgba(s, 1, 0.3, 0.15, 0.02, 0);
  cairo_rectangle(cr, kWinX, kWinY, kWinW, 9);
  fillWith(cr, s);
  for (int side = 0; side < 2; ++side) {
    double x = side ? kWinX + kWinW : kWinX;
    // The gradient runs 6 units inward from its side and ends fully transparent. Cairo extends the
    // end colour of a gradient, so filling the whole window tints just that strip.
    cairo_pattern_t* e = cairo_pattern_create_linear(x, 0, side ? x - 6 : x + 6, 0);
    cairo_pattern_add_color_stop_rgba(e, 0, 0.3, 0.15, 0.02, 0.2);
    cairo_pattern_add_color_stop_rgba(e, 1, 0.3, 0.15, 0.02, 0);
    cairo_rectangle(cr, kWinX, kWinY, kWinW, kWinH);
    fillWith(cr, e);
  }
  cairo_restore(cr);
  // Centred 0.6 outside the window and 1.4 wide, the line covers the seam between the clipped
  // contents and the mat.
  roundRect(cr, kWinX - 0.6, kWinY - 0.6, kWinW + 1.2, kWinH + 1.2, 8.6);
  setColour(cr, rgb(120, 62, 20));
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
}

void jewelAt(cairo_t* cr, const View& v, const std::string& shape, double w, double h, double rot,
             const std::string& colour, double x, double y) {
  Pt c = v.map(x, y);
  cairo_save(cr);
  // Moving first and turning second makes the jewel spin around its own centre. In the other order
  // it would swing around the picture's corner.
  cairo_translate(cr, c.x, c.y);
  cairo_rotate(cr, rad(rot));
  hint_art::drawLevelJewel(cr, shape, colour, w * v.k, h * v.k);
  cairo_restore(cr);
}

// Replaces the current path with the jewel's outline in picture units. The first line_to on an
// empty path acts as a move. The pen width is therefore not affected by the zoom.
void outlinePath(cairo_t* cr, const View& v, const Piece& p) {
  cairo_new_path(cr);
  for (auto& q : jewelOutline(p.shape, p.w, p.h, p.rot)) {
    Pt m = v.map(p.x + q.x, p.y + q.y);
    cairo_line_to(cr, m.x, m.y);
  }
  cairo_close_path(cr);
}

void ghostAt(cairo_t* cr, const View& v, const Piece& p) {
  cairo_save(cr);
  outlinePath(cr, v, p);
  double x0, y0, x1, y1;
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  cairo_new_path(cr);
  // Cairo sizes a group by the current clip, so this box, with 2 units to spare, keeps the layer
  // as small as the jewel.
  cairo_rectangle(cr, x0 - 2, y0 - 2, x1 - x0 + 4, y1 - y0 + 4);
  cairo_clip(cr);
  // The jewel is first drawn whole on its own layer and then faded once. Fading its parts one by
  // one would let the overlaps show through.
  cairo_push_group(cr);
  jewelAt(cr, v, p.shape, p.w, p.h, p.rot, p.colour, p.x, p.y);
  cairo_pattern_t* g = cairo_pop_group(cr);
  cairo_set_source(cr, g);
  cairo_paint_with_alpha(cr, 0.42);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
  // The outline is built again because clipping used up the path. It is drawn after the restore so
  // that the dashes are not cut by the box.
  outlinePath(cr, v, p);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  ghostStroke(cr, 2.4);
}

// A smooth path through the points (Catmull-Rom turned into Béziers).
void smoothPath(cairo_t* cr, const std::vector<Pt>& p) {
  cairo_new_path(cr);
  cairo_move_to(cr, p[0].x, p[0].y);
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    // A segment needs a neighbour on both sides to know its slope, so the end points stand in for
    // the missing ones. With just two points the control points fall on the line between them and
    // the curve is straight. The list must not be empty.
    Pt p0 = i ? p[i - 1] : p[i], p1 = p[i], p2 = p[i + 1], p3 = i + 2 < p.size() ? p[i + 2] : p[i + 1];
    cairo_curve_to(cr, p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                   p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
  }
}

void headPath(cairo_t* cr, Pt tip, Pt from, double size) {
  // from only gives the direction. The tiny amount added to the length avoids a division by zero
  // when both points coincide.
  double dx = tip.x - from.x, dy = tip.y - from.y, len = std::hypot(dx, dy) + 1e-9;
  double ux = dx / len, uy = dy / len;
  cairo_new_path(cr);
  // For a head of size 10 pointing right, the nose reaches 2.5 past the tip, the barbs lie 10 back
  // and 7.2 to either side, and the notch between them is 6.2 back.
  cairo_move_to(cr, tip.x + ux * size * 0.25, tip.y + uy * size * 0.25);
  cairo_line_to(cr, tip.x - ux * size + uy * size * 0.72, tip.y - uy * size - ux * size * 0.72);
  cairo_line_to(cr, tip.x - ux * size * 0.62, tip.y - uy * size * 0.62);
  cairo_line_to(cr, tip.x - ux * size - uy * size * 0.72, tip.y - uy * size + ux * size * 0.72);
  cairo_close_path(cr);
}

// Chunky arrow in picture units: a light body in a brown rim over a soft shadow. Dashed
// arrows keep a continuous rim with light dashes inside.
void drawArrow(cairo_t* cr, const std::vector<Pt>& pts, bool dashed, bool twoHeads, double width = 2.6,
               RGB fill = {1, 1, 1}) {
  if (pts.size() < 2) return;
  double head = width * 2.6;
  // the body stops short of the heads so the tips stay sharp
  auto body = pts;
  auto trim = [&](bool atEnd) {
    Pt& a = atEnd ? body[body.size() - 1] : body[0];
    const Pt& b = atEnd ? body[body.size() - 2] : body[1];
    double dx = a.x - b.x, dy = a.y - b.y, len = std::hypot(dx, dy) + 1e-9;
    // The cut is held to 80 percent of the stretch so that a short arrow cannot be turned around.
    // With the default width the head is 6.76 and the cut about 4.7.
    double cut = std::min(head * 0.7, len * 0.8);
    a = {a.x - dx / len * cut, a.y - dy / len * cut};
  };
  trim(true);
  if (twoHeads) trim(false);
  // heads aim along the curve's last (first) stretch
  size_t n = pts.size();
  // The direction is taken from a point one fifth of the way back towards the third-last point, so
  // the head follows the bend instead of the last straight piece. With two points the other end
  // serves.
  Pt endFrom = n > 2 ? Pt{pts[n - 2].x * 0.8 + pts[n - 3].x * 0.2, pts[n - 2].y * 0.8 + pts[n - 3].y * 0.2} : pts[0];
  Pt startFrom = n > 2 ? Pt{pts[1].x * 0.8 + pts[2].x * 0.2, pts[1].y * 0.8 + pts[2].y * 0.2} : pts[1];
  double dash[] = {width * 1.9, width * 1.3};
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Three coats over the same shape: a faint shifted shadow, the brown rim and the light body. A
  // whole coat, heads included, is finished before the next, so the body runs into the heads
  // without a brown line between them.
  for (int pass = 0; pass < 3; ++pass) {
    cairo_save(cr);
    double rim = pass == 2 ? 0 : width * 0.9;
    if (pass == 0) cairo_translate(cr, 0.6, 1.1);
    setColour(cr, pass == 2 ? fill : rgb(95, 45, 12), pass == 0 ? 0.28 : 1);
    smoothPath(cr, body);
    if (dashed) cairo_set_dash(cr, dash, 2, 0);
    // Square caps lengthen a dash by half the line width at both ends. In the rim passes the line
    // is 2.8 times the width, so the caps add 1.4 on either side of a gap of 1.3 and close it. The
    // light pass uses butt caps, which leave the gaps open.
    cairo_set_line_cap(cr, !dashed ? CAIRO_LINE_CAP_ROUND : pass < 2 ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr, width + rim * 2);
    cairo_stroke(cr);
    // Dashes are switched off before the heads so that their rims are stroked as solid lines.
    cairo_set_dash(cr, nullptr, 0, 0);
    for (int end = 0; end < (twoHeads ? 2 : 1); ++end) {
      headPath(cr, end ? pts.front() : pts.back(), end ? startFrom : endFrom, head);
      if (rim > 0) {
        cairo_set_line_width(cr, rim * 2);
        cairo_stroke_preserve(cr);
      }
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }
}

// The game's chunky lettering at one steady size (cap height centred on cy), shrunk
// only to fit maxW.
void captionText(cairo_t* cr, const std::string& s, double cx, double cy, double maxW, double size = 17) {
  // Outline and shadow are designed for size 17 and grow with the requested size. They are not
  // reduced again when a long text is shrunk below.
  double k = size / 17;
  Lettering look{rgb(255, 238, 120), rgb(250, 140, 20), rgb(105, 45, 10), 1.7 * k, 1.3 * k, 0.5, 0.05};
  useFont(cr, size);
  cairo_text_extents_t e, cap;
  cairo_text_extents(cr, s.c_str(), &e);
  // The outline and the added weight stick out beyond the glyphs, so they are taken off the space
  // first. For size 17 and maxW 218 about 213.8 remains, and a text 240 wide would be reduced to
  // size 15.1.
  double room = maxW - 2 * look.outlineW - size * look.fat;
  if (e.width > room) size *= room / e.width;
  useFont(cr, size);
  cairo_text_extents(cr, s.c_str(), &e);
  cairo_text_extents(cr, "H", &cap);
  // The added weight is a stroke centred on the glyph edge, so half of it lies outside, and the
  // outline is widened by that half to stay visible around it.
  double fat = size * look.fat, ow = look.outlineW + fat / 2;
  cairo_save(cr);
  cairo_new_path(cr);
  // The height of "H" sets the baseline, not the ink of this text, so captions with and without
  // descenders line up from picture to picture. Half the shadow is taken off to centre letters and
  // shadow together.
  cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy + cap.height / 2 - look.shadow / 2);
  cairo_text_path(cr, s.c_str());
  cairo_path_t* path = cairo_copy_path(cr);
  double x0, y0, x1, y1;
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Filling uses up the current path, so each layer starts from the saved copy. The copy holds
  // user coordinates, which is why the shifted shadow can use it unchanged.
  auto again = [&] {
    cairo_new_path(cr);
    cairo_append_path(cr, path);
  };
  cairo_save(cr);
  cairo_translate(cr, 0, look.shadow);
  again();
  cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
  cairo_set_line_width(cr, ow * 2);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_restore(cr);
  again();
  setColour(cr, look.outline);
  // Half of a stroke falls inside the glyph and is covered by the fill later, so the width is
  // doubled to show ow on the outside.
  cairo_set_line_width(cr, ow * 2);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  // fill: the glyphs thickened a little, with a gradient and a gloss on the upper half
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  addStop(p, 0, look.top);
  addStop(p, 1, look.bottom);
  again();
  cairo_set_source(cr, p);
  cairo_set_line_width(cr, fat);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // Limits the gloss to a little under half of the letters' height, which gives it a hard lower
  // edge. The clip lasts until the final restore.
  cairo_rectangle(cr, x0 - ow, y0 - ow, x1 - x0 + 2 * ow, (y1 - y0) * 0.48 + ow);
  cairo_clip(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0 - fat, 0, (y0 + y1) / 2);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, look.glossA);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.05);
  again();
  cairo_set_source(cr, g);
  cairo_set_line_width(cr, fat);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_path_destroy(path);
  cairo_new_path(cr);
  cairo_restore(cr);
}

// c is in picture units, so badges keep one size at any zoom. The path should be empty on entry,
// since cairo_arc would otherwise draw a line from the last point.
void badgeAt(cairo_t* cr, Pt c, int n) {
  double r = 7.2;
  cairo_arc(cr, c.x + 0.5, c.y + 1, r + 1.2, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
  cairo_fill(cr);
  cairo_arc(cr, c.x, c.y, r, 0, 2 * kPi);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, c.y - r, 0, c.y + r);
  addStop(g, 0, rgb(255, 236, 120));
  addStop(g, 1, rgb(245, 150, 25));
  fillWith(cr, g, true);
  setColour(cr, rgb(110, 50, 10));
  cairo_set_line_width(cr, 1.3);
  cairo_stroke(cr);
  // The label is shrunk to fit the disc, so two digits also work. Outline and fill share one
  // colour, and the outline of 0.01 adds practically nothing.
  fittedLabel(cr, std::to_string(n), c.x, c.y + 0.3, r * 1.6, r * 1.3, rgb(110, 50, 10), 0.01, rgb(110, 50, 10));
}

// A phone turned a little, with a curved arrow showing which way to tilt.
void tiltGlyph(cairo_t* cr, Pt c, Tilt t) {
  // Radians, about 18 degrees. Positive turns clockwise on the picture, so Right lowers the
  // phone's right side.
  double ang = t == Tilt::Left ? -0.32 : t == Tilt::Right ? 0.32 : 0.0;
  // soft disc behind so it reads on any scene
  cairo_arc(cr, c.x, c.y, 25, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.65);
  cairo_fill_preserve(cr);
  setColour(cr, rgb(120, 62, 20), 0.55);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y + 5);
  cairo_rotate(cr, ang);
  roundRect(cr, -9, -15, 18, 30, 4);
  setColour(cr, rgb(55, 55, 70));
  cairo_fill_preserve(cr);
  setColour(cr, rgb(25, 25, 35));
  cairo_set_line_width(cr, 1.1);
  cairo_stroke(cr);
  roundRect(cr, -6.8, -12, 13.6, 21, 1.6);
  cairo_pattern_t* sc = cairo_pattern_create_linear(0, -12, 0, 9);
  addStop(sc, 0, rgb(150, 210, 255));
  addStop(sc, 1, rgb(70, 130, 220));
  fillWith(cr, sc);
  cairo_arc(cr, 0, 12, 1.3, 0, 2 * kPi);
  setColour(cr, rgb(150, 150, 165));
  cairo_fill(cr);
  cairo_restore(cr);
  // the swing arc over the top
  std::vector<Pt> arc;
  for (int i = 0; i <= 10; ++i) {
    // The points run left to right over the top, 0.95 radians to either side of straight up, on a
    // circle of radius 17 whose centre is 6 below the disc's.
    double a = -kPi / 2 - 0.95 + 1.9 * i / 10;
    arc.push_back({c.x + std::cos(a) * 17, c.y + 6 + std::sin(a) * 17});
  }
  // drawArrow puts its single head at the last point, so the order is reversed to make it point
  // left.
  if (t == Tilt::Left) std::reverse(arc.begin(), arc.end());
  drawArrow(cr, arc, false, t == Tilt::Both, 1.8, uiGold());
}

// What drawHint needs to look up a level. def is borrowed, so the stage definition must outlive
// this object.
struct Level {
  int stage, level;
  const pellimar::stage_definition* def;
};

// Where each platform is drawn: moving ones part of the way along their first leg.
static_jewel_entry placed(const static_jewel_entry& e, double phase) {
  static_jewel_entry p = e;
  if (!e.movingList.empty()) {
    // Targets are absolute positions, and a missing one leaves that value as it was. A platform at
    // x 100 with a target of 220 is drawn at 202 for phase 0.85. Later legs of the route are not
    // considered.
    const auto& out = e.movingList.front();
    if (out.x) p.x = e.x + (*out.x - e.x) * phase;
    if (out.y) p.y = e.y + (*out.y - e.y) * phase;
    if (out.rotation) p.rotation = e.rotation + (*out.rotation - e.rotation) * phase;
  }
  return p;
}

// Motion arrows: one per group of neighbouring platforms that move together.
void motionArrows(const std::vector<static_jewel_entry>& plats, double phase, const std::vector<MotionSpot>& spots,
                  std::vector<Arrow>& out) {
  // The area covered by one group at the drawn phase, with the movement and time that its members
  // share.
  struct Box {
    double x0, y0, x1, y1, dx, dy, time;
  };
  std::vector<Box> boxes;
  for (auto& e : plats) {
    if (e.movingList.empty()) continue;
    const auto& m = e.movingList.front();
    // A target that is not given counts as no movement in that direction.
    double dx = m.x ? *m.x - e.x : 0, dy = m.y ? *m.y - e.y : 0;
    if (std::abs(dx) < 1 && std::abs(dy) < 1) continue;  // spins in place
    static_jewel_entry p = placed(e, phase);
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (auto& q : jewelOutline(p.shape, p.width, p.height, p.rotation)) {
      x0 = std::min(x0, p.x + q.x), x1 = std::max(x1, p.x + q.x);
      y0 = std::min(y0, p.y + q.y), y1 = std::max(y1, p.y + q.y);
    }
    bool merged = false;
    // A platform joins the first group that has exactly the same movement and time and lies within
    // 12 units of it. Otherwise it starts a new one. Groups thus keep the order of their first
    // platform, which is the order that the motion spots refer to.
    for (auto& b : boxes)
      if (b.dx == dx && b.dy == dy && b.time == m.time.value_or(0) && x0 < b.x1 + 12 && x1 > b.x0 - 12 &&
          y0 < b.y1 + 12 && y1 > b.y0 - 12) {
        b.x0 = std::min(b.x0, x0), b.y0 = std::min(b.y0, y0), b.x1 = std::max(b.x1, x1), b.y1 = std::max(b.y1, y1);
        merged = true;
        break;
      }
    if (!merged) boxes.push_back({x0, y0, x1, y1, dx, dy, m.time.value_or(0)});
  }
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    // The part of a group below 480 is left out of the average, so an arrow beside a tall platform
    // stays on the visible part.
    double cx = (b.x0 + b.x1) / 2, cy = (b.y0 + std::min(b.y1, 480.0)) / 2;
    if (std::abs(b.dx) >= std::abs(b.dy)) {
      // A quarter of the travel on either side of the centre, held between 34 and 60. A travel of
      // 200 gives 50, while 100 would give 25 and is raised to 34. The arrow shows the direction,
      // not the full distance.
      double half = std::clamp(std::abs(b.dx) * 0.25, 34.0, 60.0), y = b.y0 - 12;
      if (i < spots.size()) cx = spots[i].x, y = spots[i].y, half = spots[i].half;
      // Keeps both tips between 14 and 306 of the 320 units, for spots given by a script too. half
      // must not exceed 146, or the limits would cross.
      cx = std::clamp(cx, 14 + half, 306 - half);
      out.push_back({{{cx - half, y}, {cx + half, y}}, true, true});
    } else {
      // Upright arrows stand 10 units to the right of the group and span the travel plus 4 at
      // either end, so a movement of 100 gives a half length of 54.
      double half = std::max(std::abs(b.dy), 34.0) / 2 + 4, x = b.x1 + 10;
      // Holds the lower tip at 472 or above. A spot given by the script is applied afterwards and
      // is taken as it is.
      cy = std::min(cy, 472 - half);
      if (i < spots.size()) x = spots[i].x, cy = spots[i].y, half = spots[i].half;
      out.push_back({{{x, cy - half}, {x, cy + half}}, true, true});
    }
  }
}

// Works out the view first, since everything from the level is placed through it, and then paints
// from back to front: frame, window, drop line, jewels, floor, arrows, badges, phone symbol,
// window edge and caption.
void drawHint(cairo_t* cr, const Level& target, const Scene& s) {
  const auto& def = *target.def;
  const std::vector<static_jewel_entry>* list = pellimar::entry(def.level_static_jewels, target.level);
  std::vector<static_jewel_entry> plats;
  if (list)
    for (auto& e : *list) plats.push_back(placed(e, s.phase));
  // A level may have no minimum drop height; the pointer is then null and neither the line nor its
  // share of the view is used. The height counts upward from the screen's bottom, hence the
  // subtraction.
  const double* drop = pellimar::entry(def.level_min_drop_height, target.level);
  double dropY = drop ? pellimar::screenBottom - *drop : 0;
  std::vector<Arrow> motion;
  // This takes the untouched list, not plats, because motionArrows applies the phase itself. Using
  // the placed copies would move the platforms twice.
  if (list) motionArrows(*list, s.phase, s.motion, motion);

  // fit the view: full width, bottom on the floor, zoomed out for tall scenes
  double top = pellimar::screenBottom - kWinH / (kWinW / 320.0) + kFloor;
  // top begins at the height that a full-width view shows anyway, about 383 level units of window,
  // and can only move up from there. The 20 units keep things off the window's upper edge.
  auto need = [&](double y) { top = std::min(top, y - 20); };
  for (auto& p : plats) {
    double hi = 1e9;
    for (auto& q : jewelOutline(p.shape, p.width, p.height, p.rotation)) hi = std::min(hi, q.y);
    need(p.y + hi);
  }
  for (auto& p : s.pieces) need(topOf(p));
  for (auto& a : s.arrows)
    for (auto& q : a.pts) need(q.y + 6);
  for (auto& b : s.badges) need(b.y);
  if (drop) need(dropY);
  double viewH = pellimar::screenBottom + kFloor - top;
  View v;
  // The smaller scale wins, so neither the width nor the height is cut. A scene that needs 480
  // units gets 266 / 480, about 0.554, instead of 0.694.
  v.k = std::min(kWinW / 320.0, kWinH / viewH);
  // Keeps level x 160 in the middle. When zoomed out, the window shows more than the level's 320
  // units, so x0 becomes negative, about -40 for a scale of 0.554.
  v.x0 = 160 - kWinW / v.k / 2;
  v.y0 = pellimar::screenBottom + kFloor - kWinH / v.k;

  StageTint stageTint = tint(target.stage);
  woodFrame(cr);
  cairo_save(cr);
  roundRect(cr, kWinX, kWinY, kWinW, kWinH, 8);
  cairo_clip(cr);
  windowBackground(cr, stageTint);

  // everything of the level lives above the floor
  Pt floorL = v.map(0, pellimar::screenBottom);
  cairo_save(cr);
  // A second clip at the floor line cuts off the parts of platforms that reach below the screen,
  // so they seem to go behind the floor.
  cairo_rectangle(cr, kWinX, kWinY, kWinW, floorL.y - kWinY);
  cairo_clip(cr);
  if (drop) {
    Pt a = v.map(0, dropY);
    double dash[] = {6, 4};
    cairo_set_dash(cr, dash, 2, 0);
    // The line is stroked twice with the same dashes, a wide brown one and a narrow orange one, so
    // that every dash gets a dark edge.
    cairo_move_to(cr, kWinX, a.y);
    cairo_line_to(cr, kWinX + kWinW, a.y);
    setColour(cr, rgb(150, 60, 5), 0.7);
    cairo_set_line_width(cr, 3.2);
    cairo_stroke(cr);
    cairo_move_to(cr, kWinX, a.y);
    cairo_line_to(cr, kWinX + kWinW, a.y);
    setColour(cr, uiOrange());
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    // Later strokes in this context would otherwise come out dashed as well.
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  for (auto& p : plats) {
    jewelAt(cr, v, p.shape, p.width, p.height, p.rotation, p.color, p.x, p.y);
  }
  for (auto& p : s.pieces)
    if (!p.ghost) jewelAt(cr, v, p.shape, p.w, p.h, p.rot, p.colour, p.x, p.y);
  // Ghosts come in a second round so that their dashed outlines lie over the solid jewels,
  // whatever order the script added them in.
  for (auto& p : s.pieces)
    if (p.ghost) ghostAt(cr, v, p);
  cairo_restore(cr);

  // the floor
  cairo_rectangle(cr, kWinX, floorL.y, kWinW, kWinY + kWinH - floorL.y);
  cairo_pattern_t* fl = cairo_pattern_create_linear(0, floorL.y, 0, kWinY + kWinH);
  addStop(fl, 0, stageTint.floor);
  addStop(fl, 1, darken(stageTint.floor, 0.3));
  fillWith(cr, fl);
  cairo_move_to(cr, kWinX, floorL.y + 0.5);
  cairo_line_to(cr, kWinX + kWinW, floorL.y + 0.5);
  setColour(cr, lighten(stageTint.floor, 0.45));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);

  // Arrow points are mapped before drawing and the context is not scaled, so shafts and heads have
  // the same thickness in every picture.
  auto mapped = [&](const std::vector<Pt>& pts) {
    std::vector<Pt> m;
    for (auto& q : pts) m.push_back(v.map(q));
    return m;
  };
  // Motion arrows go first, in a thinner pale yellow, so that the script's own arrows and the
  // badges stay readable on top.
  for (auto& a : motion) drawArrow(cr, mapped(a.pts), true, true, 2.0, rgb(255, 235, 150));
  for (auto& a : s.arrows) drawArrow(cr, mapped(a.pts), a.dashed, a.twoHeads);
  for (auto& b : s.badges) badgeAt(cr, v.map(b.x, b.y), b.n);
  // The symbol's centre is 31 units in from the corner and its disc has a radius of 25, which
  // leaves a margin of 6.
  if (s.tilt != Tilt::None)
    tiltGlyph(cr, s.tiltGlyphLeft ? Pt{kWinX + 31, kWinY + 31} : Pt{kWinX + kWinW - 31, kWinY + 31}, s.tilt);
  // Ends the rounded window clip. The edge and the caption that follow lie outside it and would be
  // cut away.
  cairo_restore(cr);
  windowEdge(cr);

  // caption
  double capY = kWinY + kWinH + (kPicH - 10 - kWinY - kWinH) / 2;
  captionText(cr, s.caption, kPicW / 2, capY, kWinW - 4);
}

// Makes the pictures of one stage whose level number has the given parity, 1 for odd and 0 for
// even, so a stage is covered by two calls.
void stageHints(int stage, pellimar::stage_definition (*build)(), int parity) {
  static std::once_flag layoutOnce;
  // The layout is set before the first stage is built, and call_once holds back other callers
  // until that is done.
  std::call_once(layoutOnce, [] { pellimar::setLayoutFromCorner(0, 0); });
  pellimar::stage_definition def = build();
  static const std::vector<static_jewel_entry> none;
  for (int n = 1; n <= def.levelCount(); ++n) {
    if (n % 2 != parity) continue;
    Scene s;
    auto it = scenes().find(stage * 100 + n);
    const std::vector<static_jewel_entry>* list = pellimar::entry(def.level_static_jewels, n);
    // Scripts get the platforms as defined, before any phase is applied, and may position jewels
    // on them. A level without platforms passes an empty list, so a script that indexes the list
    // needs a level that has them.
    if (it != scenes().end()) it->second(s, list ? *list : none);
    if (s.caption.empty()) s.caption = "Hint: stack with care";
    Level target{stage, n, &def};
    // At twice the detail the surface is 512 by 683 pixels, the height rounded from 682.67.
    cairo_surface_t* pic = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, (int)std::lround(kPicW * kDetail),
                                                      (int)std::lround(kPicH * kDetail));
    cairo_t* pc = cairo_create(pic);
    cairo_scale(pc, kDetail, kDetail);
    drawHint(pc, target, s);
    cairo_destroy(pc);
    // The callback captures pic by reference, and pic is destroyed after this call returns, so the
    // drawing has to happen within it.
    art::image("images/default/hints/" + std::to_string(stage) + "-" + std::to_string(n) + ".jpg", kPicW, kPicH,
               [&](cairo_t* cr, double, double) {
                 double dx = 1, dy = 0;
                 // Measures how many pixels one content unit covers in the file being written,
                 // which tells the callback whether it is shrinking or enlarging.
                 cairo_user_to_device_distance(cr, &dx, &dy);
                 cairo_save(cr);
                 cairo_scale(cr, 1 / kDetail, 1 / kDetail);
                 cairo_set_source_surface(cr, pic, 0, 0);
                 // The filter belongs to the source pattern, so it must be set after the source.
                 // Shrinking, where dx is below 2, uses the better filter so that fine lines are
                 // averaged and not skipped; at equal or larger size bilinear is enough.
                 cairo_pattern_set_filter(cairo_get_source(cr), dx < kDetail ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR);
                 cairo_paint(cr);
                 cairo_restore(cr);
               });
    cairo_surface_destroy(pic);
  }
}

// Defines two generators per stage, one for odd and one for even levels. k is pasted into their
// names and also passed as the stage number, so it must be a plain number and not an expression.
#define HINT_STAGE(k, fn)                                     \
  ART_GENERATOR(hint_pictures_##k##_odd) { stageHints(k, fn, 1); } \
  ART_GENERATOR(hint_pictures_##k##_even) { stageHints(k, fn, 0); }
HINT_STAGE(1, pellimar::stage01)
HINT_STAGE(2, pellimar::stage02)
HINT_STAGE(3, pellimar::stage03)
HINT_STAGE(4, pellimar::stage04)
HINT_STAGE(5, pellimar::stage05)
HINT_STAGE(6, pellimar::stage06)
#undef HINT_STAGE

}  // namespace

namespace hint_art {
// Opens the caption style to other pictures. cy is the middle of the capital letters, and size is
// the largest used; a text wider than maxW is made smaller.
void lettering(cairo_t* cr, const std::string& s, double cx, double cy, double maxW, double size) {
  captionText(cr, s, cx, cy, maxW, size);
}
// Takes the points as a flat list x0, y0, x1, y1 and so on, in the units of the current context. A
// leftover single value is ignored, and fewer than two points draw nothing.
void arrow(cairo_t* cr, const std::vector<double>& xy, bool dashed, bool twoHeads, double width) {
  std::vector<Pt> pts;
  for (size_t i = 0; i + 1 < xy.size(); i += 2) pts.push_back({xy[i], xy[i + 1]});
  drawArrow(cr, pts, dashed, twoHeads, width);
}
}  // namespace hint_art
