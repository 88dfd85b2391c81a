#pragma once
// Texts drawn with bitmap charsets: glyphs cut from an atlas picture, one frame per
// character of the charset's character list. Sizes are in glyph pixels (pixels of
// the atlas picture); a caller scales the text object to get content units.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"

namespace platform {

struct Texture;

// One glyph of an atlas: textureRect (where it sits in the picture) and
// spriteSourceSize (its full size; the width is its advance).
struct GlyphFrame {
  int x = 0, y = 0, w = 0, h = 0;
  int sourceW = 0, sourceH = 0;
};

// Reads the frames of a glyph data file ({"frames":[...], "sheetContentWidth", ...}).
// sheetW/sheetH get the sheet size (0 when absent). False, with a message, on failure.
bool loadGlyphFrames(const std::string& jsonPath, std::vector<GlyphFrame>& frames, int& sheetW, int& sheetH,
                     std::string& error);

struct Charset {
  std::string name;
  std::string chars;  // character k is drawn with frames[k]
  std::vector<GlyphFrame> frames;
  std::string atlasPath;  // below the resource folder
  // Loaded from atlasPath on first use; may stay empty (no engine): glyphs then draw nothing.
  mutable std::shared_ptr<Texture> texture;
  int sheetW = 0, sheetH = 0;  // picture size the frames refer to; 0 = the texture's own
  double spaceWidth = 0;
  double charSpacing = 0, lineSpacing = 0;
  double lineHeight = 0;  // tallest glyph
  std::array<double, 256> offsets{};  // vertical offset per byte, positive = down
  std::array<int, 256> glyphOf{};     // index into frames per byte, -1 = no glyph

  int glyphIndex(char c) const { return glyphOf[static_cast<unsigned char>(c)]; }
};

// Registers (or replaces) a charset. Frames beyond the character list are ignored.
void registerCharset(const std::string& name, std::vector<GlyphFrame> frames, std::shared_ptr<Texture> atlas,
                     const std::string& chars, double spaceWidth);
// Loads the frames from a glyph data file (a full path); the atlas is a picture path
// below the resource folder, loaded when a text first needs it.
bool registerCharset(const std::string& name, const std::string& framesJsonPath, const std::string& atlasPath,
                     const std::string& chars, double spaceWidth, std::string& error);
// Vertical offset of one character in glyph pixels (positive = down). False for an unknown charset.
bool setCharOffset(const std::string& name, char c, double dy);
// Texts keep the charset they were made with, even if the name is registered again.
std::shared_ptr<const Charset> findCharset(const std::string& name);

enum class TextAlign { Left, Center };
// "LEFT" or "CENTER" (anything else counts as centred).
TextAlign parseTextAlign(const std::string& s);

struct TextLayout {
  struct Glyph {
    char c;
    int frame;           // index into the charset's frames
    double x, y, w, h;   // top-left and size, block top-left = (0, 0)
    int line;
  };
  std::vector<Glyph> glyphs;
  std::vector<double> lineWidths;
  double width = 0, height = 0;  // the block: widest line; lines x line height + spacing
  double lineHeight = 0;
};

// Lays out a text without touching any texture. wrapWidth <= 0: no wrapping. A "|"
// starts a new line (one leading "|" is dropped); with barBreaksLine false it is a
// character like any other, for text that did not come from the game itself.
TextLayout layoutBitmapText(const Charset& cs, const std::string& text, double wrapWidth = 0, double lineSpacing = 0,
                            TextAlign lineAlign = TextAlign::Left, bool barBreaksLine = true);

struct TextBackground {
  int r = 0, g = 0, b = 0;  // 0..255
  double alpha = 1;         // 0..1
  double left = 0, right = 0, top = 0, bottom = 0;  // margins in glyph pixels
};

struct BitmapTextOptions {
  std::string align = "CENTER";   // the block about the object's position
  std::string lineAlign = "LEFT";  // lines within the block
  double wrapWidth = 0;            // glyph pixels; 0 = none
  double lineSpacing = 0;          // glyph pixels, added to the line height
  bool barBreaksLine = true;       // "|" starts a new line; false: it is drawn as a glyph
  std::optional<TextBackground> background;
};

// A text object: glyph images over an optional background box. Its local bounds are
// the text's box: x from 0 (block "LEFT") or centred on 0 ("CENTER"), y centred on 0.
class BitmapText : public Group {
 public:
  BitmapText(const std::string& charset, std::string text, int r, int g, int b, int a = 255,
             BitmapTextOptions opts = {});

  const std::string& text() const { return text_; }
  void setText(std::string text);
  // Colour of the glyphs, 0..255 each (the background keeps its own).
  void setColor(int r, int g, int b, int a = 255);
  const TextLayout& layout() const { return layout_; }
  // False when the charset was not registered (the text then draws nothing).
  bool hasCharset() const { return charset_ != nullptr; }

  Bounds localBounds() const override;

 private:
  void rebuild();
  std::shared_ptr<const Charset> charset_;
  std::string text_;
  Color color_;
  BitmapTextOptions opts_;
  TextLayout layout_;
  double originX_ = 0, originY_ = 0;  // block top-left in local coordinates
};

}  // namespace platform
