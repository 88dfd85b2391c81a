#pragma once
// The level-play scene "game" and the operations its parts share.
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/scenes.h"
#include "play/jewel.h"

namespace platform {
class Particles;
}

namespace pellimar {

class GameScene : public platform::Scene {
 public:
  void entered(platform::Group& view) override;
  void exited(platform::Group& view) override;
};

// Set-up and teardown (entered / exited), restart in place and leaving.
void buildLevel();
void teardownLevel();
void restartLevel();
void retryLevel();
void nextLevel();
void backToMap();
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
void fillShelf();
void activateShelfAtGo();
void shiftShelf();
int iconsOnShelf();

// Rules and scoring.
void floorRule();
void startSuccessCountdown();
int droppedJewelCount();

// Results and hints.
void showLevelResults();
void showButtons(double y, bool compact);
void removeButtons();
void hideButtons();
void unhideButtons();
void showHintPopup(int stage, int level, double touchX, double touchY);
void resetResultsState();

// Pause.
void drawPauseButton();
bool onPauseTouch(platform::TouchEvent& e);

// Collisions and particles.
void onCollision(platform::CollisionEvent& e);
void emitCollisionDust(const Jewel& a, const Jewel& b, double speed);
platform::Particles& levelParticles();
void createLevelParticles();
void stepParticles();
void cleanUpParticles();
void freezeParticles();
void wakeParticles();
void startFingerTrail(const std::string& colour, double x, double y);
void moveFingerTrail();
void stopFingerTrail();
void startFallingStars();

}  // namespace pellimar
