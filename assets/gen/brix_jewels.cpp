// The BRIX skin's jewels: zombie heads in the jewel colours, shaped like the faceted
// jewels so that they lie as their bodies do, and the blocks of cement its fixed
// platforms are made of.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "art.h"
#include "drawing/colour.h"
#include "drawing/noise.h"
#include "drawing/pixels.h"
#include "drawing/shapes.h"
#include "jewel_art.h"
#include "levels/jewel_pictures.h"

using namespace drawing;
using jewel_art::Pt;

namespace {

// Both generators put this straight in front of an image name with no separator between, so the
// closing slash has to stay.
const std::string kDir = "images/BRIX/";

// One silhouette and the size of the picture it is drawn on. The name also acts as a key: the
// functions below choose outline, face and scar by comparing it as text.
struct Shape {
  const char* name;
  double w, h;
};
// A new name needs its own branch in outlineOf, faceOf and drawZombieHead. Without one it would
// silently get the circle's outline, the square's face and the teardrop's scar.
const Shape kShapes[] = {{"square", 256, 256}, {"triangle", 256, 256}, {"circle", 256, 256}, {"teardrop", 179, 256}};

// The outline of a shape in its box, centred on the origin.
std::vector<Pt> outlineOf(const std::string& shape) {
  if (shape == "square") return jewel_art::squareVertices();
  if (shape == "triangle") return jewel_art::triangleVertices();
  std::vector<Pt> out;
  if (shape == "teardrop") {
    // teardropOutline fills this second list too; only the points are used here.
    std::vector<size_t> keys;
    jewel_art::teardropOutline(out, keys);
    return out;
  }
  // 96 steps of pi/48 make one full turn, so i = 24 gives (0, 127). The radius of 127 leaves one
  // unit free on each side of the 256 box.
  for (int i = 0; i < 96; ++i) out.push_back({std::cos(i * kPi / 48) * 127, std::sin(i * kPi / 48) * 127});
  return out;
}

// Replaces whatever path is current. Cairo treats the first line_to on an empty path as a move_to,
// so no separate start point is needed. Stroking or filling uses the path up, which is why callers
// build it again for each layer.
void outlinePath(cairo_t* cr, const std::vector<Pt>& v) {
  cairo_new_path(cr);
  for (const Pt& p : v) cairo_line_to(cr, p.x, p.y);
  cairo_close_path(cr);
}

// Fills the outline (centred in the w x h box) with colour(x, y, rgb), x and y in the
// box's own units from its top left; leaves the origin at the box's centre.
template <class F>
void paintInside(cairo_t* cr, const std::vector<Pt>& outline, double w, double h, F colour) {
  // This shift comes before the save and so outlives the function. The clip and the shift back to
  // the top left are inside it and end at the restore, leaving callers to draw details around (0,
  // 0).
  cairo_translate(cr, w / 2, h / 2);
  cairo_save(cr);
  outlinePath(cr, outline);
  cairo_clip(cr);
  cairo_translate(cr, -w / 2, -h / 2);
  paintPixels(cr, w, h, [&](double x, double y, double* c) {
    RGB col = colour(x, y);
    c[0] = col.r;
    c[1] = col.g;
    c[2] = col.b;
  });
  cairo_restore(cr);
}

// Where the face sits in each shape, and how big it is.
struct Face {
  // Heights are measured from the box's centre, downwards positive. eyeGap is the distance from
  // the middle line to one eye, so the eyes are twice that apart. size scales line widths and
  // small details, not these positions.
  double eyeY, eyeGap, eyeR, mouthY, mouthW, size;
};
Face faceOf(const std::string& shape) {
  if (shape == "triangle") return {22, 34, 17, 78, 70, 0.82};
  if (shape == "teardrop") return {18, 32, 17, 72, 64, 0.8};
  if (shape == "circle") return {-12, 42, 21, 52, 92, 1};
  return {-14, 44, 22, 54, 104, 1.05};
}

// Keyed by the first letter of the colour's name. White has no case and takes the default, as
// would any new letter; two colours with the same initial would share both skin and noise seed.
RGB skinOf(char letter) {
  switch (letter) {
    case 'g': return hex(0x86b35a);
    case 'b': return hex(0x7292c8);
    case 'p': return hex(0xa07ac4);
    case 'y': return hex(0xd7c456);
    case 'r': return hex(0xd2705e);
    default: return hex(0xd5d8cc);
  }
}

// Cross-stitched scar from a to b.
void stitches(cairo_t* cr, Pt a, Pt b, double k) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  cairo_set_source_rgba(cr, 0.25, 0.05, 0.08, 0.8);
  cairo_set_line_width(cr, 4 * k);
  cairo_stroke(cr);
  // (nx, ny) is the unit vector across the scar, along which the cross stitches are laid. The two
  // ends must differ, because the length is a divisor.
  double len = std::hypot(b.x - a.x, b.y - a.y), nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
  // About one stitch per 14 * k units, and n + 1 are drawn. The square's scar is 110.9 long with k
  // = 1.05, so n = 7 and eight stitches sit at t = 0.0625 to 0.9375, half a step in from each end.
  int n = std::max(2, (int)(len / (14 * k)));
  for (int i = 0; i <= n; ++i) {
    double t = (i + 0.5) / (n + 1);
    double x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t;
    cairo_move_to(cr, x - nx * 8 * k, y - ny * 8 * k);
    cairo_line_to(cr, x + nx * 8 * k, y + ny * 8 * k);
  }
  cairo_set_source_rgb(cr, 0.12, 0.1, 0.1);
  cairo_set_line_width(cr, 2.6 * k);
  cairo_stroke(cr);
}

