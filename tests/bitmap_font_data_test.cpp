// Checks the generated bitmap-font frame tables: glyph count and order, the fixed
// atlas rectangles of A..H, and that every frame lies inside the sheet without
// overlapping another.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game_identity.h"

namespace {

// Loads a font's JSON once per test and compares its frames with expected values and with one
// another. The suite is parameterized by font file, so every check runs for the large, medium and
// small tables. SetUp must find an object with a frames array before a test body runs, and the
// bodies then read fields with at(), which throws on a missing key and so fails the test.
// Rectangles pass through Box, in sheet pixels with x and y at the corner nearest the origin.
struct Box {
  int x, y, w, h;
};

// colX and colY are the expected corner of spriteColorRect. Its width and height have no fields
// here because they must equal those of rect.
struct FixedLetter {
  char letter;
  Box rect;
  int colX, colY;
};

struct FontCase {
  const char* file;
  std::vector<FixedLetter> fixed;
};

const FontCase kFonts[] = {
    {"zorp_font_large.json",
     {{'A', {186, 258, 56, 80}, 21, 24},
      {'B', {292, 468, 50, 88}, 24, 20},
      {'C', {244, 268, 54, 80}, 23, 24},
      {'D', {136, 454, 44, 90}, 27, 18},
      {'E', {78, 738, 46, 84}, 26, 22},
      {'F', {2, 822, 46, 82}, 26, 23},
      {'G', {2, 194, 58, 80}, 20, 24},
      {'H', {452, 424, 48, 82}, 26, 23}}},
    {"zorp_font_medium.json",
     {{'A', {2, 237, 28, 41}, 11, 11},
      {'B', {168, 227, 26, 45}, 11, 9},
      {'C', {80, 144, 28, 41}, 11, 11},
      {'D', {50, 383, 22, 45}, 14, 9},
      {'E', {2, 368, 24, 43}, 12, 10},
      {'F', {104, 334, 24, 41}, 12, 12},
      {'G', {88, 58, 30, 41}, 9, 11},
      {'H', {132, 328, 24, 41}, 13, 11}}},
    {"zorp_font_small.json",
     {{'A', {98, 108, 12, 17}, 4, 4},
      {'B', {60, 129, 10, 19}, 5, 3},
      {'C', {60, 63, 12, 17}, 4, 4},
      {'D', {72, 120, 10, 19}, 5, 3},
      {'E', {72, 160, 10, 17}, 5, 4},
      {'F', {84, 157, 10, 17}, 5, 4},
      {'G', {24, 82, 12, 17}, 4, 4},
      {'H', {110, 143, 10, 17}, 5, 4}}},
};

// GoogleTest finds this through the type's namespace and prints the file name for a parameter
// instead of its raw bytes.
void PrintTo(const FontCase& c, std::ostream* os) { *os << c.file; }

// A file that cannot be opened gives a null value, and bad JSON gives a discarded one because
// exceptions are turned off in the parse call. Neither is an object, so SetUp rejects both in the
// same way.
nlohmann::json loadFont(const std::string& file) {
  std::ifstream in(pellimar::gameIdentity().builtResources + "/fonts/" + file);
  if (!in) return nullptr;
  return nlohmann::json::parse(in, nullptr, false);
}

Box rectOf(const nlohmann::json& frame) {
  const auto& r = frame.at("textureRect");
  return {r.at("x").get<int>(), r.at("y").get<int>(), r.at("width").get<int>(), r.at("height").get<int>()};
}

class BitmapFontData : public ::testing::TestWithParam<FontCase> {
 protected:
  void SetUp() override {
    font = loadFont(GetParam().file);
    // A fatal failure here keeps the test body from running, so the bodies can index frames
    // without checking again.
    ASSERT_TRUE(font.is_object()) << "cannot read " << GetParam().file;
    ASSERT_TRUE(font.contains("frames") && font["frames"].is_array());
  }
  nlohmann::json font;
};

TEST_P(BitmapFontData, HasOneFramePerCharacter) {
  EXPECT_EQ(font["frames"].size(), 93u);
  std::vector<std::string> names;
  for (const auto& f : font["frames"]) names.push_back(f.at("name").get<std::string>());
  // adjacent_find sees only neighbours, so equal names have to be sorted next to each other first.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "duplicate frame name";
}

TEST_P(BitmapFontData, FixedLettersKeepTheirRectangles) {
  const auto& frames = font["frames"];
  for (const FixedLetter& want : GetParam().fixed) {
    // The position follows from the letter: 'H' - 'A' is 7, the eighth frame. Moving these letters
    // in the table breaks the test even if their rectangles are right.
    size_t index = (size_t)(want.letter - 'A');  // A..H lead the table
    ASSERT_LT(index, frames.size());
    const auto& f = frames[index];
    SCOPED_TRACE(std::string("letter ") + want.letter);
    EXPECT_EQ(f.at("name").get<std::string>(), std::string("Letter/") + want.letter + " (Upper Case).png");
    Box got = rectOf(f);
    EXPECT_EQ(got.x, want.rect.x);
    EXPECT_EQ(got.y, want.rect.y);
    EXPECT_EQ(got.w, want.rect.w);
    EXPECT_EQ(got.h, want.rect.h);
    const auto& col = f.at("spriteColorRect");
    EXPECT_EQ(col.at("x").get<int>(), want.colX);
    EXPECT_EQ(col.at("y").get<int>(), want.colY);
    EXPECT_EQ(col.at("width").get<int>(), want.rect.w);
    EXPECT_EQ(col.at("height").get<int>(), want.rect.h);
  }
}

TEST_P(BitmapFontData, SourceSizeMatchesTextureRect) {
  for (const auto& f : font["frames"]) {
    Box r = rectOf(f);
    SCOPED_TRACE(f.at("name").get<std::string>());
    EXPECT_EQ(f.at("spriteSourceSize").at("width").get<int>(), r.w);
    EXPECT_EQ(f.at("spriteSourceSize").at("height").get<int>(), r.h);
    // With no frame rotated, width and height can be compared directly, without swapping them.
    EXPECT_FALSE(f.at("textureRotated").get<bool>());
  }
}

TEST_P(BitmapFontData, FramesLieInsideTheSheet) {
  int sw = font.at("sheetContentWidth").get<int>(), sh = font.at("sheetContentHeight").get<int>();
  for (const auto& f : font["frames"]) {
    Box r = rectOf(f);
    SCOPED_TRACE(f.at("name").get<std::string>());
    EXPECT_GT(r.w, 0);
    EXPECT_GT(r.h, 0);
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    // The right and bottom edges are exclusive, so a frame may end exactly at the sheet's size.
    EXPECT_LE(r.x + r.w, sw);
    EXPECT_LE(r.y + r.h, sh);
  }
}

TEST_P(BitmapFontData, FramesDoNotOverlap) {
  const auto& frames = font["frames"];
  for (size_t i = 0; i < frames.size(); ++i)
    for (size_t j = i + 1; j < frames.size(); ++j) {
      Box a = rectOf(frames[i]), b = rectOf(frames[j]);
      // Two boxes overlap when they intersect on both axes. The strict comparisons let boxes share
      // an edge. In the large font, A ends at x = 186 + 56 = 242 and C starts at 244, so the first
      // condition that fails already clears the pair.
      bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
      EXPECT_FALSE(overlap) << frames[i]["name"] << " overlaps " << frames[j]["name"];
    }
}

INSTANTIATE_TEST_SUITE_P(AllSizes, BitmapFontData, ::testing::ValuesIn(kFonts),
                         [](const ::testing::TestParamInfo<FontCase>& info) {
                           std::string n = info.param.file;
                           // The prefix "zorp_font_" is 10 characters long. For the large font the
                           // dot is at index 15, which leaves 5 characters. Test names may hold
                           // only letters, digits and underscores, so the extension has to go.
                           return n.substr(10, n.find('.') - 10);  // "zorp_font_large.json" -> "large"
                         });

}  // namespace
