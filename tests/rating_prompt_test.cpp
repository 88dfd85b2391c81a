// The rating prompt: which counted successes bring the alert, and what each of its
// three buttons leaves for the successes after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/remote_setting_values.h"
#include "app/saved_data.h"
#include "app/utils_rating.h"
#include "platform/alerts.h"
#include "platform/files.h"
#include "recording_services.h"
#include "test_support.h"

namespace pellimar {
namespace {

using pellimar_test::recordingServices;
using pellimar_test::restoreConsoleServices;
using pellimar_test::ServiceLog;

class RatingPrompt : public pellimar_test::HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    if (HasFatalFailure()) return;
    env_.set("PELLIMAR_WEB_HOST", nullptr);
    ASSERT_TRUE(pellimar_test::writeSettings("web_host=www.example\n"));
    pellimar_test::startGame(e(), recordingServices(log_));
    platform::pendingAlerts().clear();
  }
  void TearDown() override {
    platform::pendingAlerts().clear();
    _showRateThis = true;
    restoreConsoleServices();
    HeadlessEngineTest::TearDown();
  }
  // Counts successes up to the n-th; the counts at which an alert came, each answered
  // with button press (0: dismissed without a button).
  std::vector<int> succeedUpTo(int n, int press) {
    std::vector<int> prompted;
    while (savedData.num_rating_checks < n) {
      utils::checkforRatingPopup();
      if (platform::pendingAlerts().empty()) continue;
      prompted.push_back(static_cast<int>(savedData.num_rating_checks));
      platform::answerAlert(0, press);
    }
    return prompted;
  }
  pellimar_test::ScopedEnvironment env_;
  ServiceLog log_;
};

TEST_F(RatingPrompt, EveryTenthSuccessAsksWithThreeButtons) {
  savedData.num_rating_checks = 8;
  utils::checkforRatingPopup();  // the 9th
  EXPECT_TRUE(platform::pendingAlerts().empty());
  utils::checkforRatingPopup();  // the 10th
  ASSERT_EQ(platform::pendingAlerts().size(), 1u);
  const platform::Alert& a = platform::pendingAlerts().front();
  EXPECT_EQ(a.title, "If you like Pellimar, please rate it.");
  EXPECT_EQ(a.message, "Thanks for your support!");
  EXPECT_EQ(a.buttons, (std::vector<std::string>{"Rate Now", "No Thanks", "Don't ask again"}));
  // Dropped without an answer, so no flag is set and the 11th stays silent by its count alone.
  platform::pendingAlerts().clear();
  utils::checkforRatingPopup();  // the 11th
  EXPECT_TRUE(platform::pendingAlerts().empty());
  EXPECT_EQ(savedData.num_rating_checks, 11);
}

TEST_F(RatingPrompt, EachAnswerDecidesTheNextPrompts) {
  struct Case {
    const char* name;
    int press;
    std::vector<int> prompted;  // up to the 30th success
    bool rated, stopped;
    size_t pagesOpened;
  } cases[] = {
      {"No Thanks: again ten successes later", 2, {10, 20, 30}, false, false, 0},
      {"Don't ask again", 3, {10}, false, true, 0},
      {"Rate Now opens the rating page", 1, {10}, true, false, 1},
      {"closed without a button", 0, {10, 20, 30}, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    savedData.num_rating_checks = 0;
    savedData.already_rated = savedData.stop_asking_about_rating = false;
    // Puts cleared flags on disk, so what is read back below was saved by the prompt code during
    // this case.
    savedData.save();
    // The list of opened pages grows across the cases, so only the difference counts.
    size_t opened = platform::openedURLs().size();
    EXPECT_EQ(succeedUpTo(30, c.press), c.prompted);
    EXPECT_EQ(savedData.num_rating_checks, 30) << "the count rises on every success";
    auto onDisk = SavedData::fromRecord(*Load("data.txt"), 0);
    EXPECT_EQ(onDisk.num_rating_checks, 30);
    EXPECT_EQ(onDisk.already_rated, c.rated);
    EXPECT_EQ(onDisk.stop_asking_about_rating, c.stopped);
    ASSERT_EQ(platform::openedURLs().size(), opened + c.pagesOpened);
    if (c.pagesOpened) {
      // rfind from position 0 tests for a prefix and leaves the query open.
      EXPECT_EQ(platform::openedURLs().back().rfind("https://www.example/sarnovo_rate_this.jsp?", 0), 0u);
    }
  }
}

TEST_F(RatingPrompt, RemoteSwitchOffCountsButNeverAsks) {
  _showRateThis = false;
  // The count passes 10 and 20 without an alert, so the button given here is not pressed.
  EXPECT_TRUE(succeedUpTo(20, 2).empty());
  EXPECT_EQ(savedData.num_rating_checks, 20);
}

}  // namespace
}  // namespace pellimar
