// Pause: holds the physics, the particles, the moving obstacles and the count-in.
#include "app/constants.h"
#include "app/layout.h"
#include "app/outside_services.h"
#include "app/play_state.h"
#include "app/sounds.h"
#include "app/stash.h"
#include "app/utils_images.h"
#include "platform/engine.h"
#include "play/level_scene.h"
#include "play/level_state.h"

namespace pellimar {

using namespace platform;

void drawPauseButton() {
  if (lp.pauseButton) lp.pauseButton->removeSelf();
  lp.pauseButton = utils::newImageRect(*lp.view, lp.isPaused ? "btn_play_45x48_2x.png" : "btn_pause_45x48_2x.png", 45, 48);
  if (!lp.pauseButton) return;
  lp.pauseButton->setPosition(screenLeft + 30.5, lp.playAreaTop + 36);
  lp.pauseButton->setAlpha(lp.isPaused ? 1 : 0.33);
  lp.pauseButton->touch = onPauseTouch;
}

namespace {
bool startedObstacle(const JewelPtr& j) { return j->hasMovingList && j->currentTransition > 0; }

template <class F>
void forJewels(const std::shared_ptr<Group>& g, F f) {
  if (!g) return;
  for (auto& c : g->children())
    if (auto j = std::dynamic_pointer_cast<Jewel>(c)) f(j);
}
}  // namespace

bool onPauseTouch(TouchEvent& t) {
  if (t.phase != "began") return true;
  // Once the level has ended the results are coming: no pause layer may go under them.
  if (_failed || _succeeded || _levelEnded) return true;
  Engine& e = Engine::get();
  playSound(mouse_click, 1, true);
  lp.isPaused = !lp.isPaused;
  drawPauseButton();
  if (lp.isPaused) {
    e.physics().pause();
    if (_USE_PARTICLES) freezeParticles();
    lp.pauseStartTime = e.now();
    forJewels(lp.staticGroup, [](const JewelPtr& j) {
      j->setAlpha(0.15);
      if (startedObstacle(j)) pauseTransitions(j);
    });
    forJewels(lp.droppedGroup, [](const JewelPtr& j) { j->setAlpha(0.15); });
    if (!_level_has_started) {
      if (auto it = timerStash.find("start_timer"); it != timerStash.end()) it->second.pause();
      if (lp.countdownImage) lp.countdownImage->setAlpha(0.25);
    }
    if (levels->level_bg_pause_function) {
      levels->level_bg_pause_function();
    } else {
      auto overlay = make<RectShape>(_W, _H);
      overlay->setFill({0, 0, 0, 200.0 / 255});
      overlay->setPosition(screenLeft + _W / 2, screenTop + _H / 2);
      lp.view->insert(overlay);
      lp.pauseOverlay = overlay;
      if (lp.pauseButton) lp.view->toFront(lp.pauseButton.get());
    }
    lp.pausedImage = utils::newImageRect(*lp.view, "paused_141x53_2x.png", 141, 53);
    if (lp.pausedImage) lp.pausedImage->setPosition(_W2, screenTop + 140);
    showButtons(screenTop + 200, true);
    logLevelCounter("Paused", lp.levelLabel);
  } else {
    forJewels(lp.staticGroup, [](const JewelPtr& j) {
      j->setAlpha(1);
      if (startedObstacle(j)) resumeTransitions(j);
    });
    forJewels(lp.droppedGroup, [](const JewelPtr& j) { j->setAlpha(1); });
    if (!_level_has_started) {
      if (auto it = timerStash.find("start_timer"); it != timerStash.end()) it->second.resume();
      if (lp.countdownImage) lp.countdownImage->setAlpha(1);
    }
    if (levels->level_bg_unpause_function) {
      levels->level_bg_unpause_function();
    } else if (lp.pauseOverlay) {
      lp.pauseOverlay->removeSelf();
      lp.pauseOverlay = nullptr;
    }
    removeButtons();
    if (lp.pausedImage) lp.pausedImage->removeSelf();
    lp.pausedImage = nullptr;
    if (_level_has_started) lp.totalPausedTime += e.now() - lp.pauseStartTime;
    if (_USE_PARTICLES) wakeParticles();
    e.physics().start();
    logLevelCounter("Unpaused", lp.levelLabel);
  }
  return true;
}

}  // namespace pellimar
