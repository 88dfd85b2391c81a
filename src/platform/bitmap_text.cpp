/*
 * Turns strings into rows of glyph images. Charsets are stored by name in one registry and have to
 * be there before a BitmapText is constructed, since the name is looked up only then.
 * layoutBitmapText does the arithmetic of breaking and placing glyphs without needing a picture,
 * and BitmapText::rebuild turns its result into child images around the object's position. The
 * atlas picture of a charset registered by path is fetched during a rebuild and then shared by the
 * texts that use that charset.
 */
#include "platform/bitmap_text.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/images.h"
#include "platform/renderer.h"

namespace platform {

namespace {

// A function-local static is built on first use, so a charset can be registered however early the
// call comes.
std::map<std::string, std::shared_ptr<Charset>>& registry() {
  static std::map<std::string, std::shared_ptr<Charset>> r;
  return r;
}

void storeCharset(const std::string& name, std::vector<GlyphFrame> frames, std::shared_ptr<Texture> atlas,
                  std::string atlasPath, int sheetW, int sheetH, const std::string& chars, double spaceWidth) {
  auto cs = std::make_shared<Charset>();
  cs->name = name;
  cs->chars = chars;
  cs->frames = std::move(frames);
  cs->texture = std::move(atlas);
  cs->atlasPath = std::move(atlasPath);
  cs->sheetW = sheetW;
  cs->sheetH = sheetH;
  cs->spaceWidth = spaceWidth;
  // Zero is a valid frame index, so bytes without a glyph need -1 set explicitly.
  cs->glyphOf.fill(-1);
  for (size_t k = 0; k < chars.size() && k < cs->frames.size(); ++k) {
    auto c = static_cast<unsigned char>(chars[k]);
    // The first occurrence of a repeated character wins: with "ABA", 'A' stays on frame 0 and
    // frame 2 is not reached through it.
    if (cs->glyphOf[c] < 0) cs->glyphOf[c] = static_cast<int>(k);
    cs->lineHeight = std::max(cs->lineHeight, static_cast<double>(cs->frames[k].sourceH));
  }
  // Replacing the pointer leaves the former charset alive for texts that still hold it.
  registry()[name] = std::move(cs);
}

}  // namespace

bool loadGlyphFrames(const std::string& jsonPath, std::vector<GlyphFrame>& frames, int& sheetW, int& sheetH,
                     std::string& error) {
  std::ifstream in(jsonPath);
  if (!in) {
    error = "cannot open " + jsonPath;
    return false;
  }
  try {
    auto doc = nlohmann::json::parse(in);
    // Cleared only once the file has parsed, but a frame with a missing key throws halfway and
    // leaves the earlier ones in place, so the output is meaningful only when true is returned.
    frames.clear();
    for (const auto& f : doc.at("frames")) {
      const auto& r = f.at("textureRect");
      const auto& s = f.at("spriteSourceSize");
      GlyphFrame g;
      g.x = r.at("x").get<int>();
      g.y = r.at("y").get<int>();
      g.w = r.at("width").get<int>();
      g.h = r.at("height").get<int>();
      g.sourceW = s.at("width").get<int>();
      g.sourceH = s.at("height").get<int>();
      frames.push_back(g);
    }
    sheetW = doc.value("sheetContentWidth", 0);
    sheetH = doc.value("sheetContentHeight", 0);
  } catch (const std::exception& e) {
    error = jsonPath + ": " + e.what();
    return false;
  }
  return true;
}

void registerCharset(const std::string& name, std::vector<GlyphFrame> frames, std::shared_ptr<Texture> atlas,
                     const std::string& chars, double spaceWidth) {
  // A sheet size of 0 makes rebuild use the frame rectangles unscaled.
  storeCharset(name, std::move(frames), std::move(atlas), "", 0, 0, chars, spaceWidth);
}

bool registerCharset(const std::string& name, const std::string& framesJsonPath, const std::string& atlasPath,
                     const std::string& chars, double spaceWidth, std::string& error) {
  std::vector<GlyphFrame> frames;
  int sw = 0, sh = 0;
  if (!loadGlyphFrames(framesJsonPath, frames, sw, sh, error)) return false;
  storeCharset(name, std::move(frames), nullptr, atlasPath, sw, sh, chars, spaceWidth);
  return true;
}

bool setCharOffset(const std::string& name, char c, double dy) {
  auto it = registry().find(name);
  if (it == registry().end()) return false;
  // This changes the shared charset, so texts already holding it pick up the offset at their next
  // rebuild, not before.
  it->second->offsets[static_cast<unsigned char>(c)] = dy;
  return true;
}

std::shared_ptr<const Charset> findCharset(const std::string& name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second;
}

TextAlign parseTextAlign(const std::string& s) { return s == "LEFT" ? TextAlign::Left : TextAlign::Center; }

TextLayout layoutBitmapText(const Charset& cs, const std::string& text, double wrapWidth, double lineSpacing,
                            TextAlign lineAlign, bool barBreaksLine) {
  struct Item {
    char c;
    int frame;  // -1 for the blank
    double adv;
  };
  struct LineBuf {
    std::vector<Item> items;
    double width = 0;
  };
  // Counts charSpacing after each item, the last included, exactly as the running line width does.
  auto widthOf = [&](const std::vector<Item>& items) {
    double w = 0;
    for (const auto& it : items) w += it.adv + cs.charSpacing;
    return w;
  };

  std::vector<LineBuf> lines(1);
  // The last place the current line may break: it keeps items [0, keepEnd) and the
  // next line starts at restBegin (a blank is dropped, a hyphen stays).
  long keepEnd = -1, restBegin = -1;
  const bool wrap = wrapWidth > 0;

  size_t i = (barBreaksLine && !text.empty() && text[0] == '|') ? 1 : 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (barBreaksLine && c == '|') {
      lines.emplace_back();
      keepEnd = restBegin = -1;
      continue;
    }
    Item item{c, -1, cs.spaceWidth};
    if (c != ' ') {
      item.frame = cs.glyphIndex(c);
      if (item.frame < 0) continue;  // no glyph: skipped without advancing
      item.adv = cs.frames[static_cast<size_t>(item.frame)].sourceW;
    }
    LineBuf* line = &lines.back();
    // A blank that would overrun the line becomes the break itself and is dropped. With wrapWidth
    // 20, glyphs 10 wide, blanks 5 and no spacing, "AB CD" reaches 20 after B; the blank would
    // make 25, so "CD" starts a new line.
    if (wrap && c == ' ' && !line->items.empty() && line->width + item.adv > wrapWidth) {
      lines.emplace_back();
      keepEnd = restBegin = -1;
      continue;
    }
    line->items.push_back(item);
    line->width += item.adv + cs.charSpacing;
    // A glyph that overruns sends everything after the last break place to a new line. With the
    // same sizes, "A BC" reaches 25 at B with keepEnd 1 and restBegin 2: the line shrinks to "A"
    // and B moves down, where C still fits. A word with no break place before it stays whole and
    // runs past wrapWidth.
    if (wrap && c != ' ' && line->width > wrapWidth && keepEnd >= 0) {
      LineBuf next;
      next.items.assign(line->items.begin() + restBegin, line->items.end());
      line->items.resize(static_cast<size_t>(keepEnd));
      line->width = widthOf(line->items);
      next.width = widthOf(next.items);
      lines.push_back(std::move(next));
      line = &lines.back();
      keepEnd = restBegin = -1;
    }
    // Measured on the line the item ended up on, which after a wrap is the new one; a hyphen that
    // was just moved down thus marks a break place there.
    long k = static_cast<long>(line->items.size()) - 1;
    if (c == ' ') {
      keepEnd = k;
      restBegin = k + 1;
    } else if (c == '-') {
      keepEnd = restBegin = k + 1;
    }
  }

