#pragma once
// The level being played: everything the level-play scene builds at set-up and drops at
// teardown. The scene owns one per level and its part files (bodies, shelf, rules,
// results, pause, collisions, particles) work on it; nothing outside the scene keeps it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/pausable_transitions.h"
#include "levels/stage_definition.h"
#include "online/challenge_stage.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "play/jewel.h"
#include "play/level_play_globals.h"
#include "play/outcome.h"
#include "play/shelf.h"

namespace pellimar {

class GameScene;

enum class ResultButtonKind { Leaderboard, Map, Retry, Next, Picture, Hint };

struct ResultButton {
  ResultButtonKind kind;
  std::shared_ptr<platform::Image> image;
  std::shared_ptr<platform::BitmapText> caption;
};

class LevelState : public std::enable_shared_from_this<LevelState> {
 public:
  LevelState(GameScene& scene, platform::GroupPtr view);

  GameScene& scene;
  platform::GroupPtr view;

  bool sceneExiting = false;
  // A stage-0 play keeps its challenge level until it ends.
  std::unique_ptr<challenge_stage::PlayHold> challengePlay;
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

  // The button row of the results or of the pause layer.
  std::vector<ResultButton> resultButtons;
  bool resultsShowing = false;  // the row belongs to the results (not the pause layer)
  bool lastSuccess = false;

  // Dust, the finger trail and the falling stars of this level.
  platform::Particles particles;
  double lastDustMs = -1;
  int dustInSameMs = 0;

  int collisionListener = 0, frameListener = 0, tiltListener = 0;

  // The level's entries.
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

  // Set-up and teardown.
  void build();
  void teardown();
  void removeAllDisplayObjects();
  void showTutorialStep(int k);
  void onGameFrame();

  // Jewels, bodies and obstacles.
  void createLevelBodies();
  void startNextMovingStep(const JewelPtr& jewel);
  void cancelAllMovingJewelTransitions();
  void buildDropLine();
  void buildTiltWidget();
  void onTilt(const platform::AccelerometerEvent& e);

  // Shelf and dragging.
  double shelfSlotX(int slot) const;
  double shelfIconY() const;
  IconPtr createIcon(const shelf_icon_entry& e);
  void add_icon(const shelf_icon_entry& e, int slot);
  void fillShelf();
  void activateShelfAtGo();
  void shiftShelf();
  int iconsOnShelf() const;
  bool onIconTouch(const IconPtr& icon, platform::TouchEvent& t);

  // Rules and scoring.
  void floorRule();
  void startSuccessCountdown();
  int droppedJewelCount() const;
  // Star limits of a time level, in seconds: three-star limit, two-star limit.
  std::pair<double, double> starLimits() const;
  // The score and stars of a success (before anything is saved or reported).
  Outcome evaluateSuccess() const;
  // Reports the score and, for a challenge, fills in the pending replay.
  void reportOutcome(const Outcome& o);
  // Saves a better best and higher stars, the three-star effect, the rating count and events.
  void finishSuccess(const Outcome& o);

  // Results and hints.
  void showLevelResults();
  void showButtons(double y, bool compact);
  void removeButtons();
  void hideButtons();
  void unhideButtons();
  void showHintPopup(int stage, int level, double touchX, double touchY);

  // Pause.
  void drawPauseButton();
  bool onPauseTouch(platform::TouchEvent& e);

  // Collisions and particles.
  void onCollision(platform::CollisionEvent& e);
  void createLevelParticles();
  void startFingerTrail(const std::string& colour, double x, double y);
  void moveFingerTrail();
  void stopFingerTrail();
  void startFallingStars();

 private:
  void showLevelTexts();
  void startCountIn();
  void countInTick();
  void onGo();
  void successCountdownTick();
  const shelf_icon_entry& randomEntry();
  IconPtr iconAt(int i) const;
  bool landsInsideAnotherJewel(const Jewel& held) const;
  bool nextEnabled() const;
  void actOn(ResultButtonKind kind, platform::TouchEvent& t);
  void addButton(ResultButtonKind kind, const std::string& file, const std::string& caption, double x, double y,
                 double captionScale);
  // Moves the button under the row (and its caption) down out of the row's captions.
  void keepClearOfTheRowsCaptions(ResultButton& below, size_t rowSize);
  void emitCollisionDust(const Jewel& a, const Jewel& b, double speed);
  // A callback that runs only while this level still exists.
  template <class... Args, class F>
  std::function<void(Args...)> whileAlive(F f) {
    return [weak = weak_from_this(), f](Args... args) {
      if (auto self = weak.lock()) f(*self, std::forward<Args>(args)...);
    };
  }
};

}  // namespace pellimar
