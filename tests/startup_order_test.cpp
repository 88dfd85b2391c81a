// Start-up: the fixed order of its steps, what it tells the outside services, the
// replay header it leaves behind and the saved game it loads or creates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/outside_services.h"
#include "app/saved_data.h"
#include "app/startup_trace.h"
#include "play/recorder.h"
#include "recording_services.h"
#include "test_support.h"

namespace pellimar {
namespace {

using pellimar_test::HeadlessEngine;
using pellimar_test::recordingServices;
using pellimar_test::restoreConsoleServices;
using pellimar_test::ServiceLog;

// A headless engine through config and main with recording service fakes.
class StartedGame {
 public:
  // Construction only brings the engine up; start() runs the game separately, so a test can check
  // ok() and put a saved game in place between the two.
  explicit StartedGame(std::vector<std::string> device = {}) : h_(std::move(device)) {}
  ~StartedGame() {
    // The fakes refer to log_; the module handles outlive this object.
    restoreConsoleServices();
  }
  bool ok() const { return h_.ok(); }
  const std::string& error() const { return h_.error(); }
  void start() {
    pellimar_test::startGame(h_.engine(), recordingServices(log_));
  }
  const ServiceLog& log() const { return log_; }
  std::string file(const std::string& name) const { return h_.dir().file(name); }

