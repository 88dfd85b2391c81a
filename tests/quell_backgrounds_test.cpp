// The QUELL skin: stage 1's lava temple (its layout, the flames' frames and the pulses of
// the flames and the filter) and the scene's own background and overlay everywhere else.
#include <gtest/gtest.h>

#include <string>

#include "app/constants.h"
#include "app/layout.h"
#include "app/stash.h"
#include "levels/skin_background_parts.h"
#include "levels/stages.h"
#include "platform/display.h"
#include "platform/geometry.h"
#include "skin_fixture.h"

namespace {

using namespace pellimar;

// Enters levels under the QUELL skin and checks what the background group holds and how it moves
// with the test clock. Stage 1 is measured piece by piece: places, sprite frames, then the pulses,
// which are sampled at times counted from entering the level. Stages 2 to 6 run one shared test,
// which expects no hooks and the scene's own picture and pause layer.
class QuellTest : public pellimar_test::SkinGameTest {
 protected:
  std::string skin() const override { return "QUELL"; }
};

void expectBox(const platform::DisplayObject& o, double xMin, double yMin, double xMax, double yMax) {
  platform::Bounds b = o.contentBounds();
  EXPECT_NEAR(b.xMin, xMin, 1e-6);
  EXPECT_NEAR(b.yMin, yMin, 1e-6);
  EXPECT_NEAR(b.xMax, xMax, 1e-6);
  EXPECT_NEAR(b.yMax, yMax, 1e-6);
}

TEST_F(QuellTest, LavaTempleLayoutInDrawingOrder) {
  enterLevel(1, 1);
  const auto& parts = levelState().backgroundGroup->children();
  std::vector<std::string> files;
  // Sprites pass this cast too: the flames are among the children.
  for (const auto& c : parts) files.push_back(std::dynamic_pointer_cast<platform::Image>(c)->fileName());
  const std::string d = "backgrounds/QUELL/";
  EXPECT_EQ(files, (std::vector<std::string>{d + "lava_temple_320x480.jpg", d + "fire2_sprites_40x85.png",
                                             d + "fire2_sprites_40x85.png", d + "torch_44x205.png",
                                             d + "torch_44x205.png", d + "lava_temple_front_320x14.png",
                                             d + "lava_temple_filter_320x480.png"}));
  ASSERT_EQ(parts.size(), 7u);
  expectBox(*parts[0], screenLeft, screenTop, screenRight, screenBottom);  // the whole visible area
  // 1 is the left side and 2 the right; i + 2 is the torch under the same flame. The torch is 205
  // high and the flame's foot is 203 above the screen's bottom, so they overlap by 2.
  for (int i : {1, 2}) {
    const double x = _W2 + (i == 1 ? -120 : 120);
    expectBox(*parts[i], x - 20, screenBottom - 203 - 85, x + 20, screenBottom - 203);
    expectBox(*parts[i + 2], x - 22, screenBottom - 205, x + 22, screenBottom);
  }
  // The front strip and the filter keep the width _W about the centre, while the first picture is
  // stretched to the visible area.
  expectBox(*parts[5], _W2 - _W / 2, screenBottom - 14, _W2 + _W / 2, screenBottom);
  expectBox(*parts[6], _W2 - _W / 2, screenTop, _W2 + _W / 2, screenTop + _H);
  EXPECT_DOUBLE_EQ(parts[6]->alpha(), 0.75);
  EXPECT_EQ(levels->level_bg_shelf_draw_function, nullptr) << "the scene's own shelf band";
}

// The flames show frames 1 to 4, 100 ms each, over and over.
TEST_F(QuellTest, FlamesPlayTheirFourFramesEvery400Ms) {
  enterLevel(1, 1);
  auto flames = background("fire2_sprites_40x85.png");
  ASSERT_EQ(flames.size(), 2u);
  std::vector<int> seen;
  const double start = enteredAt_;
  for (int k = 0; k < 10; ++k) {
    // Samples in the middle of each 100 ms frame, so a clock step that lands a little late still
    // reads the right one. For k = 4 that is 450 ms, 50 ms into the second round, so frame 0
    // again.
    runUntil([&] { return e().now() >= start + 50 + 100 * k; });
    for (auto& f : flames) {
      auto sprite = std::static_pointer_cast<platform::Sprite>(f);
      sprite->advance(e().now());
      // frame() counts from 0, so frames 1 to 4 read as 0 to 3.
      if (f == flames.front()) seen.push_back(sprite->frame());
      EXPECT_EQ(sprite->frame(), std::static_pointer_cast<platform::Sprite>(flames.front())->frame());
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1}));
}

