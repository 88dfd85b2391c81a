// The developer's on-screen log: rows wrap after eight, a touch removes a line.
#include "app/constants.h"
#include "app/layout.h"
#include "app/utils_logdisplay.h"
#include "app/zorp_fonts.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "platform/geometry.h"
#include "platform/input.h"
#include "test_support.h"

namespace {

// Checks the on-screen log by calling it and then reading the stage. SetUp prepares layout,
// colours and fonts before a line is logged; lines() collects the bitmap texts lying directly on
// the stage, in child order. The tests use that order to check row positions and numbering, and
// send a touch through the input dispatcher to see a line go.
class UtilsLogDisplay : public pellimar_test::HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    pellimar::setLayoutFromCorner(0, 0);
    pellimar::setColourTables();
    pellimar::registerZorpFonts();
  }
  std::vector<std::shared_ptr<platform::BitmapText>> lines() {
    std::vector<std::shared_ptr<platform::BitmapText>> out;
    for (auto& c : e().stage().children())
      if (auto t = std::dynamic_pointer_cast<platform::BitmapText>(c)) out.push_back(t);
    return out;
  }
};

TEST_F(UtilsLogDisplay, RowsWrapAfterEightAndRestartResetsTheCount) {
  pellimar::utils::logdisplay("a", "red", 0);
  for (int i = 0; i < 9; ++i) pellimar::utils::logdisplay("line " + std::to_string(i));
  auto l = lines();
  ASSERT_EQ(l.size(), 10u);
  EXPECT_DOUBLE_EQ(l[1]->y(), pellimar::_H * 1 / 9);  // first counted line: row 1
  EXPECT_DOUBLE_EQ(l[8]->y(), pellimar::_H * 8 / 9);
  EXPECT_DOUBLE_EQ(l[9]->y(), pellimar::_H * 1 / 9);  // the ninth wraps to row 1
  EXPECT_EQ(l[9]->text(), "9. line 8");
}

TEST_F(UtilsLogDisplay, ATouchRemovesTheLine) {
  pellimar::utils::logdisplay("tap me", "red", 3);
  auto l = lines();
  ASSERT_EQ(l.size(), 1u);
  platform::Bounds b = l[0]->contentBounds();
  ASSERT_FALSE(b.empty);
  double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  e().input().dispatchTouch(e().stage(), "began", x, y);
  EXPECT_TRUE(l[0]->isRemoved());
}

}  // namespace
