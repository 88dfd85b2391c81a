// The device profile: layout values from the screen shape, the frame rate from the
// platform and model, the tablet flags, the locale fallback and the font constants.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/constants.h"
#include "app/device_profile.h"
#include "app/game_identity.h"
#include "app/layout.h"
#include "platform/device.h"

namespace pellimar {
namespace {

// The tests build a device description, pass it to the profile setters and read the resulting
// globals, mostly row by row from tables. setDeviceProfile comes first, because the tablet flags
// and font constants depend on the platform or model it stores. Layout takes another path: a
// screen size is turned into a letterbox corner, and the edges follow from that corner. As the
// globals are shared by the whole test program, the fixture puts desktop values back after each
// test.
platform::DeviceInfo device(const std::string& platformName, const std::string& model = "Model") {
  platform::DeviceInfo d;
  d.platformName = platformName;
  d.model = model;
  d.arch = "x86_64";
  d.country = "DE";
  d.language = "de";
  return d;
}

// Leaves the globals as a plain desktop start would, for whatever test runs next.
class DeviceProfile : public ::testing::Test {
 protected:
  // The profile is reset before the flags and fonts that depend on it. Scale 0.5 is 320 content
  // units on 640 pixels, and corner (0, 0) gives the plain 320 x 480 layout.
  void TearDown() override {
    setDeviceProfile(device("Linux"));
    setTabletFlags(0.5f);
    setLayoutFromCorner(0, 0);
    setAppConstants();
    setFontConstants();
  }
};

TEST_F(DeviceProfile, ScreenSizeToLayoutValues) {
  struct Row {
    const char* screen;
    double left, top, right, bottom, w, h;
  };
  // The 320 x 480 design is fitted whole and the spare room split evenly. 320x640 fits at scale 1
  // with 160 units spare in height, so top is -80 and bottom 560. 768x1024 fits by height at
  // 1024/480, which makes it 360 units wide: 20 more on each side, from -20 to 340.
  const Row rows[] = {
      {"640x960", 0, 0, 320, 480, 320, 480},
      {"320x480", 0, 0, 320, 480, 320, 480},
      {"320x640", 0, -80, 320, 560, 320, 640},  // twice as high as wide
      {"640x1136", 0, -44, 320, 524, 320, 568},
      {"768x1024", -20, 0, 340, 480, 360, 480},  // 3:4 tablet
      {"1536x2048", -20, 0, 340, 480, 360, 480},
      {"1080x1920", 0, -400.0 / 9, 320, 480 + 400.0 / 9, 320, 480 + 800.0 / 9},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.screen);
    platform::DeviceInfo d = device("Linux");
    ASSERT_EQ(platform::applyDeviceOverride(d, std::string("screen=") + r.screen), "");
    platform::Letterbox lb = platform::letterbox(d.screenW, d.screenH, gameIdentity().designSize);
    // Only the left and top edges are passed in; the right and bottom ones are mirrored from them,
    // as in 480 + 80 = 560.
    setLayoutFromCorner(lb.left, lb.top);
    EXPECT_NEAR(screenLeft, r.left, 1e-9);
    EXPECT_NEAR(screenTop, r.top, 1e-9);
    EXPECT_NEAR(screenRight, r.right, 1e-9);
    EXPECT_NEAR(screenBottom, r.bottom, 1e-9);
    EXPECT_NEAR(screenWidth, r.w, 1e-9);
    EXPECT_NEAR(screenHeight, r.h, 1e-9);
    EXPECT_DOUBLE_EQ(_W, screenWidth);
    EXPECT_DOUBLE_EQ(_H, screenHeight);
    // The middle is the same for each row, since equal margins do not move it: (-20 + 340) / 2 is
    // still 160.
    EXPECT_DOUBLE_EQ(_W2, 160);
    EXPECT_DOUBLE_EQ(_H2, 240);
    EXPECT_DOUBLE_EQ(centerX, 160);
    EXPECT_DOUBLE_EQ(centerY, 240);
  }
}

// A refusal is a non-empty message, and it must leave the size untouched: 640 x 960 is what a
// DeviceInfo holds before any override. The rows cover a missing height, a zero width, a wrong
// separator and letters for digits.
TEST_F(DeviceProfile, BadScreenOverrideIsRefused) {
  for (const char* bad : {"screen=640", "screen=0x960", "screen=640*960", "screen=axb"}) {
    SCOPED_TRACE(bad);
    platform::DeviceInfo d = device("Linux");
    EXPECT_NE(platform::applyDeviceOverride(d, bad), "");
    EXPECT_EQ(d.screenW, 640);
    EXPECT_EQ(d.screenH, 960);
  }
}

TEST_F(DeviceProfile, PlatformAndModelToFrameRate) {
  struct Row {
    const char* platformName;
    const char* model;
    int fps;
  };
  const Row rows[] = {
      {"iPhone OS", "iPhone", 60},
      {"Win", "PC", 60},
      {"Mac OS X", "MacBookPro", 60},
      {"Linux", "DROID RAZR", 30},  // the model list is for Android only
      {"Android", "DROID RAZR", 60},
      {"Android", "Galaxy Nexus", 60},
      {"Android", "Nexus S", 60},
      {"Android", "SAMSUNG-SGH-I747", 60},  // a substring is enough
      {"Android", "Kindle Fire", 60},
      {"Android", "BNTV250A", 60},
      {"Android", "ASUS Nexus 7 (2013)", 60},
      {"Android", "HTC One X", 60},
      {"Android", "HTC\nOne\tX", 60},
      {"Android", "DROID\tRAZR", 60},  // a blank matches any one whitespace
      {"Android", "DROIDRAZR", 30},
      {"Android", "DROID  RAZR", 30},
      {"Android", "droid razr", 30},  // case-sensitive
      {"Android", "Nexus 5", 30},
      {"Android", "", 30},
  };
  for (const Row& r : rows) {
    // PrintToString writes tabs and line breaks as escapes, so rows that differ only in whitespace
    // can be told apart in a failure message.
    SCOPED_TRACE(std::string(r.platformName) + " / " + testing::PrintToString(std::string(r.model)));
    setDeviceProfile(device(r.platformName, r.model));
    EXPECT_EQ(_FPS, r.fps);
    // platform_ was set by the call above, so the direct lookup has to agree with the stored rate.
    EXPECT_EQ(frameRateFor(platform_, r.model), r.fps);
  }
}

TEST_F(DeviceProfile, PlatformFlags) {
  struct Row {
    const char* platformName;
    const char* name;
    bool android, ios, win, mac;
  };
  // The stored name is the reported one in lower case, and a flag needs the full name: "Windows"
  // sets no flag although "Win" does.
  const Row rows[] = {
      {"Android", "android", true, false, false, false},
      {"iPhone OS", "iphone os", false, true, false, false},
      {"Win", "win", false, false, true, false},
      {"Mac OS X", "mac os x", false, false, false, true},
      {"Linux", "linux", false, false, false, false},
      {"Windows", "windows", false, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.platformName);
    setDeviceProfile(device(r.platformName));
    EXPECT_EQ(platform_.name, r.name);
    EXPECT_EQ(platform_.android, r.android);
    EXPECT_EQ(platform_.ios, r.ios);
    EXPECT_EQ(platform_.win, r.win);
    EXPECT_EQ(platform_.mac, r.mac);
  }
  setDeviceProfile(device("Linux"));
  EXPECT_EQ(_FPS, 30);
}

TEST_F(DeviceProfile, TabletFlagsFromScaleAndModel) {
  // Divided as double and then narrowed to float, because the flag depends on the exact float
  // value.
  const float galaxy800 = static_cast<float>(320.0 / 800.0);
  const float galaxy752 = static_cast<float>(320.0 / 752.0);
  struct Row {
    const char* name;
    const char* platformName;
    const char* model;
    float scale;
    bool galaxyTab, tablet;
  };
  // The two Galaxy scales are single values, not the ends of a range: the next float above 0.4
  // already fails, though it lies between them. Model names for the tablet flag must match in
  // full, so a trailing space is enough to miss, while the frame rate accepts a substring.
  const Row rows[] = {
      {"800 wide Android", "Android", "Tab", galaxy800, true, true},
      {"752 wide Android", "Android", "Tab", galaxy752, true, true},
      {"just above 320/800", "Android", "Tab", std::nextafter(galaxy800, 1.0f), false, false},
      {"just below 320/752", "Android", "Tab", std::nextafter(galaxy752, 0.0f), false, false},
      {"phone scale", "Android", "Phone", 0.5f, false, false},
      {"800 wide but iOS", "iPhone OS", "Tab", galaxy800, false, false},
      {"iPad model on iOS", "iPhone OS", "iPad", 0.5f, false, true},
      {"iPad2 is no iPad", "iPhone OS", "iPad2", 0.5f, false, false},
      {"listed tablet model", "Android", "GT-P7510", 0.5f, false, true},
      {"listed tablet model", "Android", "Kindle Fire", 0.5f, false, true},
      {"listed model is exact", "Android", "GT-P7510 ", 0.5f, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " " + r.model);
    // setTabletFlags is given only the scale; platform and model come from the profile, which must
    // be set first.
    setDeviceProfile(device(r.platformName, r.model));
    setTabletFlags(r.scale);
    EXPECT_EQ(_isGalaxyTab, r.galaxyTab);
    EXPECT_EQ(_isTablet, r.tablet);
  }
}

TEST_F(DeviceProfile, GalaxyTabFromTheEnginesContentScale) {
  struct Row {
    const char* screen;
    bool galaxyTab;
  };
  // 800x1280 is fitted by width, giving 320/800, and 752x1280 gives 320/752. 768x1024 is fitted by
  // height, so its scale is 480/1024 = 0.46875 and matches neither.
  const Row rows[] = {{"800x1280", true}, {"752x1280", true}, {"768x1024", false}, {"640x960", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.screen);
    platform::DeviceInfo d = device("Android", "Tab");
    ASSERT_EQ(platform::applyDeviceOverride(d, std::string("screen=") + r.screen), "");
    setDeviceProfile(d);
    setTabletFlags(platform::contentScaleX(d, gameIdentity().designSize));
    EXPECT_EQ(_isGalaxyTab, r.galaxyTab);
  }
}

// At the phone scale of 0.5 the model name alone must give both the tablet flag and the 60 frames.
TEST_F(DeviceProfile, GtP3113IsATabletAt60) {
  setDeviceProfile(device("Android", "GT-P3113"));
  setTabletFlags(0.5f);
  EXPECT_TRUE(_isTablet);
  EXPECT_FALSE(_isGalaxyTab);
  EXPECT_EQ(_FPS, 60);
}

TEST_F(DeviceProfile, LocaleAndTextsAsReported) {
  platform::DeviceInfo d = device("Android", "Phone");
  d.arch = "armv7l";
  setDeviceProfile(d);
  EXPECT_EQ(_MODEL, "Phone");
  EXPECT_EQ(_ARCH, "armv7l");
  EXPECT_EQ(_COUNTRY, "DE");
  EXPECT_EQ(_LANGUAGE, "de");
  // The same device is set again with only these two texts emptied, so "none" must replace the
  // stored "DE" and "de", not merely fill a blank at start.
  d.country.clear();
  d.language.clear();
  setDeviceProfile(d);
  EXPECT_EQ(_COUNTRY, "none");
  EXPECT_EQ(_LANGUAGE, "none");
}

TEST_F(DeviceProfile, FontConstantsByPlatform) {
  struct Row {
    const char* platformName;
    const char* font;
    double offset;
  };
  const Row rows[] = {
      {"Mac OS X", "Brady Bunch Remastered", -3},
      {"Win", "Brady Bunch Remastered", 0},
      {"iPhone OS", "Brady Bunch Remastered", 0},
      {"Linux", "Brady Bunch Remastered", 0},
      {"Android", "font_Brady_Bunch_Remastered", 0},
  };
  setAppConstants();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.platformName);
    setDeviceProfile(device(r.platformName));
    // Run again for each row, because the font name and offset follow the platform just set; only
    // Mac OS X shifts the text, by -3.
    setFontConstants();
    EXPECT_EQ(FONT, r.font);
    EXPECT_EQ(_font_offset, r.offset);
  }
}

}  // namespace
}  // namespace pellimar
