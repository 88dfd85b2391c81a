// Bitmap-text layout on a small made-up charset: line breaks, wrapping, advances,
// vertical offsets and line spacing; plus the text object's bounds and children.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/game_identity.h"
#include "platform/bitmap_text.h"
#include "platform/files.h"

namespace platform {
namespace {

// Capitals 10 x 20, small letters 8 x 14, "," 4 x 6, "'" 3 x 6, "-" 6 x 4, "|" 3 x 20.
const char kFixture[] = "BitmapTextFixture";
// The expected numbers are built from these two: the height of the tallest glyphs, which is also
// the line height, and the advance of a blank, which has no glyph.
const double kLineH = 20, kSpace = 5;

// Registers the charset under the same name on each call, so no test depends on another having run
// first.
std::shared_ptr<const Charset> fixture() {
  std::string chars;
  std::vector<GlyphFrame> frames;
  auto add = [&](char c, int w, int h) {
    chars += c;
    int k = static_cast<int>(frames.size());
    // Frames start 12 apart, so even the widest glyph, 10, does not reach into its neighbour.
    frames.push_back({k * 12, 0, w, h, w, h});
  };
  for (char c = 'A'; c <= 'Z'; ++c) add(c, 10, 20);
  for (char c = 'a'; c <= 'z'; ++c) add(c, 8, 14);
  add(',', 4, 6);
  add('\'', 3, 6);
  add('-', 6, 4);
  add('|', 3, 20);
  registerCharset(kFixture, frames, nullptr, chars, kSpace);
  // Offsets move a glyph's centre from the middle of its line: positive is down, negative is up.
  setCharOffset(kFixture, ',', 7);
  setCharOffset(kFixture, '\'', -5);
  return findCharset(kFixture);
}

// Glyph characters per line (blanks are no glyphs).
std::vector<std::string> lineTexts(const TextLayout& l) {
  // Sized by the line widths and not by the glyphs, so a line without glyphs still appears, as an
  // empty string.
  std::vector<std::string> out(l.lineWidths.size());
  for (const auto& g : l.glyphs) out[static_cast<size_t>(g.line)] += g.c;
  return out;
}

double lineMiddle(int line, double spacing = 0) { return line * (kLineH + spacing) + kLineH / 2; }

TEST(BitmapTextLayout, BarBreaksIntoCentredLinesWithoutDrawingIt) {
  auto cs = fixture();
  TextLayout l = layoutBitmapText(*cs, "Back to|Leaderboard", 0, 0, TextAlign::Center);
  ASSERT_EQ(l.lineWidths.size(), 2u);
  // 10 + 24 + 5 + 16 = 55 against 90 for the second line, so centring has to shift the first line
  // right by 17.5.
  EXPECT_DOUBLE_EQ(l.lineWidths[0], 10 + 3 * 8 + kSpace + 2 * 8);
  EXPECT_DOUBLE_EQ(l.lineWidths[1], 10 + 10 * 8);
  EXPECT_DOUBLE_EQ(l.width, l.lineWidths[1]);
  EXPECT_EQ(l.glyphs.size(), 17u);
  for (const auto& g : l.glyphs) EXPECT_NE(g.c, '|');
  // The leftmost and rightmost glyph edge of each line; the start values lie far outside the text,
  // so the first glyph replaces them.
  double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
  for (const auto& g : l.glyphs) {
    lo[g.line] = std::min(lo[g.line], g.x);
    hi[g.line] = std::max(hi[g.line], g.x + g.w);
  }
  // Both lines must have their middle at 45, half the width of the wider one.
  EXPECT_DOUBLE_EQ((lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2);
  EXPECT_DOUBLE_EQ((lo[0] + hi[0]) / 2, l.width / 2);
}

TEST(BitmapTextLayout, LinesAreLeftAlignedByDefault) {
  auto cs = fixture();
  TextLayout l = layoutBitmapText(*cs, "AB|ABCD");
  ASSERT_EQ(l.glyphs.size(), 6u);
  EXPECT_DOUBLE_EQ(l.glyphs[0].x, 0);
  // Glyph 2 is the first of the second line, since the bar yields no glyph.
  EXPECT_DOUBLE_EQ(l.glyphs[2].x, 0);
}

// A wrap of 0 means no wrapping. With barBreaksLine false the bar is an ordinary glyph, 3 wide.
struct BreakCase {
  const char* name;
  std::string text;
  double wrap;
  std::vector<std::string> lines;
  std::vector<double> widths;
  bool barBreaksLine = true;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

class BitmapTextBreaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BitmapTextBreaks, CutsWhereExpected) {
  auto cs = fixture();
  const BreakCase& c = GetParam();
  TextLayout l = layoutBitmapText(*cs, c.text, c.wrap, 0, TextAlign::Left, c.barBreaksLine);
  EXPECT_EQ(lineTexts(l), c.lines);
  // The texts carry no blanks, so the widths show whether one was counted: "AB CD EF" unwrapped is
  // 20 + 5 + 20 + 5 + 20 = 70.
  EXPECT_EQ(l.lineWidths, c.widths);
  // Empty lines take their full height too: "A||B" is 60 high.
  EXPECT_DOUBLE_EQ(l.height, c.lines.size() * kLineH);
}

// The wrap limit is inclusive: "ABC" fills 30 exactly and stays whole, while the blank after it
// would reach 35 and becomes the break. In "A B C" the C would end at 40, so the line is cut at
// the last blank and keeps 10 + 5 + 10 = 25, without the blank. A hyphen stays and counts, making
// "AB-" 26. Without a break point the line outgrows the limit, as "ABCD" does at 40. Only one
// leading bar is swallowed; a second one leaves an empty line.
INSTANTIATE_TEST_SUITE_P(
    BitmapText, BitmapTextBreaks,
    ::testing::Values(
        BreakCase{"DoubleBarLeavesEmptyLine", "A||B", 0, {"A", "", "B"}, {10, 0, 10}},
        BreakCase{"LeadingBarIgnored", "|AB", 0, {"AB"}, {20}},
        BreakCase{"LeadingBarThenBar", "||AB", 0, {"", "AB"}, {0, 20}},
        BreakCase{"NoWrapKeepsLongLine", "AB CD EF", 0, {"ABCDEF"}, {70}},
        BreakCase{"WrapAtBlankDropsIt", "AB CD", 30, {"AB", "CD"}, {20, 20}},
        BreakCase{"WrapAtLastBlank", "A B C", 30, {"AB", "C"}, {25, 10}},
        BreakCase{"BlankThatOverflowsBreaks", "ABC D", 30, {"ABC", "D"}, {30, 10}},
        BreakCase{"WrapAfterHyphenKeepsIt", "AB-CD", 30, {"AB-", "CD"}, {26, 20}},
        BreakCase{"NoBreakPointGrows", "ABCD", 30, {"ABCD"}, {40}},
        BreakCase{"WrapRepeats", "AB CD EF", 30, {"AB", "CD", "EF"}, {20, 20, 20}},
        BreakCase{"BarResetsWrap", "AB|CD EF", 30, {"AB", "CD", "EF"}, {20, 20, 20}},
        BreakCase{"BarAsGlyphStaysOnTheLine", "A|B", 0, {"A|B"}, {23}, false},
        BreakCase{"LeadingBarAsGlyphIsDrawn", "||AB", 0, {"||AB"}, {26}, false},
        BreakCase{"BarAsGlyphWrapsOnlyAtBlanks", "AB|CD EF", 30, {"AB|CD", "EF"}, {43, 20}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct OffsetCase {
  char c;
  double dy;
};

class BitmapTextOffsets : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(BitmapTextOffsets, GlyphCentreSitsOffsetFromLineMiddle) {
  auto cs = fixture();
  const OffsetCase& c = GetParam();
  // On the second line, so the line's own middle counts too.
  TextLayout l = layoutBitmapText(*cs, std::string("A|A") + c.c);
  ASSERT_EQ(l.glyphs.size(), 3u);
  const auto& g = l.glyphs[2];
  EXPECT_EQ(g.c, c.c);
  // For the comma, 6 high, the centre belongs at 30 + 7 = 37, so its top edge y is 34.
  EXPECT_DOUBLE_EQ(g.y + g.h / 2 - lineMiddle(1), c.dy);
}

// The letters have no offset set and are centred, whatever their height: "a", 14 high, does not
// sit on the bottom of the line.
INSTANTIATE_TEST_SUITE_P(BitmapText, BitmapTextOffsets,
                         ::testing::Values(OffsetCase{',', 7}, OffsetCase{'\'', -5}, OffsetCase{'a', 0},
                                           OffsetCase{'B', 0}));

TEST(BitmapTextLayout, CharactersWithoutGlyphAreSkippedWithoutAdvancing) {
  auto cs = fixture();
  // A backslash the charset lacks, a two-byte UTF-8 character and a stray continuation byte. The
  // literals are split before "B" because it is a hex digit and would otherwise be read as part of
  // the escape.
  for (std::string text : {"A\\B", "A\xC3\xA9" "B", "A\x80" "B"}) {
    TextLayout l = layoutBitmapText(*cs, text);
    ASSERT_EQ(l.glyphs.size(), 2u) << text;
    // B follows A directly at 10, so the skipped bytes do not count as a blank either.
    EXPECT_DOUBLE_EQ(l.glyphs[1].x, 10) << text;
    EXPECT_DOUBLE_EQ(l.width, 20) << text;
  }
}

TEST(BitmapTextLayout, BlankAdvancesBySpaceWidth) {
  auto cs = fixture();
  TextLayout l = layoutBitmapText(*cs, "A a,");
  ASSERT_EQ(l.glyphs.size(), 3u);
  EXPECT_DOUBLE_EQ(l.glyphs[1].x, 10 + kSpace);
  EXPECT_DOUBLE_EQ(l.glyphs[2].x, 10 + kSpace + 8);
  EXPECT_DOUBLE_EQ(l.width, 10 + kSpace + 8 + 4);
}

class BitmapTextSpacing : public ::testing::TestWithParam<double> {};

TEST_P(BitmapTextSpacing, AddsToDistanceBetweenLines) {
  auto cs = fixture();
  double s = GetParam();
  TextLayout l = layoutBitmapText(*cs, "A|B|C", 0, s);
  ASSERT_EQ(l.glyphs.size(), 3u);
  // The glyphs are equally high, so the distance between their tops is the distance between the
  // lines.
  EXPECT_DOUBLE_EQ(l.glyphs[1].y - l.glyphs[0].y, kLineH + s);
  EXPECT_DOUBLE_EQ(l.glyphs[2].y + l.glyphs[2].h / 2, lineMiddle(2, s));
  // Three lines have two gaps, and none is added after the last. A spacing of -10 makes the lines
  // overlap and the height 60 - 20 = 40.
  EXPECT_DOUBLE_EQ(l.height, 3 * kLineH + 2 * s);
}

INSTANTIATE_TEST_SUITE_P(BitmapText, BitmapTextSpacing, ::testing::Values(0.0, 6.0, -10.0));

TEST(BitmapTextObject, BoundsAreTheTextBoxAboutTheAlignment) {
  // Called for the registration alone, as BitmapText looks the charset up by its name.
  fixture();
  BitmapText centred(kFixture, "AB|ABCD", 255, 255, 255);
  Bounds b = centred.localBounds();
  // The wider line is 40 and two lines are 40 high, so the default centring spans -20 to 20 both
  // ways.
  EXPECT_DOUBLE_EQ(b.xMin, -20);
  EXPECT_DOUBLE_EQ(b.xMax, 20);
  EXPECT_DOUBLE_EQ(b.yMin, -20);
  EXPECT_DOUBLE_EQ(b.yMax, 20);

  BitmapTextOptions left;
  left.align = "LEFT";
  BitmapText leftText(kFixture, "AB|ABCD", 255, 255, 255, 255, left);
  b = leftText.localBounds();
  // Left alignment puts the origin on the left edge of the box.
  EXPECT_DOUBLE_EQ(b.xMin, 0);
  EXPECT_DOUBLE_EQ(b.xMax, 40);

  centred.setReferencePoint(RefPoint::TopCenter);
  EXPECT_DOUBLE_EQ(centred.xReference(), 0);
  EXPECT_DOUBLE_EQ(centred.yReference(), -20);
}

TEST(BitmapTextObject, GlyphImagesSitOnTheBoxAndTakeTheColour) {
  fixture();
  BitmapTextOptions o;
  // The last four values are the margins at the left, right, top and bottom, all different so that
  // a mixed-up side shows.
  o.background = TextBackground{0, 0, 0, 0.8, 3, 5, 7, 9};
  BitmapText t(kFixture, "A,", 255, 128, 0, 255, o);
  // The background box comes first, then one image for each glyph.
  ASSERT_EQ(t.numChildren(), 3);
  auto* box = dynamic_cast<RectShape*>(t.child(0).get());
  ASSERT_NE(box, nullptr);
  Bounds bb = t.child(0)->localBounds();
  // "A," is 10 + 4 = 14 wide and 20 high, so the text reaches 7 and 10 from the origin before the
  // margins are added.
  EXPECT_DOUBLE_EQ(box->x() + bb.xMin, -7 - 3);
  EXPECT_DOUBLE_EQ(box->x() + bb.xMax, 7 + 5);
  EXPECT_DOUBLE_EQ(box->y() + bb.yMin, -10 - 7);
  EXPECT_DOUBLE_EQ(box->y() + bb.yMax, 10 + 9);
  EXPECT_DOUBLE_EQ(box->alpha(), 0.8);

  auto* comma = dynamic_cast<Image*>(t.child(2).get());
  ASSERT_NE(comma, nullptr);
  // Images are placed by their centre: the text's left edge, the A's advance, then half the
  // comma's width, giving 5. Its y is the bare offset, as the only line's middle lies at 0.
  EXPECT_DOUBLE_EQ(comma->x(), -7 + 10 + 2);
  EXPECT_DOUBLE_EQ(comma->y(), 7);
  EXPECT_DOUBLE_EQ(comma->tint().g, 128 / 255.0);

  t.setColor(0, 0, 255);
  EXPECT_DOUBLE_EQ(t.child(1)->tint().r, 0);
  EXPECT_DOUBLE_EQ(t.child(1)->tint().b, 1);
  EXPECT_DOUBLE_EQ(t.child(0)->tint().r, 1);  // the box keeps its own colour

  t.setText("ABC");
  // The old glyphs are replaced and the box stays: one box and three letters.
  EXPECT_EQ(t.numChildren(), 4);
  // The bounds cover the text alone; with the margins of 3 and 5 the width would be 38.
  EXPECT_DOUBLE_EQ(t.localBounds().width(), 30);
}

TEST(BitmapTextGenerated, MediumCharsetLaysOutHello) {
  std::string json = pellimar::gameIdentity().builtResources + "/fonts/zorp_font_medium.json";
  // The glyph data comes from a build step, so a tree without it skips this test and does not
  // fail.
  if (!fileExists(json)) GTEST_SKIP() << "no generated glyph data at " << json;
  std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&'(*:.><|?\"/)+,-;=@[]^_`{}~";
  std::string error;
  ASSERT_TRUE(registerCharset("BitmapTextGeneratedMedium", json, "images/ZORP/zorp_font_medium.png", chars, 13, error))
      << error;
  auto cs = findCharset("BitmapTextGeneratedMedium");
  // Each character needs its own frame, so this string must change together with the generated
  // glyph set.
  ASSERT_EQ(cs->frames.size(), chars.size());
  TextLayout l = layoutBitmapText(*cs, "Hello");
  EXPECT_EQ(l.glyphs.size(), 5u);
  // The real glyph sizes depend on the generated font, so only their sign is checked.
  EXPECT_GT(l.width, 0);
  EXPECT_GT(l.lineHeight, 0);
}

}  // namespace
}  // namespace platform
