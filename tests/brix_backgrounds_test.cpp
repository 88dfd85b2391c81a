// The BRIX skin's stage backgrounds: each stage's dimmed painting over the play area
// below the shelf band, its paused look (the hook's, with no overlay of the scene's
// own), and the lightning of stage 1.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/layout.h"
#include "app/stash.h"
#include "levels/stages.h"
#include "platform/display.h"
#include "platform/geometry.h"
#include "skin_fixture.h"

namespace {

using pellimar::levels;
using pellimar::screenBottom;
using pellimar::screenLeft;
using pellimar::screenRight;

class BrixTest : public pellimar_test::SkinGameTest {
 protected:
  std::string skin() const override { return "BRIX"; }
};

// effectPausedAlpha is read only when effectPicture is set, so rows without an effect carry a 0
// that is never compared. The effect has no column for its normal alpha, because the test expects
// 1 after the resume.
struct BrixRow {
  int stage;
  const char* picture;
  double normalAlpha, pausedAlpha;
  const char* effectPicture;  // a picture that pause dims too, or nullptr
  double effectPausedAlpha;
};

const BrixRow kRows[] = {
    {1, "backgrounds/BRIX/1_768x1024.jpg", 0.3, 0.2, nullptr, 0},
    {2, "backgrounds/BRIX/2_768x1024.jpg", 0.4, 0.25, nullptr, 0},
    {3, "backgrounds/BRIX/3_768x1024.jpg", 0.35, 0.2, nullptr, 0},
    {4, "backgrounds/BRIX/4_768x1024.jpg", 0.3, 0.2, "zombie_dangling_arm_13x61.png", 0.8},
    {5, "backgrounds/BRIX/5_768x1024.jpg", 0.25, 0.175, nullptr, 0},
    {6, "backgrounds/BRIX/6_768x1024.jpg", 0.3, 0.2, "zombies_6_left_161x141.png", 0.7},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BrixRow.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const BrixRow& r, std::ostream* os) { *os << "stage " << r.stage; }

class BrixStagePicture : public BrixTest, public ::testing::WithParamInterface<BrixRow> {};

TEST_P(BrixStagePicture, CoversThePlayAreaAndDimsWhilePaused) {
  const BrixRow& row = GetParam();
  startLevel(1, row.stage);
  // The same object is held through pause and resume, so the alphas below are those of one picture
  // that changes, not of a replacement.
  auto pic = backgroundPicture(row.picture);
  ASSERT_TRUE(pic) << "no " << row.picture;
  platform::Bounds b = pic->contentBounds();
  const double top = levelState().playAreaTop;
  EXPECT_NEAR(b.xMin, screenLeft, 1e-6);
  EXPECT_NEAR(b.xMax, screenRight, 1e-6);
  EXPECT_NEAR(b.yMin, top, 1e-6) << "below the shelf band";
  EXPECT_NEAR(b.yMax, screenBottom, 1e-6);
  EXPECT_DOUBLE_EQ(pic->alpha(), row.normalAlpha);
  auto effect = row.effectPicture ? backgroundPicture(row.effectPicture) : nullptr;
  // This assert keeps a missing effect from passing unnoticed: the later checks are skipped when
  // effect is null.
  if (row.effectPicture) {
    ASSERT_TRUE(effect) << "no " << row.effectPicture;
  }

  pressPause();
  ASSERT_TRUE(levelState().isPaused);
  EXPECT_DOUBLE_EQ(pic->alpha(), row.pausedAlpha);
  if (effect) {
    EXPECT_DOUBLE_EQ(effect->alpha(), row.effectPausedAlpha);
  }
  EXPECT_EQ(levelState().pauseOverlay, nullptr) << "the hook's look, not the scene's overlay";
  // A rectangle counts as a dark layer when its fill alpha is above 0.7 and it is at least _H
  // high. Only direct children of the level's view are looked at, so one nested in a group would
  // not be found.
  bool darkLayer = false;
  for (const auto& c : levelState().view->children())
    if (auto r = std::dynamic_pointer_cast<platform::RectShape>(c))
      darkLayer |= r->fill().a > 0.7 && r->contentBounds().height() >= pellimar::_H;
  EXPECT_FALSE(darkLayer);

  pressPause();
  ASSERT_FALSE(levelState().isPaused);
  EXPECT_DOUBLE_EQ(pic->alpha(), row.normalAlpha);
  if (effect) {
    EXPECT_DOUBLE_EQ(effect->alpha(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(, BrixStagePicture, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<BrixRow>& i) {
                           // The suite name plus this suffix names the test, so two rows for the
                           // same stage would clash.
                           return "stage_" + std::to_string(i.param.stage);
                         });

class BrixLightning : public BrixTest {
 protected:
  void SetUp() override {
    BrixTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before a level is entered.
    if (HasFatalFailure()) return;
    enterLevel(1, 1);
    picture_ = backgroundPicture("backgrounds/BRIX/1_768x1024.jpg");
    ASSERT_TRUE(picture_);
  }
  // Runs until a bolt shows; the clock of that frame, or -1 when none came in time.
  double nextStrike(double maxMs) {
    // A bolt still on screen satisfies this as well, so a caller that wants the next strike waits
    // for boltGone() first.
    return runUntil([&] { return !bolts().empty(); }, maxMs) ? e().now() : -1;
  }
  // Runs until the bolt of the last strike has gone.
  bool boltGone() { return runUntil([&] { return bolts().empty(); }, 1000); }
  double alphaAt(double time) {
    // Time only runs forward: for a moment already past this gives the present alpha, so calls
    // must come in rising order of time.
    runUntil([&] { return e().now() >= time; });
    return picture_->alpha();
  }
  std::shared_ptr<platform::Image> picture_;
};

TEST_F(BrixLightning, StrikesFromTheTopOfThePlayAreaAndFlashesThePicture) {
  // The wait ends one frame short of 6 s, so a strike that comes on time is left for the next call
  // to find.
  EXPECT_EQ(nextStrike(6000 - e().frameMs()), -1) << "nothing before 6 s";
  const double first = nextStrike(1000);
  ASSERT_GE(first, 0);
  EXPECT_NEAR(first - enteredAt_, 6000, e().frameMs());

  auto bolt = bolts().front();
  EXPECT_NEAR(bolt->contentBounds().yMin, levelState().playAreaTop, 2) << "from the top of the play area";
  EXPECT_GT(bolt->contentBounds().yMax, screenBottom - 300 - 2);
  EXPECT_EQ(bolt->parent(), &e().stage());
  // The extra frame lets the clock step past the moment itself, since alpha changes only as frames
  // run.
  EXPECT_DOUBLE_EQ(alphaAt(first + 100 + e().frameMs()), 1) << "the flash";
  EXPECT_DOUBLE_EQ(alphaAt(first + 333 + e().frameMs()), 0.3) << "back to normal";
  ASSERT_TRUE(boltGone()) << "the bolt's group is removed when it ends";
  EXPECT_LE(e().now() - first, 400 + 2 * e().frameMs());

  const double second = nextStrike(10000);
  ASSERT_GE(second, 0);
  EXPECT_GE(second - first, 3000 - e().frameMs());
  // The wait for the second strike starts after the first bolt has gone, so its limit alone would
  // let through a gap longer than 10 s. This check measures from the first strike.
  EXPECT_LE(second - first, 10000 + e().frameMs());
}

TEST_F(BrixLightning, PauseHoldsTheNextStrikeAndStopEndsThem) {
  const double first = nextStrike(7000);
  ASSERT_GE(first, 0);
  ASSERT_TRUE(boltGone());
  pressPause();
  // 15 s is longer than the longest gap between strikes, 10 s, so the silence cannot be mere
  // chance.
  EXPECT_EQ(nextStrike(15000), -1) << "held while paused";
  pressPause();
  const double second = nextStrike(10000);
  ASSERT_GE(second, 0);
  ASSERT_TRUE(boltGone());

  ASSERT_TRUE(levels->level_bg_stop_function);
  levels->level_bg_stop_function();
  EXPECT_EQ(nextStrike(15000), -1) << "no strike after stop";
  // Silence could also come from a timer that still runs without drawing, so the timer itself is
  // checked.
  EXPECT_FALSE(pellimar::timerStash["lightning"].active());
}

// A pause that comes before the flash or during it keeps the paused look from then on:
// the flash neither lights the painting up nor ends on its normal alpha.
class BrixPauseNearAStrike : public BrixLightning, public ::testing::WithParamInterface<double> {};

TEST_P(BrixPauseNearAStrike, KeepsThePausedLookUntilTheResume) {
  const double pauseAfter = GetParam();  // ms after the strike
  const double strike = nextStrike(7000);
  ASSERT_GE(strike, 0);
  // Of the three values only 150 falls inside the flash. There the pause has to pull the picture
  // down from 1, while at 0 and 50 it comes before the flash.
  if (pauseAfter > 100) {
    EXPECT_DOUBLE_EQ(alphaAt(strike + pauseAfter), 1) << "the flash";
  }
  runUntil([&] { return e().now() >= strike + pauseAfter; });
  pressPause();
  // Looking at every frame up to 600 ms covers the whole strike, whose flash is over by about 333
  // ms and whose bolt is gone by about 400 ms, so even one bright frame fails.
  while (e().now() < strike + 600) {
    ASSERT_DOUBLE_EQ(picture_->alpha(), 0.2) << e().now() - strike << " ms after the strike";
    e().frame();
  }
  pressPause();
  // No frame runs between the resume and this check, so the normal alpha has to be back at once.
  EXPECT_DOUBLE_EQ(picture_->alpha(), 0.3);
}

INSTANTIATE_TEST_SUITE_P(, BrixPauseNearAStrike, ::testing::Values(0.0, 50.0, 150.0),
                         [](const ::testing::TestParamInfo<double>& i) {
                           // The cast is needed because std::to_string(50.0) gives "50.000000",
                           // and a test name may not contain a dot.
                           return std::to_string(static_cast<int>(i.param)) + "_ms_after";
                         });

}  // namespace
