#pragma once
// The stage map "level_select": seven swipeable pages (stages 1 to 6 and a closing
// page), one building per level, the level popup, home and the music switch.
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/scenes.h"

namespace pellimar {

class StagePage : public platform::Group {
 public:
  double origX = 0;
};

class LevelSquare : public platform::Group {
 public:
  int s = 0, level = 0;
  bool unlocked = false;
  double levelPreviousBest = -1;
  int levelStarsCompleted = 1;
  std::shared_ptr<platform::Image> inside;
  std::shared_ptr<platform::BitmapText> label;
  std::shared_ptr<platform::Image> labelStrip;
  bool chanceForClick = false;
  double touchStartX = 0;
};

// The progression rule for level j of stage k.
struct LevelProgress {
  bool unlocked = false;
  double best = -1;
  int stars = 1;
};
LevelProgress levelProgress(int stage, int level);
std::string levelTitle(int stage, int level);
// The popup's best line.
std::string bestLineText(double best, bool survivor);
// The building picture of a level: left to right only for a direction of 0.
std::string buildingFile(int stage, int level);

// One visit of the map: built on entry, dropped on exit.
class StageMapState : public std::enable_shared_from_this<StageMapState> {
 public:
  explicit StageMapState(platform::GroupPtr view);
  void build();
  void teardown();

  std::vector<std::shared_ptr<StagePage>> stagePages;
  double settledOffset = 0, scrollOffset = 0;
  bool mapPopupShowing = false;

  // The paging listener on the global touch events.
  bool onTouch(platform::TouchEvent& e);
  void scrollToPlayableStage();
  std::shared_ptr<LevelSquare> newLevelSquare(platform::Group& parent, int stage, int level, bool unlocked,
                                              double best, int stars);
  std::shared_ptr<platform::Group> newLevelPopup(const LevelSquare& square, double touchX, double touchY);
  std::shared_ptr<platform::Group> newLeaderboardLoginPopup(double touchX, double touchY);

 private:
  std::shared_ptr<StagePage> buildStagePage(int k);
  void drawHomeButton();
  void movePagesTo(double offset, double ms, const std::string& stashPrefix);
  void returnToSettled();
  void settleAfterDrag();
  bool onSquareTouch(const std::shared_ptr<LevelSquare>& square, platform::TouchEvent& e);

  platform::GroupPtr view_;
  int pagingListener_ = 0;
  bool dragging_ = false;  // a touch-down reached the paging listener
  double lastX_ = 0;
};

class StageMapScene : public platform::Scene {
 public:
  void entered(platform::Group& view) override;
  void exited(platform::Group& view) override;
  // The map on show; null while the scene is not entered.
  StageMapState* map() const { return map_.get(); }

 private:
  std::shared_ptr<StageMapState> map_;
};

}  // namespace pellimar
