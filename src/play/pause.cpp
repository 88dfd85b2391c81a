// Pause: holds the physics, the particles, the moving obstacles and the count-in.
#include "app/constants.h"
#include "app/layout.h"
#include "app/outside_services.h"
#include "app/play_state.h"
#include "app/sounds.h"
#include "app/stash.h"
#include "app/utils_images.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "play/level_state.h"

namespace pellimar {

using namespace platform;

// Turns a touch on the pause button into a switch between play and pause. One handler works both
// ways: each thing it stops, dims or adds on the way in has its counterpart on the way out, so a
// change to one branch needs its match in the other. The button is rebuilt at each switch from
// isPaused, which therefore has to be flipped first. Jewels are reached through the static and
// dropped groups, and time spent paused is summed for the level once play has started.
void LevelState::drawPauseButton() {
  if (pauseButton) pauseButton->removeSelf();
  pauseButton = utils::newImageRect(*view, isPaused ? "btn_play_45x48_2x.png" : "btn_pause_45x48_2x.png", 45, 48);
  if (!pauseButton) return;
  pauseButton->setPosition(screenLeft + 30.5, playAreaTop + 36);
  pauseButton->setAlpha(isPaused ? 1 : 0.33);
  // The level owns the button and the button owns this closure, so a strong pointer here would
  // form a cycle.
  pauseButton->touch = [weak = weak_from_this()](TouchEvent& t) {
    auto level = weak.lock();
    return level ? level->onPauseTouch(t) : false;
  };
}

namespace {
// Pausing and resuming pick obstacles by this same test, so one whose first step has not begun is
// left alone both times.
bool startedObstacle(const JewelPtr& j) { return j->hasMovingList && j->currentTransition > 0; }

template <class F>
void forJewels(const std::shared_ptr<Group>& g, F f) {
  if (!g) return;
  for (auto& c : g->children())
    if (auto j = std::dynamic_pointer_cast<Jewel>(c)) f(j);
}
}  // namespace

bool LevelState::onPauseTouch(TouchEvent& t) {
  // Only the first phase of a touch switches, so a tap toggles once; the other phases are just
  // consumed.
  if (t.phase != "began") return true;
  // Once the level has ended the results are coming: no pause layer may go under them.
  if (_failed || _succeeded || _levelEnded) return true;
  Engine& e = Engine::get();
  playSound(mouse_click, 1, true);
  isPaused = !isPaused;
  drawPauseButton();
  if (isPaused) {
    e.physics().pause();
    if (_USE_PARTICLES) particles.freeze();
    pauseStartTime = e.now();
    forJewels(staticGroup, [](const JewelPtr& j) {
      j->setAlpha(0.15);
      if (startedObstacle(j)) pauseTransitions(j);
    });
    forJewels(droppedGroup, [](const JewelPtr& j) { j->setAlpha(0.15); });
    // During the count-in its timer has to stop too, or the level would start behind the pause
    // layer. Using find avoids creating an empty entry when there is no timer.
    if (!_level_has_started) {
      if (auto it = timerStash.find("start_timer"); it != timerStash.end()) it->second.pause();
      if (countdownImage) countdownImage->setAlpha(0.25);
    }
    if (levels->level_bg_pause_function) {
      levels->level_bg_pause_function();
    } else {
      auto overlay = make<RectShape>(_W, _H);
      overlay->setFill({0, 0, 0, 200.0 / 255});
      overlay->setPosition(screenLeft + _W / 2, screenTop + _H / 2);
      view->insert(overlay);
      pauseOverlay = overlay;
      // The overlay was inserted after the button and would cover it, so the button is raised to
      // stay visible for resuming.
      if (pauseButton) view->toFront(pauseButton.get());
    }
    pausedImage = utils::newImageRect(*view, "paused_141x53_2x.png", 141, 53);
    if (pausedImage) pausedImage->setPosition(_W2, screenTop + 140);
    showButtons(screenTop + 200, true);
    logLevelCounter("Paused", levelLabel);
  } else {
    // Alpha returns to 1 rather than to a remembered value, so a jewel with its own transparency
    // would lose it here.
    forJewels(staticGroup, [](const JewelPtr& j) {
      j->setAlpha(1);
      if (startedObstacle(j)) resumeTransitions(j);
    });
    forJewels(droppedGroup, [](const JewelPtr& j) { j->setAlpha(1); });
    if (!_level_has_started) {
      if (auto it = timerStash.find("start_timer"); it != timerStash.end()) it->second.resume();
      if (countdownImage) countdownImage->setAlpha(1);
    }
    if (levels->level_bg_unpause_function) {
      levels->level_bg_unpause_function();
    } else if (pauseOverlay) {
      pauseOverlay->removeSelf();
      pauseOverlay = nullptr;
    }
    removeButtons();
    if (pausedImage) pausedImage->removeSelf();
    pausedImage = nullptr;
    // Pausing at 12000 and resuming at 15000 adds 3000, and later pauses add to that. A pause
    // during the count-in adds nothing.
    if (_level_has_started) totalPausedTime += e.now() - pauseStartTime;
    if (_USE_PARTICLES) particles.wake();
    e.physics().start();
    logLevelCounter("Unpaused", levelLabel);
  }
  return true;
}

}  // namespace pellimar
