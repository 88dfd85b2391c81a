// Every picture and sound the game asks for is among the generated resources: the files
// of the sounds table, the jewel pictures of every stage's entries, and every picture
// that a headless tour of the scenes looks up (the image loader keeps the ones it did
// not find), under each art skin the game knows.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/constants.h"
#include "app/layout.h"
#include "app/play_state.h"
#include "app/sounds.h"
#include "app/utils_images.h"
#include "levels/jewel_pictures.h"
#include "levels/stages.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/geometry.h"
#include "platform/images.h"
#include "platform/scenes.h"
#include "play/jewel.h"
#include "play/level_state.h"
#include "test_support.h"

namespace pellimar {
namespace {

std::string listed(const std::set<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += "\n  " + n;
  return out;
}

const char* const kSkins[] = {"ZORP", "BRIX", "QUELL"};

// A game started under a skin on a headless engine; taps go to pictures found by their
// file names.
class GameResources : public pellimar_test::HeadlessEngineTest {
 protected:
  virtual std::string skin() const = 0;
  void SetUp() override {
    env_.set("PELLIMAR_SKIN", skin().c_str());
    HeadlessEngineTest::SetUp();
    if (HasFatalFailure()) return;
    pellimar_test::startGame(e(), {}, "title_screen");
    runMs(400);
    // The start-up's and the title screen's own are the title test's to report.
    newlyMissing();
  }
  void TearDown() override {
    if (h_ && h_->ok()) e().scenes().exitCurrent();
    HeadlessEngineTest::TearDown();
    SKIN = "ZORP";
  }
  // The pictures looked up and not found since the last call.
  std::set<std::string> newlyMissing() {
    std::set<std::string> found;
    for (const auto& name : e().images().missing())
      if (reported_.insert(name).second) found.insert(name);
    return found;
  }
  void expectNoneMissing(const std::set<std::string>& names) {
    EXPECT_TRUE(names.empty()) << "not among the generated resources:" << listed(names);
  }

  bool runUntil(const std::function<bool()>& done, double maxMs) {
    double end = e().now() + maxMs;
    while (!done()) {
      if (e().now() >= end) return false;
      e().frame();
    }
    return true;
  }
  void enter(const std::string& scene) {
    e().scenes().gotoScene(scene, 250);
    runMs(400);
    ASSERT_EQ(e().scenes().currentName(), scene);
  }
  // Every picture on screen, in drawing order (not those of a scene that has gone).
  std::vector<std::shared_ptr<platform::Image>> pictures() {
    std::vector<std::shared_ptr<platform::Image>> out;
    std::function<void(const platform::ObjectPtr&)> walk = [&](const platform::ObjectPtr& o) {
      if (o->isRemoved() || !o->isVisible()) return;
      if (auto img = std::dynamic_pointer_cast<platform::Image>(o)) out.push_back(img);
      if (o->isGroup())
        for (auto& c : static_cast<platform::Group&>(*o).children()) walk(c);
    };
    walk(e().stage().shared_from_this());
    return out;
  }
  // The last picture drawn (the topmost) whose file name ends with tail.
  std::shared_ptr<platform::Image> picture(const std::string& tail) {
    std::shared_ptr<platform::Image> found;
    for (auto& img : pictures())
      if (pellimar_test::endsWith(img->fileName(), tail)) found = img;
    return found;
  }
  void tapAt(const platform::Bounds& b) {
    double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    touch("began", x, y);
    touch("ended", x, y);
    runMs(400);
  }
  // Taps the middle of a picture, then lets 400 ms pass.
  void tapOn(const std::string& tail) {
    auto img = picture(tail);
    ASSERT_TRUE(img) << "nothing shows " << tail;
    tapAt(img->contentBounds());
  }

  // Enters a level and plays its count-in.
  void startLevel(int stage, int level) {
    _current_stage = stage;
    _current_level = level;
    _repeating_last_level = false;
    enter("game");
    ASSERT_TRUE(runUntil([] { return _level_has_started; }, 6000)) << "no go";
  }
  // Takes the jewel of the first shelf slot and lets it go beside the screen, where it
  // falls to the floor.
  void dropBesideTheScreen() {
    double x = screenRight + 25.5 - 51, y = screenTop + 22;
    touch("began", x, y);
    touch("moved", screenLeft - 150, screenTop + 100);
    touch("ended", screenLeft - 150, screenTop + 100);
  }

