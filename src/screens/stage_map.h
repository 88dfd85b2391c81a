#pragma once
// The stage map "level_select": seven swipeable pages (stages 1 to 6 and a closing
// page), one building per level, the level popup, home and the music switch.
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/scenes.h"

namespace pellimar {

class StageMapScene : public platform::Scene {
 public:
  void entered(platform::Group& view) override;
  void exited(platform::Group& view) override;
};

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
  bool chanceForClick = false;
  double touchStartX = 0;
};

extern std::vector<std::shared_ptr<StagePage>> stagePages;
extern double settledOffset, scrollOffset;
extern bool mapPopupShowing;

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

// The paging listener on the global touch events.
bool onTouch(platform::TouchEvent& e);
void removeMapPagingListener();
void scrollToPlayableStage();

std::shared_ptr<LevelSquare> newLevelSquare(platform::Group& parent, int stage, int level, bool unlocked, double best,
                                            int stars);
std::shared_ptr<platform::Group> newLevelPopup(const LevelSquare& square, double touchX, double touchY);
std::shared_ptr<platform::Group> newLeaderboardLoginPopup(double touchX, double touchY);

}  // namespace pellimar