// The shadow around an eye, drawn before the ball so that only its outer part shows. Alpha reaches
// zero exactly at the arc's radius, 1.35 r, so the socket fades into the skin without a hard edge.
void eyeSocket(cairo_t* cr, double x, double y, double r) {
  cairo_pattern_t* p = cairo_pattern_create_radial(x, y, r * 0.3, x, y, r * 1.35);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.08, 0.02, 0.04, 0.95);
  cairo_pattern_add_color_stop_rgba(p, 0.7, 0.15, 0.05, 0.08, 0.7);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.2, 0.05, 0.1, 0);
  cairo_arc(cr, x, y, r * 1.35, 0, 2 * kPi);
  fillWith(cr, p);
}

// A bulging, bloodshot eye looking off to one side.
void eyeBall(cairo_t* cr, double x, double y, double r, double look) {
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_pattern_t* p = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, 0, x, y, r);
  addStop(p, 0, hex(0xfffbe6));
  addStop(p, 0.8, hex(0xe8dcb8));
  addStop(p, 1, hex(0xc0a888));
  fillWith(cr, p);
  cairo_set_source_rgba(cr, 0.75, 0.1, 0.1, 0.7);
  cairo_set_line_width(cr, r * 0.05);
  for (int i = 0; i < 4; ++i) {
    // The veins start at 0.6, 2.1, 3.6 and 5.1 radians, nearly a quarter turn apart, and wriggle
    // inwards from 0.95 r to 0.45 r.
    double a = 0.6 + i * 1.5;
    cairo_move_to(cr, x + std::cos(a) * r * 0.95, y + std::sin(a) * r * 0.95);
    cairo_curve_to(cr, x + std::cos(a + 0.3) * r * 0.7, y + std::sin(a + 0.3) * r * 0.7, x + std::cos(a - 0.2) * r * 0.55,
                   y + std::sin(a - 0.2) * r * 0.55, x + std::cos(a) * r * 0.45, y + std::sin(a) * r * 0.45);
    cairo_stroke(cr);
  }
  double px = x + look * r * 0.35, py = y + r * 0.1;
  cairo_arc(cr, px, py, r * 0.34, 0, 2 * kPi);
  setColour(cr, hex(0x8a9a30));
  cairo_fill(cr);
  cairo_arc(cr, px, py, r * 0.17, 0, 2 * kPi);
  cairo_set_source_rgb(cr, 0.05, 0.03, 0.03);
  cairo_fill(cr);
  cairo_arc(cr, px - r * 0.12, py - r * 0.14, r * 0.08, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  cairo_fill(cr);
}

// A crooked grin with a few teeth left.
void mouth(cairo_t* cr, double cx, double y, double w, double k, uint64_t seed) {
  SeededRandom rng(seed);
  double h = 22 * k;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - w / 2, y - h * 0.1);
  cairo_curve_to(cr, cx - w / 4, y + h * 0.2, cx + w / 4, y - h * 0.35, cx + w / 2, y - h * 0.05);
  cairo_curve_to(cr, cx + w / 3, y + h * 1.1, cx - w / 3, y + h * 1.2, cx - w / 2, y - h * 0.1);
  cairo_close_path(cr);
  // Filling clears the path, so a copy is kept for two more uses: as the clip for the teeth and as
  // the lip line. The copy belongs to this function and is destroyed at the end.
  cairo_path_t* lips = cairo_copy_path(cr);
  cairo_set_source_rgb(cr, 0.16, 0.03, 0.05);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_append_path(cr, lips);
  cairo_clip(cr);
  // Steps of 10 to 16 are at least as long as the widest tooth, 10, so teeth do not overlap. The
  // step is in the loop header, so a skipped tooth still moves on and leaves a hole.
  for (double tx = cx - w / 2 + 6 * k; tx < cx + w / 2 - 8 * k; tx += rng.range(10, 16) * k) {
    if (rng.next() < 0.25) continue;  // a gap
    double tw = rng.range(6, 10) * k, th = rng.range(8, 13) * k;
    // Teeth start above the lip and are cut by the clip, which makes their tops follow the crooked
    // upper edge.
    double top = y - h * 0.5;
    roundRect(cr, tx, top, tw, th + h * 0.4, 2 * k);
    setColour(cr, mix(hex(0xf0e6c0), hex(0xb8a060), rng.next() * 0.6));
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.3, 0.2, 0.1, 0.6);
    cairo_set_line_width(cr, 1.2 * k);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  // The lips are stroked once the clip is gone, so the line keeps its full width and covers the
  // cut ends of the teeth.
  cairo_new_path(cr);
  cairo_append_path(cr, lips);
  cairo_set_source_rgba(cr, 0.3, 0.05, 0.08, 0.9);
  cairo_set_line_width(cr, 3.5 * k);
  cairo_stroke(cr);
  cairo_path_destroy(lips);
}

