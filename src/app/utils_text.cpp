/*
 * Builds bitmap texts: plain, fitted to a width, stacked into a block that fades away, or captured
 * into a picture file. newFittedText settles the scale and the wrapping by measuring and leaves
 * the making to newText, which also makes the lines of the block. captureBitmapText makes its own
 * text and keeps it on the stage only for the capture.
 */
#include "app/utils_text.h"

#include <algorithm>
#include <cmath>

#include "app/constants.h"
#include "app/layout.h"
#include "app/pausable_transitions.h"
#include "app/utils_values.h"
#include "app/zorp_fonts.h"
#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/tweens.h"

namespace pellimar::utils {

using platform::Engine;

std::shared_ptr<platform::BitmapText> newText(platform::Group& parent, const char* charset, const std::string& text,
                                              const std::string& colour, double scale, double x, double y,
                                              const platform::BitmapTextOptions& opts) {
  RGB c = text_colors[colour];
  auto t = std::make_shared<platform::BitmapText>(charset, text, c.r, c.g, c.b, 255, opts);
  t->setScale(scale, scale);
  t->setPosition(x, y);
  parent.insert(t);
  return t;
}

std::shared_ptr<platform::BitmapText> newFittedText(platform::Group& parent, const char* charset,
                                                    const std::string& text, const std::string& colour, double scale,
                                                    double minScale, double maxWidth, double x, double y,
                                                    bool barBreaksLine) {
  auto cs = platform::findCharset(charset);
  platform::BitmapTextOptions opts;
  opts.barBreaksLine = barBreaksLine;
  // The width at scale 1, without wrapping. An unknown charset counts as 0 wide, which for a
  // maxWidth of 0 or more skips the branch below, where cs is dereferenced.
  const double width =
      cs ? platform::layoutBitmapText(*cs, text, 0, 0, platform::TextAlign::Left, barBreaksLine).width : 0;
  if (width * scale > maxWidth) {
    // A text 1000 wide at scale 0.5 takes 500; for a maxWidth of 400 it needs 0.4. With minScale
    // 0.3 it stays on one line at 0.4, with minScale 0.45 it wraps.
    const double shrunk = maxWidth / width;
    if (shrunk >= minScale) {
      scale = shrunk;
    } else {
      scale = minScale;
      // Wrapping is measured before scaling, so the limit is too: 400 at scale 0.45 allows about
      // 889.
      opts.wrapWidth = maxWidth / scale;
      opts.lineAlign = "CENTER";
      // Lines break only at blanks and hyphens: a longer word shrinks the whole text.
      const double wrapped =
          platform::layoutBitmapText(*cs, text, opts.wrapWidth, 0, platform::TextAlign::Center, barBreaksLine).width;
      // This may go below minScale: keeping within maxWidth comes first.
      if (wrapped * scale > maxWidth) scale = maxWidth / wrapped;
    }
  }
  return newText(parent, charset, text, colour, scale, x, y, opts);
}

platform::GroupPtr fadingTextBlock(platform::Group& parent, const std::vector<std::string>& lines, double delayMs,
                                   double dx, double dy) {
  auto block = platform::make<platform::Group>();
  double top = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    bool first = i == 0;
    auto t = newText(*block, ZORP_FONT2, lines[i], first ? "orange" : "white", first ? 0.35 : 0.25, 0, 0);
    // Heights of 20 and 14 put the lines' middles at 10 and 27 and end with top at 34; the lift by
    // 17 then makes the block span -17 to 17.
    double h = t->layout().height * t->yScale();
    t->setY(top + h / 2);
    top += h;
  }
  // The lines hang from y = 0; lift them so that the block's middle is its position.
  for (auto& c : block->children()) c->translate(0, -top / 2);
  block->setPosition(_W2 + dx, _H2 + dy);
  parent.insert(block);

  platform::TweenParams p;
  p.to(platform::Prop::Alpha, 0);
  p.time = 400;
  p.delay = delayMs;
  p.onComplete = [](platform::DisplayObject& o) { o.removeSelf(); };
  trackedTo(block, p);
  return block;
}

bool captureBitmapText(const char* charset, const std::string& text, double scale, const std::string& path) {
  // Written as a negation so that NaN is refused as well.
  if (!(scale > 0) || !std::isfinite(scale)) return false;
  auto& engine = Engine::get();
  auto t = std::make_shared<platform::BitmapText>(charset, text, 255, 255, 255);
  // Scaled before measuring, so that the bounds are those on screen. Glyphs from -50 to 50 on a
  // screen from 0 to 320 leave x a range of 50 to 270.
  t->setScale(scale, scale);
  // The box of its glyphs while it sits at (0, 0): the picture holds just that.
  platform::Bounds ink = t->contentBounds();
  if (ink.empty) return false;
  // Anywhere the whole text stays on screen, in whole units; centred when it is too big.
  t->setPosition(randomWhole(screenLeft - ink.xMin, screenRight - ink.xMax),
                 randomWhole(screenTop - ink.yMin, screenBottom - ink.yMax));
  engine.stage().insert(t);
  bool ok = engine.captureToFile(*t, path);
  // Removed whether or not the capture worked.
  t->removeSelf();
  return ok;
}

}  // namespace pellimar::utils
