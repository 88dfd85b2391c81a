#pragma once
// The state of the level-play scene, shared by its parts (set-up, jewels, shelf, rules,
// results, pause, collisions).
#include <map>
#include <memory>
#include <string>

#include "app/pausable_transitions.h"
#include "levels/stage_definition.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "play/jewel.h"

namespace pellimar {

class Icon;

// Globals the rest of the game reads.
extern stage_definition* levels;
extern JewelPtr _jewel;
extern bool _failed, _succeeded, _levelEnded;
extern double yOffsetForDragging, x_cursor;
extern std::shared_ptr<platform::BitmapText> droplineText1;
extern std::shared_ptr<platform::Image> successTimerDisplay;
extern std::shared_ptr<platform::BitmapText> bestScoreDisplay;

constexpr int READY_SET_GO_STEPS = 3;
constexpr int SUCCESS_COUNTDOWN_SECONDS = 5;
constexpr double ICON_SPACING = 25, ICON_SIZE = 26, ICON_PAD = 10;
constexpr double SHELF_HEIGHT = ICON_SIZE + 2 * ICON_PAD + 12;

// Module state of the scene.
struct LevelPlay {
  platform::Group* view = nullptr;
  bool sceneExiting = false;
  std::string levelTitle, levelLabel;
  double levelStartTime = 0, levelDuration = 0;
  std::shared_ptr<platform::Image> pauseButton;
  bool isPaused = false;
  double pauseStartTime = 0, totalPausedTime = 0;
  bool hintShowing = false;
  std::map<std::string, TransitionHandle> movingJewelTransitions;
  std::shared_ptr<platform::Group> tiltWidget;
  std::shared_ptr<platform::Image> tiltBubble;
  double tiltBubbleCenterX = 0;
  std::map<std::string, double> lastCollisionTime;
  std::map<std::string, int> collisionCount;

  // Layout of this set-up.
  double statusBarOffset = 0, playAreaTop = 0, shelfMiddleY = 0;

  std::shared_ptr<platform::Group> backgroundGroup, staticGroup, iconsGroup, droppedGroup, resultsGroup;
  std::shared_ptr<platform::RectShape> floor;
  std::shared_ptr<platform::Image> countdownImage, tutorialImage;
  std::shared_ptr<platform::DisplayObject> pauseOverlay, pausedImage, dimRect;
  std::shared_ptr<platform::Group> hintPopup;
  int countdownCounter = 0, successCounter = 0;

  // Shelf.
  int slotCount = 0, iconsPlaced = 0;

  int collisionListener = 0, frameListener = 0, tiltListener = 0;

  int level() const;
  int stage() const;
  int numIcons() const;
  bool survivor() const;
  bool chooseAny() const;
  bool randomIcons() const;
  bool disallowWarping() const;
  const double* minDropHeight() const;
  bool tiltEnabled() const;
  const survivor_thresholds* thresholds() const;
};

extern LevelPlay lp;

}  // namespace pellimar