  std::set<std::string> reported_;
  pellimar_test::ScopedEnvironment env_;
};

class SkinResources : public GameResources, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string skin() const override { return GetParam(); }
};

class LiveSkinResources : public GameResources {
 protected:
  std::string skin() const override { return "ZORP"; }
};

TEST_F(LiveSkinResources, EverySoundFileOfTheSoundsTable) {
  std::vector<std::string> files = {BACKGROUND_MUSIC_FILE};
  for (const SoundEffect& effect : soundEffects()) files.push_back(effect.file);
  for (const auto& f : files) EXPECT_TRUE(std::filesystem::exists(platform::resourcePath(f))) << f;
}

TEST_P(SkinResources, JewelPicturesOfEveryStageEntry) {
  ASSERT_EQ(SKIN, skin());
  std::set<std::string> absent;
  auto check = [&](const std::string& shape, double w, double h, const std::string& colour, bool fixed) {
    std::string file = jewelPictureName(shape, colour.empty() ? defaultJewelColor(shape, w, h) : colour, fixed);
    if (!e().images().exists(utils::skinImagePath(file))) absent.insert(file);
  };
  for (int s = 0; s <= stagesLength(); ++s) {
    const stage_definition& def = stages[static_cast<size_t>(s)];
    for (const auto& [level, entries] : def.level_static_jewels)
      for (const auto& j : entries) check(j.shape, j.width, j.height, j.color, j.movingList.empty());
    for (const auto& [level, entries] : def.level_icons)
      for (const auto& j : entries) check(j.shape, j.width, j.height, j.color, false);
  }
  expectNoneMissing(absent);
}

TEST_P(SkinResources, TitleScreenAndItsPopups) {
  ASSERT_EQ(e().scenes().currentName(), "title_screen");
  runMs(2500);  // the buttons' delayed wobbles
  tapOn("btn_twitter_128x128.png");
  tapOn("popup_close_button_68x72.png");
  tapOn("btn_online_challenge_188x41_2x.png");
  tapOn("popup_close_button_68x72.png");
  tapOn("btn_music_enabled_45x48_2x.png");
  EXPECT_TRUE(picture("btn_music_disabled_45x48_2x.png"));
  expectNoneMissing(e().images().missing());
}

TEST_P(SkinResources, StageMapAndItsLevelPopups) {
  enter("level_select");
  runMs(1500);
  // The first page: level 1-1 is open, the others locked.
  std::vector<platform::Bounds> buildings;
  for (auto& img : pictures()) {
    platform::Bounds b = img->contentBounds();
    if (img->fileName().find("Building1_") != std::string::npos && b.xMin >= screenLeft && b.xMax <= screenRight)
      buildings.push_back(b);
  }
  ASSERT_GE(buildings.size(), 2u);
  for (const platform::Bounds& b : {buildings.front(), buildings.back()}) {
    tapAt(b);
    tapOn("popup_close_button_68x72.png");
  }
  expectNoneMissing(newlyMissing());
}

// Level 1-1 won as in the end-to-end play: its tutorial pictures, the success countdown,
// the results with their stars and buttons.
TEST_P(SkinResources, FirstLevelWonWithItsTutorialAndResults) {
  startLevel(1, 1);
  for (int i = 0; i < 4; ++i) {
    touch("began", screenRight - 25.5, screenTop + 22);
    touch("moved", _W2, _H2);
    touch("ended", _W2, _H2);
    runMs(2000);
  }
  ASSERT_TRUE(runUntil([] { return _levelEnded; }, 15000));
  ASSERT_TRUE(_succeeded);
  runMs(3000);
  EXPECT_TRUE(picture("btn_camera_45x48_2x.png"));
  expectNoneMissing(newlyMissing());
}

TEST_P(SkinResources, OnlineChallengeLevel) {
  startLevel(0, 1);
  runMs(1000);
  expectNoneMissing(newlyMissing());
}

INSTANTIATE_TEST_SUITE_P(, SkinResources, ::testing::ValuesIn(kSkins),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// Each level of a stage: its background, shelf and jewels, the count-in, pause, a jewel
// lost to the floor, the results and (on a time level) the hint popup.
class StageResources : public GameResources, public ::testing::WithParamInterface<std::tuple<const char*, int>> {
 protected:
  std::string skin() const override { return std::get<0>(GetParam()); }
};

TEST_P(StageResources, EveryLevelPlayedToItsHint) {
  const int stage = std::get<1>(GetParam());
  const stage_definition& def = stages[static_cast<size_t>(stage)];
  for (int level = 1; level <= def.levelCount(); ++level) {
    SCOPED_TRACE("level " + std::to_string(stage) + "-" + std::to_string(level));
    startLevel(stage, level);
    if (HasFatalFailure()) return;
    if (level == 1) {
      tapOn("btn_pause_45x48_2x.png");
      EXPECT_TRUE(picture("paused_141x53_2x.png"));
      tapOn("btn_play_45x48_2x.png");
    }
    dropBesideTheScreen();
    ASSERT_TRUE(runUntil([] { return _levelEnded; }, 10000));
    EXPECT_TRUE(_failed);
    if (def.flag(def.level_survivor, level)) {
      runMs(1500);
    } else {
      ASSERT_TRUE(runUntil([&] { return picture("btn_hint_45x48_2x.png") != nullptr; }, 5000));
      tapOn("btn_hint_45x48_2x.png");
      EXPECT_TRUE(picture("hints/" + std::to_string(stage) + "-" + std::to_string(level) + ".jpg"));
    }
    expectNoneMissing(newlyMissing());
  }
}

INSTANTIATE_TEST_SUITE_P(, StageResources, ::testing::Combine(::testing::ValuesIn(kSkins), ::testing::Range(1, 7)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, int>>& i) {
                           return std::string(std::get<0>(i.param)) + "_stage_" + std::to_string(std::get<1>(i.param));
                         });

}  // namespace
}  // namespace pellimar