 private:
  HeadlessEngine h_;
  ServiceLog log_;
};

// Position of a step in the trace, or -1.
long indexOf(const std::vector<std::string>& trace, const std::string& step) {
  auto it = std::find(trace.begin(), trace.end(), step);
  // Only the first occurrence counts. A missing step gives -1, which is below any real position,
  // so callers can test it with a plain comparison.
  return it == trace.end() ? -1 : static_cast<long>(it - trace.begin());
}

TEST(StartupOrder, StepsRunInTheFixedOrder) {
  StartedGame g;
  ASSERT_TRUE(g.ok()) << g.error();
  g.start();
  const auto& trace = startupTrace();

  const std::vector<std::string> expected = {
      "layout",          "load utils",      "load leaderboard_utils", "load fb_utils",
      "load dialog_check", "analytics start", "app constants",        "load stage00",
      "load recorder",   "load stage01",    "load stage02",           "load stage03",
      "load stage04",    "load stage05",    "load stage06",           "register fonts",
      "sounds",          "load data.txt",   "install back key",       "dialog_check request",
      "enter stand_in"};
  // Starting at -1 lets the first step sit at position 0. Steps not listed may stand in between,
  // as just the relative order is compared. A missing step fails both checks but leaves previous
  // alone: with positions 0, missing and 4, the third is compared with 0 and passes.
  long previous = -1;
  for (const std::string& step : expected) {
    long at = indexOf(trace, step);
    EXPECT_GE(at, 0) << step << " missing";
    EXPECT_GT(at, previous) << step << " out of order";
    if (at >= 0) previous = at;
  }
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back(), "enter stand_in");
  // indexOf() sees just the first occurrence, so a second load would pass the loop above
  // unnoticed.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "load recorder"), 1);
}

TEST(StartupOrder, AnalyticsInitThenMainEventAndNothingStartedYet) {
  StartedGame g;
  ASSERT_TRUE(g.ok()) << g.error();
  g.start();
  const auto& calls = g.log().calls;
  ASSERT_GE(calls.size(), 2u);
  // rfind with position 0 can match just at the start, so this is a prefix test and whatever
  // follows the prefix is left open.
  EXPECT_EQ(calls[0].rfind("analytics.init", 0), 0u) << calls[0];
  EXPECT_EQ(calls[1], "analytics main");
  // The game-analytics client waits for the remote settings, ads for the first ad.
  for (const auto& c : calls) {
    EXPECT_EQ(c.rfind("playtomic", 0), std::string::npos) << c;
    EXPECT_EQ(c.rfind("revmob", 0), std::string::npos) << c;
  }
}

TEST(StartupOrder, ReplayHeaderAfterStartUp) {
  struct Row {
    const char* name;
    std::vector<std::string> device;
    // The expected sizes keep the screen's proportions: 640x1136 halves to 320x568, and 768x1024
    // divided by 1024/480, about 2.13, gives 360x480.
    double sw, sh;
    const char* platform;
    std::string model;
  };
  // In the odd model the two bytes of the accented letter count as one character, so it and the
  // tab give two marks, and the last two bytes give two more. The long model is cut from 100
  // characters to 64.
  const Row rows[] = {
      {"two by three", {"platform=Linux", "model=Box"}, 320, 480, "linux", "Box"},
      {"tall phone", {"screen=640x1136", "platform=iPhone OS", "model=iPhone"}, 320, 568, "iphone os", "iPhone"},
      {"tablet", {"screen=768x1024", "platform=Android", "model=GT-P3113"}, 360, 480, "android", "GT-P3113"},
      // Other players read the model: one "?" for each character that is not printable ASCII.
      {"odd model", {"model=Caf\xc3\xa9\tPhone\x01\xff"}, 320, 480, "linux", "Caf??Phone??"},
      {"long model", {"model=" + std::string(100, 'M')}, 320, 480, "linux", std::string(64, 'M')},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A value start-up must replace: without it, 5000 left by an earlier row would satisfy the
    // check at the end.
    _recorder_max_events = 1;
    StartedGame g(r.device);
    ASSERT_TRUE(g.ok()) << g.error();
    g.start();
    const auto& h = recorder::replay;
    EXPECT_EQ(h.value("sw", 0.0), r.sw);
    EXPECT_EQ(h.value("sh", 0.0), r.sh);
    EXPECT_EQ(h.value("platform", ""), r.platform);
    EXPECT_EQ(h.value("model", ""), r.model);
    EXPECT_EQ(h.value("av", 0.0), 135);
    // Reading av with a double default accepts 135.0 as well, so the stored type is checked
    // separately.
    EXPECT_TRUE(h["av"].is_number_integer()) << "135, not 135.0";
    EXPECT_EQ(_recorder_max_events, 5000);
  }
}

TEST(StartupSavedGame, FirstStartWritesDefaults) {
  StartedGame g;
  ASSERT_TRUE(g.ok()) << g.error();
  ASSERT_FALSE(std::filesystem::exists(g.file("data.txt")));
  g.start();
  ASSERT_TRUE(std::filesystem::exists(g.file("data.txt")));
  // Read back from disk, because savedData alone could show the defaults even if nothing had been
  // written.
  auto onDisk = Load("data.txt");
  ASSERT_TRUE(onDisk.has_value());
  const Value* music = onDisk->find("play_music");
  ASSERT_NE(music, nullptr);
  ASSERT_TRUE(music->isBool());
  EXPECT_TRUE(music->boolean());
  EXPECT_TRUE(savedData.play_music);
  EXPECT_TRUE(savedData.best_scores.empty());
}

TEST(StartupSavedGame, SecondStartKeepsBestScores) {
  StartedGame g;
  ASSERT_TRUE(g.ok()) << g.error();
  SavedData before;
  before.best_scores["Test level"] = 42;
  before.best_stars["Test level"] = 3;
  // The opposite of the first-start default, so a start that fell back to defaults would be
  // noticed.
  before.play_music = false;
  before.first_time_use = 1234;
  before.save();
  g.start();
  EXPECT_EQ(savedData.best_scores["Test level"], 42);
  EXPECT_EQ(savedData.best_stars["Test level"], 3);
  EXPECT_FALSE(savedData.play_music);
  EXPECT_EQ(savedData.first_time_use, 1234);
  // Loading does not rewrite the scores away.
  auto onDisk = Load("data.txt");
  ASSERT_TRUE(onDisk.has_value());
  EXPECT_EQ(SavedData::fromRecord(*onDisk, 0).best_scores["Test level"], 42);
}

}  // namespace
}  // namespace pellimar
