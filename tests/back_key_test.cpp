// The device back key: one row of its table per scene and condition, the exit from the
// title screen and the release whose press was never seen.
#include <gtest/gtest.h>

#include "back_key.h"
#include "online/leaderboard_utils.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/scenes.h"
#include "screen_fixture.h"
#include "screens/stage_map.h"

namespace {

using pellimar_test::ScreenTest;

class BackKeyTest : public ScreenTest {
 protected:
  // Sends one phase of the back key through the engine's input dispatch; the result tells whether
  // a handler took the key.
  bool key(const std::string& phase) { return e().input().dispatchKey("back", phase); }
};

TEST_F(BackKeyTest, EachSceneGoesWhereTheTableSays) {
  struct Row {
    const char* scene;
    int stage;
    bool onlineChallenge;
    const char* to;
    const char* levelId;  // nullptr: left alone
  };
  const Row rows[] = {
      {"level_select", 1, false, "title_screen", nullptr},
      {"leaderboard", 1, true, "title_screen", nullptr},
      {"leaderboard", 1, false, "level_select", nullptr},
      {"game", 0, false, "leaderboard", "*"},
      {"game", 2, false, "level_select", nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.scene << ", stage " << r.stage << ", challenge " << r.onlineChallenge);
    pellimar::_current_stage = r.stage;
    pellimar::_current_level = 1;
    enter(r.scene);
    // The stage is set before entering, for the scene's own set-up, and again here, so the key
    // press meets the row's value whatever entering did to it.
    pellimar::_current_stage = r.stage;
    pellimar::leaderboard_utils::online_challenge = r.onlineChallenge;
    // A marker value: rows with nullptr expect to find it untouched, and only the stage 0 game row
    // expects "*" in its place.
    pellimar::leaderboard_utils::level_id = "before";
    EXPECT_TRUE(key("down"));
    EXPECT_TRUE(key("up"));
    EXPECT_EQ(pellimar::leaderboard_utils::level_id, r.levelId ? r.levelId : "before");
    // Gives the scene change time to finish before the current scene is read.
    runMs(400);
    EXPECT_EQ(e().scenes().currentName(), r.to);
    EXPECT_FALSE(e().quitting());
    // Goes to a neutral scene, so the next row does not start in the one this row ended in.
    enter("stand_in");
  }
}

TEST_F(BackKeyTest, TitleScreenQuitsWithTheRecordSaved) {
  enter("title_screen");
  // The score exists only in memory, so finding it in data.txt proves that the exit wrote the
  // record.
  pellimar::savedData.best_scores["Kept On Exit"] = 5;  // not saved yet
  EXPECT_TRUE(key("down"));
  EXPECT_TRUE(key("up"));
  EXPECT_TRUE(e().quitting());
  auto saved = platform::readTextFile(h_->dir().file("data.txt"));
  ASSERT_TRUE(saved);
  EXPECT_NE(saved->find("best_scores:Kept On Exit=5"), std::string::npos);
}

TEST_F(BackKeyTest, OtherKeysAndAReleaseWithoutPressPassThrough) {
  enter("level_select");
  // Cleared by hand, so that the release below has no press before it, whatever ran earlier.
  pellimar::backKeyDown = false;
  EXPECT_FALSE(key("up"));
  EXPECT_FALSE(e().input().dispatchKey("menu", "down"));
  runMs(400);
  EXPECT_EQ(e().scenes().currentName(), "level_select");
}

TEST_F(BackKeyTest, OpenPopupGoesWithTheScene) {
  enter("level_select");
  ASSERT_FALSE(stageMap().stagePages.empty());
  auto squares = all<pellimar::LevelSquare>();
  ASSERT_FALSE(squares.empty());
  std::weak_ptr<pellimar::StageMapState> map = stageMap().shared_from_this();
  // Held weakly: the returned pointer dies with this statement, so from here on only the scene's
  // own references keep the popup alive.
  std::weak_ptr<platform::Group> popup = stageMap().newLevelPopup(*squares.front(), 50, 50);
  ASSERT_TRUE(stageMap().mapPopupShowing);
  // These are owning pointers; kept any longer, they could hold parts of the map alive and spoil
  // the expiry checks below.
  squares.clear();
  key("down");
  key("up");
  runMs(400);
  EXPECT_EQ(e().scenes().currentName(), "title_screen");
  EXPECT_TRUE(map.expired()) << "nothing of the map outlives its exit";
  EXPECT_TRUE(popup.expired());
}

}  // namespace
