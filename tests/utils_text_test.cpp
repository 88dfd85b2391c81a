// Bitmap texts of the shared helpers: a text fitted to a width, the fading block of lines
// on the game clock, and a text captured into a picture file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/constants.h"
#include "app/layout.h"
#include "app/pausable_transitions.h"
#include "app/utils_text.h"
#include "app/zorp_fonts.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "platform/geometry.h"
#include "test_support.h"

namespace pellimar {
namespace {

using platform::BitmapText;

// Runs the text helpers on a headless engine and reads the results back from the stage or from the
// written picture. The fixture prepares layout, colour tables and fonts before each test, since
// block positions, tints and glyphs are checked against them. Tests of the fade step the engine
// frame by frame through runTo, so time moves only when a test asks. The capture tests instead
// compare the size of the PNG with the ink of a text built the same way.
class UtilsText : public pellimar_test::HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    e().setFps(25);  // 40 ms frames: every time below falls on a frame
    setLayoutFromCorner(0, 0);
    setColourTables();
    ASSERT_TRUE(registerZorpFonts());
  }
  void TearDown() override {
    forgetAllTracked();
    HeadlessEngineTest::TearDown();
  }
  // Only moves forward: a time already reached runs no frame. The small tolerance keeps a clock
  // that rounds to just under the target from costing one frame too many.
  void runTo(double ms) {
    while (e().now() < ms - 1e-9) e().frame();
  }
  static platform::Color firstGlyphTint(const BitmapText& t) {
    for (auto& c : t.children())
      if (dynamic_cast<platform::Image*>(c.get())) return c->tint();
    // ASSERT_* needs a void function, so the failure is recorded and a default colour returned.
    ADD_FAILURE() << "no glyph in " << t.text();
    return {};
  }
};

// Within the width whatever the text: at its own scale when it fits, else shrunk, then
// wrapped, and a word longer than a line shrinks it further. One that may only shrink
// stays on one line, and text from outside keeps its bars on the line.
TEST_F(UtilsText, AFittedTextStaysWithinItsWidth) {
  const double maxWidth = 300, scale = 0.5, minScale = 0.35;
  struct Row {
    const char* what;
    std::string text;
    double leastScale, mostScale;  // the scale it gets lies within these
    size_t leastLines, mostLines;
    bool fillsTheWidth;
    bool onlyShrinks = false;  // a least scale of 0
    bool barBreaksLine = true;
  } rows[] = {
      {"a short title", "Daily Tower", scale, scale, 1, 1, false},
      {"a little too wide", "Day 5: The Long Bridge Home", minScale + 0.01, scale - 0.01, 1, 1, true},
      {"100 bytes of words",
       "Day 12: The Long Bridge over the Jewel River, where every drop counts: stack them all, twice ok? yes",
       minScale, minScale, 2, 6, false},
      {"100 bytes of one word", std::string(100, 'W'), 0.01, minScale - 0.01, 1, 1, true},
      {"an empty text", "", scale, scale, 1, 1, false},
      {"100 bytes of words that may only shrink",
       "Day 12: The Long Bridge over the Jewel River, where every drop counts: stack them all, twice ok? yes", 0.01,
       minScale - 0.01, 1, 1, true, true},
      {"bars from outside", "Phone|Model|X", scale, scale, 1, 1, false, false, false},
      {"bars from outside, too wide", "Phone|Model|X " + std::string(40, 'W'), 0.01, minScale - 0.01, 1, 1, true,
       true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    auto t = utils::newFittedText(e().stage(), ZORP_FONT2, r.text, "orange", scale, r.onlyShrinks ? 0 : minScale,
                                  maxWidth, 160, 100, r.barBreaksLine);
    const double width = t->layout().width * t->xScale();
    EXPECT_LE(width, maxWidth + 1e-9);
    if (r.fillsTheWidth) {
      EXPECT_NEAR(width, maxWidth, 1e-9);
    }
    EXPECT_EQ(t->xScale(), t->yScale());
    EXPECT_GE(t->xScale(), r.leastScale);
    EXPECT_LE(t->xScale(), r.mostScale);
    EXPECT_GE(t->layout().lineWidths.size(), r.leastLines);
    EXPECT_LE(t->layout().lineWidths.size(), r.mostLines);
    EXPECT_EQ(t->text(), r.text);
    const auto bars = std::count_if(t->layout().glyphs.begin(), t->layout().glyphs.end(),
                                    [](const platform::TextLayout::Glyph& g) { return g.c == '|'; });
    EXPECT_EQ(bars, r.barBreaksLine ? 0 : std::count(r.text.begin(), r.text.end(), '|')) << "a bar is drawn or breaks";
    EXPECT_DOUBLE_EQ(t->x(), 160);
    t->removeSelf();
  }
}

TEST_F(UtilsText, FadingBlockStacksItsLinesAroundTheCentrePlusOffset) {
  auto block = utils::fadingTextBlock(e().stage(), {"Well done", "second line", "third"}, 1000, 10, -20);
  ASSERT_EQ(block->numChildren(), 3);
  const RGB orange = text_colors["orange"], white = text_colors["white"];
  // Line boxes (the charset's line height), not the ink of their glyphs.
  std::optional<double> top, bottom;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto line = std::dynamic_pointer_cast<BitmapText>(block->child(i));
    ASSERT_NE(line, nullptr);
    EXPECT_DOUBLE_EQ(line->xScale(), i == 0 ? 0.35 : 0.25);
    const RGB& c = i == 0 ? orange : white;
    platform::Color tint = firstGlyphTint(*line);
    EXPECT_NEAR(tint.r * 255, c.r, 1e-9);
    EXPECT_NEAR(tint.g * 255, c.g, 1e-9);
    EXPECT_NEAR(tint.b * 255, c.b, 1e-9);
    // Only the sum is checked, so the offset may sit on the block or on its lines.
    EXPECT_DOUBLE_EQ(block->x() + line->x(), _W2 + 10);
    double h = line->layout().height * line->yScale(), y = block->y() + line->y();
    // Unset for the first line, which has nothing above it.
    if (bottom) {
      EXPECT_NEAR(y - h / 2, *bottom, 1e-9);  // right under the line before
    }
    if (!top) top = y - h / 2;
    bottom = y + h / 2;
  }
  EXPECT_NEAR((*top + *bottom) / 2, _H2 - 20, 1e-9);
}