  TextLayout out;
  out.lineHeight = cs.lineHeight;
  for (const auto& l : lines) {
    // The spacing after the last item is not part of the visible width: two glyphs 10 wide with
    // charSpacing 2 add up to 24 but measure 22.
    double w = l.width - (l.items.empty() ? 0 : cs.charSpacing);
    out.lineWidths.push_back(w);
    out.width = std::max(out.width, w);
  }
  const double pitch = cs.lineHeight + cs.lineSpacing + lineSpacing;
  const int n = static_cast<int>(lines.size());
  // There is at least one line, so an empty text is still one line high. Three lines of 20 with a
  // total spacing of 4 give 68, at a pitch of 24.
  out.height = n * cs.lineHeight + (n - 1) * (cs.lineSpacing + lineSpacing);
  for (int li = 0; li < n; ++li) {
    double x = lineAlign == TextAlign::Center ? (out.width - out.lineWidths[static_cast<size_t>(li)]) / 2 : 0;
    // Glyphs are centred on the middle of their line, not set on a baseline: in that example the
    // second line's middle is 34, so a glyph 12 high starts at y 28 before its offset.
    double mid = li * pitch + cs.lineHeight / 2;
    for (const auto& it : lines[static_cast<size_t>(li)].items) {
      if (it.frame >= 0) {
        const auto& f = cs.frames[static_cast<size_t>(it.frame)];
        double dy = cs.offsets[static_cast<unsigned char>(it.c)];
        out.glyphs.push_back({it.c, it.frame, x, mid - f.sourceH / 2.0 + dy, static_cast<double>(f.sourceW),
                              static_cast<double>(f.sourceH), li});
      }
      x += it.adv + cs.charSpacing;
    }
  }
  return out;
}

