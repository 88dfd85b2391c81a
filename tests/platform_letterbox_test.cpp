// How a 320 x 480 content area fits device screens, which image variant a scale
// picks, and the command-line device overrides that are refused.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/engine.h"

namespace {

using platform::ContentSize;
using platform::DeviceInfo;
using platform::Letterbox;

// Plain numbers and option texts go into the platform's device functions and the results are
// compared; one test also starts an engine, to see it refuse. A parameterised suite runs the same
// letterbox check over a table of portrait screens, and the other tests cover a landscape design
// size, image suffixes, the content scale and device overrides. Each test builds its own inputs,
// so they share only this content size and can run in any order.
constexpr ContentSize kPortrait{320, 480};

struct ScreenCase {
  int w, h;
  Letterbox expected;  // scale, left, top, width, height
};

// googletest finds this by argument-dependent lookup and names a failing case by its screen;
// without it the parameter would be printed as raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.w << "x" << c.h; }

class PlatformLetterbox : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(PlatformLetterbox, VisibleAreaAndScale) {
  const ScreenCase& c = GetParam();
  Letterbox l = platform::letterbox(c.w, c.h, kPortrait);
  constexpr double eps = 1e-9;
  EXPECT_NEAR(l.scale, c.expected.scale, eps);
  EXPECT_NEAR(l.left, c.expected.left, eps);
  EXPECT_NEAR(l.top, c.expected.top, eps);
  EXPECT_NEAR(l.width, c.expected.width, eps);
  EXPECT_NEAR(l.height, c.expected.height, eps);
  // The visible area is centred on the content area.
  EXPECT_NEAR(l.left + l.width / 2, 160, eps);
  EXPECT_NEAR(l.top + l.height / 2, 240, eps);
}

// The scale is the smaller of the two side ratios. For 768 x 1024 these are 768 / 320 = 2.4 and
// 1024 / 480 = 2.133, so the height fits exactly and 768 / 2.133 = 360 units show across, 20
// beyond each side. 640 x 1136 has scale 2 and shows 568 units of height, hence the top at -44.
INSTANTIATE_TEST_SUITE_P(PlatformScreens, PlatformLetterbox,
                         ::testing::Values(ScreenCase{320, 480, {1, 0, 0, 320, 480}},
                                           ScreenCase{640, 960, {2, 0, 0, 320, 480}},
                                           ScreenCase{640, 1136, {2, 0, -44, 320, 568}},
                                           ScreenCase{768, 1024, {1024.0 / 480, -20, 0, 360, 480}},
                                           ScreenCase{1080, 1920, {3.375, 0, -400.0 / 9, 320, 480 + 800.0 / 9}}));

// The ratios are 1200 / 480 = 2.5 and 640 / 320 = 2, so the scale is 2, 1200 / 2 = 600 units show
// across, and left is (480 - 600) / 2 = -60.
TEST(PlatformDevice, LetterboxFollowsTheProgramsDesignSize) {
  Letterbox l = platform::letterbox(1200, 640, ContentSize{480, 320});
  EXPECT_DOUBLE_EQ(l.scale, 2);
  EXPECT_DOUBLE_EQ(l.left, -60);
  EXPECT_DOUBLE_EQ(l.top, 0);
  EXPECT_DOUBLE_EQ(l.width, 600);
  EXPECT_DOUBLE_EQ(l.height, 320);
}

// Nothing but headless is set in the options. The failure has to show both in the return value and
// as a text for the user.
TEST(PlatformDevice, EngineRefusesToStartWithoutADesignSize) {
  platform::Options o;
  o.headless = true;
  platform::Engine e(o);
  std::string error;
  EXPECT_FALSE(e.init(error));
  EXPECT_FALSE(error.empty());
}

TEST(PlatformDevice, ImageSuffixByScale) {
  using Tries = std::vector<std::string>;
  // A scale between two steps takes the lower one: 3.375 stays at "@2x", and 6 has nothing above
  // "@4x" to move to.
  struct {
    double scale;
    const char* suffix;
    Tries tries;  // the loader's order: the chosen suffix, then the smaller ones
  } cases[] = {{1, "", {""}},
               {1.5, "", {""}},
               {2, "@2x", {"@2x", ""}},
               {3.375, "@2x", {"@2x", ""}},
               {4, "@4x", {"@4x", "@2x", ""}},
               {6, "@4x", {"@4x", "@2x", ""}}};
  for (const auto& c : cases) {
    EXPECT_STREQ(platform::imageSuffix(c.scale), c.suffix) << "scale " << c.scale;
    EXPECT_EQ(platform::imageSuffixesToTry(c.scale), c.tries) << "scale " << c.scale;
  }
}

TEST(PlatformDevice, ContentScaleIsSinglePrecision) {
  DeviceInfo d;
  d.screenW = 800;
  d.screenH = 1280;
  // 320 / 800 = 0.4 has no exact binary form, so its float and double values differ. The exact
  // comparison with 0.4f therefore fails if the ratio comes back in double precision.
  EXPECT_EQ(platform::contentScaleX(d, kPortrait), 0.4f);
}

// An empty return text means that the override was accepted. They build up on one DeviceInfo.
TEST(PlatformDevice, OverridesApply) {
  DeviceInfo d;
  EXPECT_EQ(platform::applyDeviceOverride(d, "screen=640x1136"), "");
  EXPECT_EQ(d.screenW, 640);
  EXPECT_EQ(d.screenH, 1136);
  EXPECT_EQ(platform::applyDeviceOverride(d, "scale=4"), "");
  EXPECT_EQ(d.scale, 4);
  EXPECT_EQ(platform::applyDeviceOverride(d, "model=Tablet"), "");
  EXPECT_EQ(d.model, "Tablet");
  EXPECT_EQ(platform::applyDeviceOverride(d, "simulator=true"), "");
  EXPECT_TRUE(d.simulator);
  // This has to follow "simulator=true": the field starts out false, so on a fresh DeviceInfo the
  // check would prove nothing.
  EXPECT_EQ(platform::applyDeviceOverride(d, "simulator=false"), "");
  EXPECT_FALSE(d.simulator);
}

TEST(PlatformDevice, BadOverridesAreRefusedAndChangeNothing) {
  // 1e400 lies beyond the range of a double and 99999999999 beyond a 32-bit int. "2junk" and
  // "640x960junk" would get past a parser that stops at the first character it cannot use.
  for (const char* bad : {"screen=12", "screen=0x480", "screen=640by960", "screen=640x960junk", "screen=+640x960",
                          "screen=99999999999x960", "screen=640x9000", "scale=-1", "scale=0", "scale=two", "scale=nan",
                          "scale=inf", "scale=1e400", "scale=2junk", "scale=100", "foo=1", "screen", "simulator=yes",
                          "simulator=1", "simulator=TRUE", "simulator="}) {
    // A fresh DeviceInfo for each text keeps one case from affecting the next. The 640 x 960 and
    // scale 0 expected below are its starting values.
    DeviceInfo d;
    d.model = "Before";
    std::string err = platform::applyDeviceOverride(d, bad);
    EXPECT_FALSE(err.empty()) << bad;
    EXPECT_EQ(d.screenW, 640) << bad;
    EXPECT_EQ(d.screenH, 960) << bad;
    EXPECT_EQ(d.scale, 0) << bad;
    EXPECT_EQ(d.model, "Before") << bad;
    EXPECT_FALSE(d.simulator) << bad;
  }
}

}  // namespace