// Paints from back to front, and later layers rely on hiding earlier ones. Everything after
// paintInside uses coordinates centred on the head.
void drawZombieHead(cairo_t* cr, double w, double h, const std::string& shape, char letter) {
  const std::vector<Pt> outline = outlineOf(shape);
  const RGB skin = skinOf(letter);
  const Face f = faceOf(shape);
  const double k = f.size;
  // Fixes the mottling and the teeth for each picture: 'g' with "square" gives 103 * 31 + 6 * 7 =
  // 3235. Only the name's length counts, so square and circle of one colour share a seed.
  const uint32_t seed = (uint32_t)letter * 31 + (uint32_t)shape.size() * 7;
  // the head, mottled and lit from the top left
  paintInside(cr, outline, w, h, [&](double x, double y) {
    // Brightness falls along a diagonal: 1.1 in the top left corner of a 256 box, 0.825 at the
    // centre and 0.55 in the bottom right corner.
    double light = 1.1 - 0.55 * clamp01(((x - w / 2) * 0.5 + (y - h / 2) * 0.8) / 180 + 0.5);
    double blotch = fractalNoise(x * 0.03, y * 0.03, 4, seed);
    double rot = smoothstep(0.55, 0.75, fractalNoise(x * 0.02, y * 0.02, 3, seed + 5));
    RGB col = scaled(skin, light * (0.85 + 0.3 * blotch) + grain(x, y, seed + 9) * 0.08);
    return mix(col, mix(skin, hex(0x4a5a20), 0.6), rot * 0.55);  // rotting patches
  });
  // rim shade inside the edge
  outlinePath(cr, outline);
  setColour(cr, darken(skin, 0.55), 0.6);
  cairo_set_line_width(cr, 14);
  cairo_stroke(cr);
  // features
  const double lx = -f.eyeGap, rx = f.eyeGap;
  eyeSocket(cr, lx, f.eyeY, f.eyeR);
  eyeSocket(cr, rx, f.eyeY, f.eyeR * 0.85);
  eyeBall(cr, lx, f.eyeY, f.eyeR * 0.95, 0.6);
  // the other eye droops half shut
  eyeBall(cr, rx, f.eyeY + 3 * k, f.eyeR * 0.7, -0.3);
  cairo_save(cr);
  // The eyelid is a flat patch over ball and socket, so it must follow both and precede the brow.
  // Its lower edge ends 0.1 eyeR above the drooping eye's centre, leaving a little over half of
  // the ball visible.
  cairo_rectangle(cr, rx - f.eyeR * 1.2, f.eyeY - f.eyeR * 1.3, f.eyeR * 2.4, f.eyeR * 1.2 + 3 * k);
  setColour(cr, scaled(skin, 0.7));
  cairo_fill(cr);
  cairo_restore(cr);
  // heavy brows
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColour(cr, darken(skin, 0.7));
  cairo_set_line_width(cr, 7 * k);
  cairo_move_to(cr, lx - f.eyeR, f.eyeY - f.eyeR * 1.25);
  cairo_line_to(cr, lx + f.eyeR * 0.9, f.eyeY - f.eyeR * 0.95);
  cairo_move_to(cr, rx - f.eyeR * 0.9, f.eyeY - f.eyeR * 0.9);
  cairo_line_to(cr, rx + f.eyeR, f.eyeY - f.eyeR * 1.1);
  cairo_stroke(cr);
  // nose holes
  for (double s : {-1.0, 1.0}) {
    ellipsePath(cr, s * 6 * k, (f.eyeY + f.mouthY) / 2 + 4 * k, 3 * k, 5 * k);
    cairo_set_source_rgba(cr, 0.1, 0.02, 0.04, 0.85);
    cairo_fill(cr);
  }
  mouth(cr, 0, f.mouthY, f.mouthW, k, seed);
  // a stitched scar, and what each shape has of its own
  if (shape == "square") {
    stitches(cr, {-70, -78}, {40, -92}, k);
    // neck bolts
    for (double s : {-1.0, 1.0}) {
      double bx = s * 108;
      roundRect(cr, bx - 9, 34, 18, 28, 4);
      cairo_pattern_t* p = cairo_pattern_create_linear(bx - 9, 0, bx + 9, 0);
      addStop(p, 0, hex(0x5a5a58));
      addStop(p, 0.4, hex(0xd8d8d0));
      addStop(p, 1, hex(0x4a4a48));
      fillWith(cr, p, true);
      cairo_set_source_rgba(cr, 0.15, 0.15, 0.15, 0.9);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    }
  } else if (shape == "circle") {
    // the skull is open on top: brain shows
    cairo_save(cr);
    // The clip circle reaches down to y = -56, and filling the head's outline inside it colours
    // just the cap where the two overlap. The outer folds are trimmed by the same clip.
    cairo_arc(cr, 0, -128, 72, 0, 2 * kPi);
    cairo_clip(cr);
    outlinePath(cr, outline);
    setColour(cr, hex(0xe592a0));
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.55, 0.2, 0.3, 0.8);
    cairo_set_line_width(cr, 4);
    for (int i = 0; i < 6; ++i) {
      double x0 = -60 + i * 22;
      cairo_move_to(cr, x0, -126);
      cairo_curve_to(cr, x0 + 14, -110, x0 - 8, -92, x0 + 6, -70);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // Runs just below the opening, at y = -54, and has to wait for the restore or the clip would
    // cut it away.
    stitches(cr, {-78, -54}, {78, -54}, k);
  } else if (shape == "triangle") {
    stitches(cr, {-20, -60}, {30, -20}, k);
  } else {
    stitches(cr, {-30, -30}, {22, -8}, k);
  }
  // the edge
  outlinePath(cr, outline);
  // Drawn last, so the dark edge also covers brain or other features that reach the outline.
  setColour(cr, darken(skin, 0.8));
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
}