// The filter and the flames pulse for ever, each phase filed under its name and the
// object's identity.
TEST_F(QuellTest, FilterAndFlamesPulse) {
  enterLevel(1, 1);
  auto filter = backgroundPicture("lava_temple_filter_320x480.png");
  auto flame = background("fire2_sprites_40x85.png").front();
  // Uses find, since operator[] would add an entry for a phase that was never filed.
  auto filed = [](const std::string& phase, const platform::DisplayObject& o) {
    auto it = transitionStash.find(phase + identityText(o));
    return it != transitionStash.end() && it->second.active();
  };
  EXPECT_TRUE(filed("pulseToLighter", *filter));
  EXPECT_TRUE(filed("pulseBigger", *flame));
  struct Sample {
    // Halfway through the first phase, at 2000 ms, the filter is halfway from 0.75 to 0.6, at
    // 0.675. The later rounds start from 0.9 and from a y scale of 0.7, so 10000 ms gives 0.75 and
    // 1.1, not the values of 2000 ms.
    double at, filterAlpha, xScale, yScale;
  };
  // Linear phases of 4000 ms: lighter to 0.6 and bigger to 1.3 x 1.5, then back to
  // 0.9 and to 1 x 0.7.
  for (const Sample& s : {Sample{2000, 0.675, 1.15, 1.25}, Sample{4000, 0.6, 1.3, 1.5}, Sample{6000, 0.75, 1.15, 1.1},
                          Sample{8000, 0.9, 1, 0.7}, Sample{10000, 0.75, 1.15, 1.1}}) {
    SCOPED_TRACE(s.at);
    runUntil([&] { return e().now() >= enteredAt_ + s.at; });
    EXPECT_NEAR(filter->alpha(), s.filterAlpha, 0.01);
    EXPECT_NEAR(flame->xScale(), s.xScale, 0.01);
    // The y scale covers up to 0.8 in a phase against 0.3 for the others, so a late frame moves it
    // further.
    EXPECT_NEAR(flame->yScale(), s.yScale, 0.02);
  }
  EXPECT_TRUE(filed("pulseToLighter", *filter));
  EXPECT_TRUE(filed("pulseBigger", *flame));
  // 13000 ms lies in the fourth phase, from 12000 to 16000, which is on its way back.
  runUntil([&] { return e().now() >= enteredAt_ + 13000; });
  EXPECT_TRUE(filed("pulseToDarker", *filter));
  EXPECT_TRUE(filed("pulseSmaller", *flame));
  // The flame grows about its bottom centre: it stays on its torch.
  EXPECT_NEAR(flame->contentBounds().yMax, screenBottom - 203, 1e-6);
}

class QuellDefaultStage : public QuellTest, public ::testing::WithParamInterface<int> {};

TEST_P(QuellDefaultStage, HasNoHooksAndTheScenesOwnBackgroundAndOverlay) {
  const int stage = GetParam();
  const stage_definition& s = stages[static_cast<size_t>(stage)];
  // With all of these empty the scene has to fall back on its own drawing.
  EXPECT_FALSE(s.level_bg_draw_function || s.level_bg_shelf_draw_function || s.level_bg_shelf_hide_function ||
               s.level_bg_pause_function || s.level_bg_unpause_function || s.level_bg_stop_function ||
               s.level_bg_dim_function || s.level_bg_dispose_function);
  startLevel(1, stage);
  EXPECT_FALSE(levelState().backgroundGroup);
  EXPECT_TRUE(imageNamed("images/default/backgrounds/circus_" + frameColorForStage(stage) + "_320x480.jpg"));
  pressPause();
  ASSERT_TRUE(levelState().pauseOverlay) << "the scene's dark layer";
  // What is seen is the layer's alpha times its fill's alpha, so the product is checked and not
  // how it is split.
  EXPECT_NEAR(levelState().pauseOverlay->alpha() *
                  std::static_pointer_cast<platform::RectShape>(levelState().pauseOverlay)->fill().a,
              200.0 / 255, 1e-9);
  pressPause();
  EXPECT_FALSE(levelState().pauseOverlay);
}

// Range leaves out its end, so this runs stages 2 to 6.
INSTANTIATE_TEST_SUITE_P(, QuellDefaultStage, ::testing::Range(2, 7),
                         [](const ::testing::TestParamInfo<int>& i) { return "stage_" + std::to_string(i.param); });

}  // namespace
