#pragma once
// Words in pictures, all in Comfortaa Bold: fitted and curved text paths, the chunky
// outlined display lettering and plain outlined labels.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drawing/colour.h"

namespace drawing {

inline void useFont(cairo_t* cr, double size) {
  cairo_select_font_face(cr, "Comfortaa", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
}

inline double textWidth(cairo_t* cr, const std::string& s) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  return e.x_advance;
}

// Path of s centred on (cx, cy) at the largest size that fits maxW x maxH (capped at
// maxSize). byInk centres and fits the real ink box (display words); otherwise the cap
// height decides, so labels with and without descenders get the same size and baseline.
inline double centredTextPath(cairo_t* cr, const std::string& s, double cx, double cy, double maxW, double maxH,
                              bool byInk = true, double maxSize = 1e9) {
  useFont(cr, 100);
  cairo_text_extents_t e, cap;
  cairo_text_extents(cr, s.c_str(), &e);
  cairo_text_extents(cr, "H", &cap);
  double fitH = byInk ? e.height : cap.height * 1.3;
  double k = std::min(maxW / std::max(e.width, 1.0), maxH / std::max(fitH, 1.0));
  double size = std::min(100 * k, maxSize);
  useFont(cr, size);
  cairo_text_extents(cr, s.c_str(), &e);
  cairo_text_extents(cr, "H", &cap);
  double baseline = byInk ? cy - e.height / 2 - e.y_bearing : cy + cap.height / 2;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, baseline);
  cairo_text_path(cr, s.c_str());
  return size;
}

// Builds the path of text centred at cx with its baseline following y = base(x) (glyphs
// turned to the curve's slope). Uses the current font.
template <class Curve>
void curvedTextPath(cairo_t* cr, const std::string& s, double cx, Curve base, double tracking = 0) {
  // split into UTF-8 code points
  std::vector<std::string> glyphs;
  for (size_t i = 0; i < s.size();) {
    size_t n = 1;
    unsigned char c = s[i];
    if (c >= 0xf0) n = 4;
    else if (c >= 0xe0) n = 3;
    else if (c >= 0xc0) n = 2;
    glyphs.push_back(s.substr(i, n));
    i += n;
  }
  double total = 0;
  std::vector<double> adv;
  for (auto& g : glyphs) {
    adv.push_back(textWidth(cr, g) + tracking);
    total += adv.back();
  }
  total -= tracking;
  double x = cx - total / 2;
  cairo_new_path(cr);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    double mid = x + (adv[i] - tracking) / 2;
    double y = base(mid);
    double slope = (base(mid + 0.5) - base(mid - 0.5));
    cairo_save(cr);
    cairo_translate(cr, mid, y);
    cairo_rotate(cr, std::atan(slope));
    cairo_move_to(cr, -(adv[i] - tracking) / 2, 0);
    cairo_text_path(cr, glyphs[i].c_str());
    cairo_restore(cr);
    x += adv[i];
  }
}

// The look of the chunky display words: drop shadow, thick dark outline, vertical
// gradient fill and a gloss on the upper half.
struct Lettering {
  RGB top, bottom, outline;
  double outlineW = 3;
  double shadow = 2;
  double glossA = 0.45;
  double fat = 0.06;  // extra weight as a fraction of the font size: Comfortaa is slim
};

// s in the chunky display look, fitted into the box (cx, cy, maxW, maxH) with room for
// the outline.
inline void fancyText(cairo_t* cr, const std::string& s, double cx, double cy, double maxW, double maxH,
                      const Lettering& look) {
  double ow = look.outlineW;
  cairo_save(cr);
  // fit once to learn the size, then refit leaving room for the added weight
  double size = centredTextPath(cr, s, cx, cy, maxW - 2 * ow, maxH - 2 * ow - look.shadow);
  size = centredTextPath(cr, s, cx, cy - look.shadow / 2, maxW - 2 * ow - size * look.fat,
                         maxH - 2 * ow - look.shadow - size * look.fat);
  double fat = size * look.fat;
  ow += fat / 2;
  cairo_path_t* path = cairo_copy_path(cr);
  double x0, y0, x1, y1;
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // the weighted glyph shape, used as a mask for the fill and the gloss
  cairo_push_group(cr);
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, std::max(fat, 0.01));
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_pattern_t* body = cairo_pop_group(cr);
  if (look.shadow > 0) {
    cairo_save(cr);
    cairo_translate(cr, 0, look.shadow);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_set_line_width(cr, ow * 2);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  setColour(cr, look.outline);
  cairo_set_line_width(cr, ow * 2);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  addStop(p, 0, look.top);
  addStop(p, 1, look.bottom);
  cairo_set_source(cr, p);
  cairo_mask(cr, body);
  cairo_pattern_destroy(p);
  if (look.glossA > 0) {
    cairo_rectangle(cr, x0 - ow, y0 - ow, x1 - x0 + 2 * ow, (y1 - y0) * 0.48 + ow);
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0 - fat, 0, (y0 + y1) / 2);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, look.glossA);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.05);
    cairo_set_source(cr, g);
    cairo_mask(cr, body);
    cairo_pattern_destroy(g);
  }
  cairo_pattern_destroy(body);
  cairo_new_path(cr);
  cairo_path_destroy(path);
  cairo_restore(cr);
}

// Fills the current path as bold lettering: a soft shadow, a thick dark outline, a
// vertical gradient fill between y0 and y1 and a thin light inner rim.
inline void inkLettering(cairo_t* cr, RGB top, RGB bottom, RGB outline, double outlineW, double y0, double y1,
                         double shadowDy = 0) {
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (shadowDy > 0) {
    cairo_save(cr);
    cairo_translate(cr, 0, shadowDy);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    setColour(cr, darken(outline, 0.5), 0.55);
    cairo_set_line_width(cr, outlineW * 2);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  setColour(cr, outline);
  cairo_set_line_width(cr, outlineW * 2);
  cairo_stroke_preserve(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  addStop(p, 0, top);
  addStop(p, 1, bottom);
  fillWith(cr, p, true);
  // inner upper gloss
  cairo_save(cr);
  cairo_clip_preserve(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, (y0 + y1) / 2);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.45);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.0);
  cairo_set_source(cr, g);
  cairo_rectangle(cr, -10000, y0 - 1000, 20000, (y1 - y0) / 2 + 1000);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
  cairo_new_path(cr);
  cairo_path_destroy(path);
}

// A label with a dark outline fitted into (cx, cy, maxW, maxH) by its cap height: the
// words on buttons.
inline void fittedLabel(cairo_t* cr, const std::string& s, double cx, double cy, double maxW, double maxH, RGB outline,
                        double ow, RGB fill = {1, 1, 1}) {
  cairo_save(cr);
  centredTextPath(cr, s, cx, cy, maxW - 2 * ow, maxH - 2 * ow, false);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColour(cr, outline);
  cairo_set_line_width(cr, ow * 2);
  cairo_stroke_preserve(cr);
  setColour(cr, fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

// A label in the current font centred on cx with its baseline at y: outline (when ow
// is above 0), then fill.
inline void labelOnBaseline(cairo_t* cr, const std::string& s, double cx, double y, RGB fill, RGB outline, double ow) {
  double w = textWidth(cr, s);
  cairo_new_path(cr);
  cairo_move_to(cr, cx - w / 2, y);
  cairo_text_path(cr, s.c_str());
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (ow > 0) {
    setColour(cr, outline);
    cairo_set_line_width(cr, ow * 2);
    cairo_stroke_preserve(cr);
  }
  setColour(cr, fill);
  cairo_fill(cr);
}

}  // namespace drawing
