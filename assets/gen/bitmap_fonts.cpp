// Bitmap-font atlases (large, medium, small) cut from Comfortaa Bold: white glyphs with
// a dark ring, packed into one picture per size, plus the frame table the text layout
// reads. The text layout centres every glyph picture on the line's middle and then
// moves it down by a per-character offset; each picture is padded so that afterwards
// all glyphs share one baseline.
#include "art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every printable ASCII character except the blank and the backslash, in table order.
const char kCharset[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&'(*:.><|?\"/)+,-;=@[]^_`{}~";

struct SymbolName {
  char c;
  const char* name;
};
const SymbolName kSymbolNames[] = {
    {'!', "Exclamation Mark"}, {'#', "Number Sign"},  {'$', "Dollar Sign"},   {'%', "Percent Sign"},
    {'&', "Ampersand"},        {'\'', "Apostrophe"},  {'(', "Left Parenthesis"}, {'*', "Asterisk"},
    {':', "Colon"},            {'.', "Full Stop"},    {'>', "Greater-Than Sign"}, {'<', "Less-Than Sign"},
    {'|', "Vertical Line"},    {'?', "Question Mark"}, {'"', "Quotation Mark"}, {'/', "Solidus"},
    {')', "Right Parenthesis"}, {'+', "Plus Sign"},   {',', "Comma"},         {'-', "Hyphen-Minus"},
    {';', "Semicolon"},        {'=', "Equals Sign"},  {'@', "Commercial At"}, {'[', "Left Square Bracket"},
    {']', "Right Square Bracket"}, {'^', "Circumflex Accent"}, {'_', "Low Line"}, {'`', "Grave Accent"},
    {'{', "Left Curly Bracket"}, {'}', "Right Curly Bracket"}, {'~', "Tilde"},
};

std::string frameName(char c) {
  if (c >= 'A' && c <= 'Z') return std::string("Letter/") + c + " (Upper Case).png";
  if (c >= 'a' && c <= 'z') return std::string("Letter/") + c + " (Lower Case).png";
  if (c >= '0' && c <= '9') return std::string("Number/") + c + ".png";
  for (const SymbolName& s : kSymbolNames)
    if (s.c == c) return std::string("Symbol/") + s.name + ".png";
  return "Symbol/Unknown.png";
}

enum Size { Large, Medium, Small };

struct Rect {
  int x, y, w, h;
};

struct Fixed {
  Rect r;
  int colX, colY;
};

// Atlas rectangles of A..H, per size.
const Fixed kFixed[3][8] = {
    {{{186, 258, 56, 80}, 21, 24}, {{292, 468, 50, 88}, 24, 20}, {{244, 268, 54, 80}, 23, 24},
     {{136, 454, 44, 90}, 27, 18}, {{78, 738, 46, 84}, 26, 22}, {{2, 822, 46, 82}, 26, 23},
     {{2, 194, 58, 80}, 20, 24}, {{452, 424, 48, 82}, 26, 23}},
    {{{2, 237, 28, 41}, 11, 11}, {{168, 227, 26, 45}, 11, 9}, {{80, 144, 28, 41}, 11, 11},
     {{50, 383, 22, 45}, 14, 9}, {{2, 368, 24, 43}, 12, 10}, {{104, 334, 24, 41}, 12, 12},
     {{88, 58, 30, 41}, 9, 11}, {{132, 328, 24, 41}, 13, 11}},
    {{{98, 108, 12, 17}, 4, 4}, {{60, 129, 10, 19}, 5, 3}, {{60, 63, 12, 17}, 4, 4},
     {{72, 120, 10, 19}, 5, 3}, {{72, 160, 10, 17}, 5, 4}, {{84, 157, 10, 17}, 5, 4},
     {{24, 82, 12, 17}, 4, 4}, {{110, 143, 10, 17}, 5, 4}},
};

// Downward shift the text layout applies to a glyph, in pixels per size.
int layoutOffset(char c, Size s) {
  struct O {
    char c;
    int v[3];
  };
  static const O table[] = {{':', {4, 2, 1}},  {',', {28, 14, 7}},  {';', {12, 6, 3}}, {'.', {24, 12, 6}},
                            {'\'', {-20, -8, -5}}, {'^', {-16, -8, -4}}, {'q', {10, 5, 2}}, {'p', {10, 5, 2}},
                            {'a', {4, 2, 1}},  {'z', {4, 2, 1}},    {'y', {8, 4, 2}},  {'_', {24, 12, 6}}};
  for (const O& o : table)
    if (o.c == c) return o.v[s];
  return 0;
}

struct SizeInfo {
  const char* name;
  double capHeight;
  int sheet;
};
const SizeInfo kSizes[3] = {{"large", 68, 1024}, {"medium", 35, 512}, {"small", 14.5, 256}};

struct Glyph {
  char c;
  Rect r;      // atlas rectangle; w/h are the picture's full size
  double penX;  // pen origin inside the picture
  double baseY;  // baseline inside the picture
  double scale;   // vertical glyph scale
  double scaleX;  // horizontal: A..H are condensed to fit their fixed boxes
  int colX, colY;
  bool fixed;
};

void setupFont(cairo_t* cr, double size) {
  cairo_select_font_face(cr, "Comfortaa", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
  cairo_set_font_size(cr, size);
}

bool overlapsWithGap(const Rect& a, const Rect& b, int gap) {
  return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap && b.y < a.y + a.h + gap;
}

// Bottom-left packing over candidate corners; fixed rectangles are already placed.
bool pack(std::vector<Glyph>& glyphs, int sheetW, int sheetH, int gap) {
  std::vector<Rect> placed;
  std::vector<Glyph*> todo;
  for (Glyph& g : glyphs) (g.fixed ? placed.push_back(g.r) : todo.push_back(&g));
  std::stable_sort(todo.begin(), todo.end(), [](Glyph* a, Glyph* b) {
    return a->r.h != b->r.h ? a->r.h > b->r.h : a->r.w > b->r.w;
  });
  for (Glyph* g : todo) {
    std::vector<int> xs = {gap}, ys = {gap};
    for (const Rect& p : placed) {
      xs.push_back(p.x + p.w + gap);
      ys.push_back(p.y + p.h + gap);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    bool done = false;
    for (int y : ys) {
      if (y + g->r.h + gap > sheetH) break;
      for (int x : xs) {
        if (x + g->r.w + gap > sheetW) break;
        Rect c{x, y, g->r.w, g->r.h};
        bool ok = std::none_of(placed.begin(), placed.end(), [&](const Rect& p) { return overlapsWithGap(c, p, gap); });
        if (ok) {
          g->r.x = x, g->r.y = y;
          placed.push_back(c);
          done = true;
          break;
        }
      }
      if (done) break;
    }
    if (!done) return false;
  }
  return true;
}

std::string jsonEscape(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '"' || c == '\\') o.push_back('\\');
    o.push_back(c);
  }
  return o;
}

void buildFont(Size size) {
  const SizeInfo& info = kSizes[size];
  const double cap = info.capHeight;
  const double ring = cap / 12.0;  // dark outline width

  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  cairo_t* cr = cairo_create(scratch);
  setupFont(cr, 100);
  cairo_text_extents_t hx;
  cairo_text_extents(cr, "H", &hx);
  const double fontSize = 100 * cap / hx.height;
  setupFont(cr, fontSize);

  std::vector<Glyph> glyphs;
  for (const char* p = kCharset; *p; ++p) {
    char str[2] = {*p, 0};
    cairo_text_extents_t e;
    cairo_text_extents(cr, str, &e);
    Glyph g{};
    g.c = *p;
    g.scale = 1;
    g.scaleX = 1;
    int idx = *p - 'A';
    if (idx >= 0 && idx < 8) {
      // Fixed box: shrink the letter (ring kept at full width) until letter and ring fit.
      const Fixed& f = kFixed[size][idx];
      g.fixed = true;
      g.r = f.r;
      g.colX = f.colX, g.colY = f.colY;
      // The letter stands on the shared baseline (picture middle + capHeight/2), so a
      // shrunk letter still lines up with its neighbours.
      double base = f.r.h / 2.0 + cap / 2, below = std::max(0.0, e.y_bearing + e.height);
      // Keep the full cap height and condense the letter sideways instead, so these
      // capitals match the others in a line.
      double s = std::min(1.0, (base - ring) / -e.y_bearing);
      double sx = std::min(s, (f.r.w - 2 * ring) / e.width);
      g.scale = s;
      g.scaleX = sx;
      g.penX = (f.r.w - sx * e.width) / 2 - sx * e.x_bearing;
      g.baseY = std::min(base, f.r.h - ring - s * below);
    } else {
      // Width: the advance plus the ring, widened if the inked part would not fit.
      double left = std::min(-ring / 2, e.x_bearing - ring - 0.5);
      double right = std::max(e.x_advance + ring / 2, e.x_bearing + e.width + ring + 0.5);
      g.r.w = (int)std::ceil(right - left);
      g.penX = -left + (g.r.w - (right - left)) / 2;
      // Height: baseline sits cap/2 - offset below the picture's middle.
      double b = cap / 2 - layoutOffset(*p, size);
      double top = b + e.y_bearing - ring - 0.5, bottom = b + e.y_bearing + e.height + ring + 0.5;
      double half = std::max({-top, bottom, cap / 2 + ring});
      g.r.h = 2 * (int)std::ceil(half);
      g.baseY = g.r.h / 2.0 + b;
      g.colX = (int)std::lround(g.penX + e.x_bearing);
      g.colY = (int)std::lround(g.baseY + e.y_bearing);
    }
    glyphs.push_back(g);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);

  int sheetW = info.sheet, sheetH = info.sheet;
  while (!pack(glyphs, sheetW, sheetH, 2)) {
    std::fprintf(stderr, "asset_gen: %s font atlas does not fit %dx%d, growing\n", info.name, sheetW, sheetH);
    sheetH *= 2;
  }

  const std::string base = std::string("zorp_font_") + info.name;
  art::imagePx("images/ZORP/" + base + ".png", sheetW, sheetH, [&](cairo_t* c, double, double) {
    setupFont(c, fontSize);
    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    for (const Glyph& g : glyphs) {
      char str[2] = {g.c, 0};
      cairo_save(c);
      cairo_rectangle(c, g.r.x, g.r.y, g.r.w, g.r.h);
      cairo_clip(c);
      // Build the outline in the (possibly condensed) glyph space, but stroke the ring
      // in atlas pixels so it keeps one width on every glyph.
      cairo_save(c);
      cairo_translate(c, g.r.x + g.penX, g.r.y + g.baseY);
      cairo_scale(c, g.scaleX, g.scale);
      cairo_move_to(c, 0, 0);
      cairo_text_path(c, str);
      cairo_restore(c);
      cairo_set_line_width(c, 2 * ring);
      cairo_set_source_rgb(c, 0.13, 0.09, 0.20);
      cairo_stroke_preserve(c);
      cairo_set_source_rgb(c, 1, 1, 1);
      cairo_fill(c);
      cairo_restore(c);
    }
  });

  std::string js = "{\"frames\":[";
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "%s\n{\"name\":\"%s\",\"textureRect\":{\"x\":%d,\"y\":%d,\"width\":%d,\"height\":%d},"
                  "\"spriteSourceSize\":{\"width\":%d,\"height\":%d},"
                  "\"spriteColorRect\":{\"x\":%d,\"y\":%d,\"width\":%d,\"height\":%d},"
                  "\"spriteTrimmed\":false,\"textureRotated\":false}",
                  i ? "," : "", jsonEscape(frameName(g.c)).c_str(), g.r.x, g.r.y, g.r.w, g.r.h, g.r.w, g.r.h, g.colX,
                  g.colY, g.r.w, g.r.h);
    js += buf;
  }
  js += "\n],\"sheetContentWidth\":" + std::to_string(sheetW) + ",\"sheetContentHeight\":" + std::to_string(sheetH) +
        "}\n";
  art::writeFile("fonts/" + base + ".json", js);
}

}  // namespace

ART_GENERATOR(bitmap_font_large) { buildFont(Large); }
ART_GENERATOR(bitmap_font_medium) { buildFont(Medium); }
ART_GENERATOR(bitmap_font_small) { buildFont(Small); }
