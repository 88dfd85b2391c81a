// The advertisement chance: no percentage draws nothing, the e-reader editions and the
// gap refuse, the first advertisement of a run shows 1000 ms after its draw and no
// second one slips in while it waits, and the type picks pop-up or full screen.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/device_profile.h"
#include "app/remote_setting_values.h"
#include "app/utils_ad_chance.h"
#include "platform/files.h"
#include "recording_services.h"
#include "test_support.h"

namespace pellimar {
namespace {

using pellimar_test::recordingServices;
using pellimar_test::restoreConsoleServices;
using pellimar_test::ServiceLog;

class AdChance : public pellimar_test::HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pellimar_test::writeSettings("revmob_android_id=android-id\nrevmob_ios_id=ios-id\n"));
    pellimar_test::startGame(e(), recordingServices(log_));
    revmob_min_time = 0;
    revmob_ad_type = 0;
    log_.calls.clear();
  }
  void TearDown() override {
    _KINDLE = _NOOK = false;
    restoreConsoleServices();
    HeadlessEngineTest::TearDown();
  }
  std::vector<std::string> adCalls() const {
    std::vector<std::string> out;
    for (const auto& c : log_.calls)
      if (c.rfind("revmob", 0) == 0) out.push_back(c);
    return out;
  }
  // Whether a call drew from the game's generator.
  bool draws(std::optional<double> percentage) {
    std::mt19937 before = e().random();
    utils::revmob_show_chance(percentage);
    return e().random() != before;
  }
  ServiceLog log_;
};

TEST_F(AdChance, NoPercentageOrAnEReaderDrawsNothingAndZeroNeverShows) {
  EXPECT_FALSE(draws(std::nullopt));
  for (bool* edition : {&_KINDLE, &_NOOK}) {
    *edition = true;
    EXPECT_FALSE(draws(100));
    *edition = false;
  }
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(draws(0));
  runMs(1500);
  EXPECT_TRUE(adCalls().empty());
}

TEST_F(AdChance, FirstShowsASecondAfterItsDrawAndNothingSlipsInMeanwhile) {
  utils::revmob_show_chance(100);
  EXPECT_EQ(adCalls(), std::vector<std::string>{"revmob.start android-id ios-id"}) << "the session starts at the draw";
  runMs(500);
  // Still within the first's second: lastAdTime cannot keep the gap yet.
  EXPECT_FALSE(draws(100));
  runMs(450);
  EXPECT_EQ(adCalls().size(), 1u) << "not before 1000 ms";
  runMs(100);
  EXPECT_EQ(adCalls(), (std::vector<std::string>{"revmob.start android-id ios-id", "revmob.popup"}));
  EXPECT_EQ(log_.calls.back(), "analytics RevMob.showPopup");
}

TEST_F(AdChance, GapIsCountedFromTheLastShowInWholeSeconds) {
  revmob_min_time = 60;
  utils::revmob_show_chance(100);
  runMs(1100);  // shown at 1 s
  ASSERT_EQ(adCalls().size(), 2u);
  runMs(60000);  // 61 s: 60 seconds after the show
  utils::revmob_show_chance(100);
  EXPECT_EQ(adCalls().size(), 2u) << "60 seconds are not more than 60";
  runMs(1000);
  utils::revmob_show_chance(100);
  EXPECT_EQ(adCalls().size(), 3u) << "61 seconds are; later shows come at once";

  revmob_min_time = 0;
  utils::revmob_show_chance(100);
  EXPECT_EQ(adCalls().size(), 3u) << "with no gap, still not twice within one second";
}

TEST_F(AdChance, TypeChoosesPopupOrFullScreen) {
  struct Row {
    double type;
    const char* call;
  } rows[] = {{0, "revmob.popup"}, {1, "revmob.fullscreen"}, {2, "revmob.fullscreen"}};
  utils::revmob_show_chance(100);
  runMs(1100);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    revmob_ad_type = r.type;
    runMs(1000);
    utils::revmob_show_chance(100);
    EXPECT_EQ(adCalls().back(), r.call);
  }
}

}  // namespace
}  // namespace pellimar