BitmapText::BitmapText(const std::string& charset, std::string text, int r, int g, int b, int a,
                       BitmapTextOptions opts)
    : charset_(findCharset(charset)), text_(std::move(text)), color_{r / 255.0, g / 255.0, b / 255.0, a / 255.0},
      opts_(std::move(opts)) {
  if (!charset_) std::fprintf(stderr, "bitmap text: unknown charset %s\n", charset.c_str());
  rebuild();
}

// Setting the same text again costs nothing, as a rebuild recreates every child.
void BitmapText::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  rebuild();
}

void BitmapText::setColor(int r, int g, int b, int a) {
  color_ = {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
  // Recolours the glyph images in place, since colour does not affect the layout; the background
  // is a RectShape and is passed over.
  for (const auto& c : children())
    if (dynamic_cast<Image*>(c.get())) c->setFillColor(color_.r, color_.g, color_.b, color_.a);
}

// Built from the layout rather than the children, so background margins do not enlarge the box.
Bounds BitmapText::localBounds() const {
  Bounds b;
  b.add(originX_, originY_);
  b.add(originX_ + layout_.width, originY_ + layout_.height);
  return b;
}

void BitmapText::rebuild() {
  while (numChildren() > 0) child(numChildren() - 1)->removeSelf();
  // Reset before the charset test, so that a text without a charset has an empty layout as well as
  // no children.
  layout_ = {};
  if (!charset_) return;
  const Charset& cs = *charset_;
  layout_ = layoutBitmapText(cs, text_, opts_.wrapWidth, opts_.lineSpacing, parseTextAlign(opts_.lineAlign),
                             opts_.barBreaksLine);
  originX_ = parseTextAlign(opts_.align) == TextAlign::Left ? 0 : -layout_.width / 2;
  originY_ = -layout_.height / 2;

  // Inserted ahead of the glyphs so that it lies behind them.
  if (opts_.background) {
    const auto& bg = *opts_.background;
    auto box = make<RectShape>(layout_.width + bg.left + bg.right, layout_.height + bg.top + bg.bottom);
    box->setFill({bg.r / 255.0, bg.g / 255.0, bg.b / 255.0, 1});
    box->setAlpha(bg.alpha);
    // Positions are centres, so uneven margins shift the box by half their difference: for width
    // 100, left 10 and right 4, the box is 114 wide, centred 47 from the block's left edge, and
    // spans -10 to 104.
    box->setPosition(originX_ + (layout_.width - bg.left + bg.right) / 2,
                     originY_ + (layout_.height - bg.top + bg.bottom) / 2);
    insert(box);
  }

  // The texture member is mutable, so one load serves the other texts of this charset; while it is
  // null, each rebuild tries again.
  if (!cs.texture && !cs.atlasPath.empty())
    if (Engine* e = Engine::instance()) cs.texture = e->images().texture(cs.atlasPath);
  // A higher-resolution atlas variant holds the same frames at a larger size.
  double sx = 1, sy = 1;
  // Only the source rectangle is scaled, not the drawn size: frames made for a sheet 512 wide on a
  // texture 1024 wide give sx 2, so x 30 is read at 60.
  if (cs.texture && cs.sheetW > 0 && cs.sheetH > 0) {
    sx = static_cast<double>(cs.texture->w) / cs.sheetW;
    sy = static_cast<double>(cs.texture->h) / cs.sheetH;
  }
  for (const auto& g : layout_.glyphs) {
    const auto& f = cs.frames[static_cast<size_t>(g.frame)];
    auto img = make<Image>(cs.texture, g.w, g.h);
    img->setSourceRect(static_cast<int>(std::lround(f.x * sx)), static_cast<int>(std::lround(f.y * sy)),
                       static_cast<int>(std::lround(f.w * sx)), static_cast<int>(std::lround(f.h * sy)));
    img->setPosition(originX_ + g.x + g.w / 2, originY_ + g.y + g.h / 2);
    img->setFillColor(color_.r, color_.g, color_.b, color_.a);
    insert(img);
  }
}

}  // namespace platform