// Rough grey concrete in the shape, its edges chipped light, with a crack or two.
void drawCement(cairo_t* cr, double w, double h, const std::string& shape) {
  const std::vector<Pt> outline = outlineOf(shape);
  paintInside(cr, outline, w, h, [&](double x, double y) {
    double n = fractalNoise(x * 0.04, y * 0.04, 4, 1201);
    double pore = 1 - 0.3 * smoothstep(0.86, 0.9, valueNoise(x * 0.3, y * 0.3, 1203));  // air holes
    double light = 1.08 - 0.35 * clamp01(((x - w / 2) * 0.5 + (y - h / 2) * 0.8) / 180 + 0.5);
    double f1, f2;
    // f1 and f2 are the distances to the nearest and second nearest cell points. They are almost
    // equal along cell borders, so a small difference marks a crack line; the noise factor then
    // keeps it only in some regions.
    worley(x * 0.012, y * 0.012, 1205, f1, f2);
    // a few cracks, not a tiled floor
    double crack = (1 - smoothstep(0.0, 0.012, f2 - f1)) * smoothstep(0.55, 0.65, fractalNoise(x * 0.01, y * 0.01, 2, 1209));
    RGB col = scaled(mix(hex(0x7c7a74), hex(0xa8a59c), n), light * pore * (1 + grain(x, y, 1207) * 0.12));
    return mix(col, hex(0x34322e), crack * 0.8);
  });
  outlinePath(cr, outline);
  // The pale line is 10 wide and the dark one on top 4, so 3 units of chipped edge remain visible
  // on either side.
  cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
  cairo_set_line_width(cr, 10);
  cairo_stroke(cr);
  outlinePath(cr, outline);
  setColour(cr, hex(0x3a3834));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

}  // namespace

// Makes 24 pictures, six colours by four shapes. The drawing function holds its own copy of the
// shape name and a pointer to a string literal, so both remain valid whenever it is run.
ART_GENERATOR(brix_zombie_jewels) {
  for (const char* colour : {"green", "blue", "purple", "yellow", "red", "white"})
    for (const Shape& s : kShapes) {
      std::string shape = s.name;
      art::image(kDir + pellimar::zombieJewelImageName(shape, colour, false), s.w, s.h,
                 [shape, colour](cairo_t* cr, double w, double h) { drawZombieHead(cr, w, h, shape, colour[0]); },
                 art::Variants::PlainOnly);
    }
}

// One block per shape and no colour loop, since drawCement takes no colour and uses fixed noise
// seeds.
ART_GENERATOR(brix_cement_blocks) {
  for (const Shape& s : kShapes) {
    std::string shape = s.name;
    art::image(kDir + pellimar::zombieJewelImageName(shape, "", true), s.w, s.h,
               [shape](cairo_t* cr, double w, double h) { drawCement(cr, w, h, shape); }, art::Variants::PlainOnly);
  }
}