// The fade is linear over 400 ms once the delay ends: at 1360 ms, 360 of 400 have passed, leaving
// alpha 0.1.
TEST_F(UtilsText, FadingBlockFadesAfterItsDelayAndGoes) {
  auto block = utils::fadingTextBlock(e().stage(), {"Title", "line"}, 1000);
  struct Step {
    double atMs, alpha;
  };
  // Times must ascend, as runTo cannot go back.
  for (const Step& s : {Step{40, 1}, Step{1000, 1}, Step{1200, 0.5}, Step{1360, 0.1}}) {
    runTo(s.atMs);
    SCOPED_TRACE(s.atMs);
    EXPECT_NEAR(block->alpha(), s.alpha, 1e-9);
    EXPECT_FALSE(block->isRemoved());
  }
  runTo(1400);
  // The test's own pointer keeps the block readable after it leaves the stage.
  EXPECT_TRUE(block->isRemoved());
  EXPECT_EQ(e().stage().indexOf(block.get()), -1);
}

TEST_F(UtilsText, CapturedTextIsAPictureOfItsSize) {
  const std::string text = "Jewel 7";
  BitmapText sample(ZORP_FONT2, text, 255, 255, 255);
  const int before = e().stage().numChildren();
  std::string file = h_->dir().file("text.png");
  ASSERT_TRUE(utils::captureBitmapText(ZORP_FONT2, text, 1, file));
  // The picture holds the glyphs' ink, two pixels per unit on the 640 x 960 test screen.
  auto size = pellimar_test::pngSize(file);
  ASSERT_TRUE(size);
  platform::Bounds ink = sample.contentBounds();
  // The cast drops a fraction: an ink width of 50.25 would give 100 pixels.
  EXPECT_EQ(size->w, static_cast<uint32_t>(2 * ink.width()));
  EXPECT_EQ(size->h, static_cast<uint32_t>(2 * ink.height()));
  EXPECT_EQ(e().stage().numChildren(), before);  // the text went away again
}

TEST_F(UtilsText, CaptureFailsWhenNothingCanBeWritten) {
  struct Row {
    const char* what;
    const char* charset;
    std::string text;
    double scale;
    std::string file;
  };
  const std::string ok = h_->dir().file("x.png");
  const Row rows[] = {
      {"no such folder", ZORP_FONT2, "abc", 1, h_->dir().file("missing/x.png")},
      {"unknown charset", "NO_FONT", "abc", 1, ok},
      {"nothing to draw", ZORP_FONT2, "", 1, ok},
      {"zero scale", ZORP_FONT2, "abc", 0, ok},
      {"NaN scale", ZORP_FONT2, "abc", std::numeric_limits<double>::quiet_NaN(), ok},
  };
  // Four rows share one path, so a file left by one would also fail the rows after it.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_FALSE(utils::captureBitmapText(r.charset, r.text, r.scale, r.file));
    EXPECT_FALSE(pellimar_test::pngSize(r.file).has_value());
  }
}

}  // namespace
}  // namespace pellimar
