// The level-play scene: set-up, layout, level texts, count-in, per-frame check and teardown.
#include "play/level_scene.h"

#include <cmath>

#include "app/constants.h"
#include "app/device_profile.h"
#include "app/layout.h"
#include "app/outside_services.h"
#include "app/play_state.h"
#include "app/saved_data.h"
#include "app/sounds.h"
#include "app/stash.h"
#include "app/utils_ad_chance.h"
#include "app/utils_images.h"
#include "app/utils_text.h"
#include "app/zorp_fonts.h"
#include "levels/stages.h"
#include "online/remote_settings.h"
#include "platform/engine.h"
#include "play/level_state.h"
#include "play/recorder.h"

namespace pellimar {

using namespace platform;

stage_definition* levels = nullptr;
JewelPtr _jewel;
bool _failed = false, _succeeded = false, _levelEnded = false;
double yOffsetForDragging = 60, x_cursor = 0;
std::shared_ptr<BitmapText> droplineText1;
std::shared_ptr<Image> successTimerDisplay;
std::shared_ptr<BitmapText> bestScoreDisplay;
LevelPlay lp;

int LevelPlay::level() const { return _current_level; }
int LevelPlay::stage() const { return _current_stage; }
int LevelPlay::numIcons() const {
  auto* icons = levels ? entry(levels->level_icons, level()) : nullptr;
  return icons ? static_cast<int>(icons->size()) : 0;
}
bool LevelPlay::survivor() const { return levels && levels->flag(levels->level_survivor, level()); }
bool LevelPlay::chooseAny() const { return levels && levels->flag(levels->level_choose_any_jewel, level()); }
bool LevelPlay::randomIcons() const { return levels && levels->flag(levels->level_random_icons, level()); }
bool LevelPlay::disallowWarping() const { return levels && levels->flag(levels->level_disallow_warping, level()); }
const double* LevelPlay::minDropHeight() const { return levels ? entry(levels->level_min_drop_height, level()) : nullptr; }
bool LevelPlay::tiltEnabled() const { return levels && levels->flag(levels->level_tilt_enabled, level()); }
const survivor_thresholds* LevelPlay::thresholds() const {
  return levels ? entry(levels->level_survivor_thresholds, level()) : nullptr;
}

void GameScene::entered(Group& view) {
  lp.view = &view;
  buildLevel();
}

void GameScene::exited(Group& view) {
  lp.view = &view;
  teardownLevel();
}

namespace {

Engine& engine() { return Engine::get(); }

// Level texts: the title in orange, the subtitles in white, fading out after a while.
void showLevelTexts() {
  auto g = make<Group>();
  const auto* text = entry(levels->level_text, lp.level());
  double cursor = lp.playAreaTop + 75;
  if (text) {
    for (size_t i = 0; i < text->size(); ++i) {
      bool title = i == 0;
      utils::newText(*g, ZORP_FONT2, (*text)[i], title ? "orange" : "white", title ? 0.5 : 0.35, _W2,
                     cursor + _font_offset);
      cursor += title ? 24 : 17.6;
    }
  }
  lp.view->insert(g);
  bool quick = _repeating_last_level && !(lp.stage() == 1 && lp.level() == 1);
  TweenParams p;
  p.to(Prop::Alpha, 0);
  p.time = 400;
  p.delay = quick ? 1200 : 3000;
  transitionStash["fadeMsgLines"] = trackedTo(g, p);
}

void onGo() {
  createLevelBodies();
  _level_has_started = true;
  if (lp.countdownImage) {
    TweenParams p;
    p.to(Prop::Alpha, 0);
    p.time = 400;
    p.delay = 800;
    transitionStash["startTimerFadeOut"] = trackedTo(lp.countdownImage, p);
  }
  lp.levelStartTime = engine().now();
  activateShelfAtGo();
  if (lp.pauseButton) {
    TweenParams p;
    p.to(Prop::Alpha, 0.33);
    p.time = 800;
    p.delay = 400;
    transitionStash["pauseButtonShow"] = trackedTo(lp.pauseButton, p);
  }
  if (lp.stage() == 1 && lp.level() == 1) showTutorialStep(1);
}

void countInTick() {
  lp.countdownCounter -= 1;
  if (lp.countdownImage) lp.countdownImage->removeSelf();
  lp.countdownImage = nullptr;
  struct Pic {
    const char* file;
    double w, h;
  };
  static const Pic pics[3] = {{"go_163x77_2x.png", 163, 77}, {"set_140x52_2x.png", 140, 52}, {"ready_182x62_2x.png", 182, 62}};
  int k = lp.countdownCounter;
  if (k < 0 || k > 2) return;
  playSound(k == 0 ? start : tick, 1, true);
  lp.countdownImage = utils::newImageRect(*lp.view, pics[k].file, pics[k].w, pics[k].h);
  if (lp.countdownImage) lp.countdownImage->setPosition(_W2, _H2);
  if (k == 0) onGo();
}

void startCountIn() {
  lp.countdownCounter = READY_SET_GO_STEPS;
  bool quick = _repeating_last_level && !(lp.stage() == 1 && lp.level() == 1);
  timerStash["start_timer"] = engine().timers().performWithDelay(quick ? 400 : 1000, [] { countInTick(); }, 3);
}

}  // namespace

void buildLevel() {
  Engine& e = engine();
  e.scenes().purgeOthers();
  _level_has_started = false;
  lp.sceneExiting = false;
  savedData.last_stage_played = _current_stage;
  savedData.save();
  levels = &stages[static_cast<size_t>(std::clamp(_current_stage, 0, stagesLength()))];
  _failed = _succeeded = _levelEnded = false;
  _jewel = nullptr;
  _jewel_being_dragged = false;
  lp.pauseButton = nullptr;
  lp.isPaused = false;
  lp.totalPausedTime = 0;
  lp.hintShowing = false;
  lp.lastCollisionTime.clear();
  lp.collisionCount.clear();
  resetResultsState();
  e.physics().start();
  if (_USE_PARTICLES) createLevelParticles();
  const auto* text = entry(levels->level_text, lp.level());
  lp.levelTitle = text && !text->empty() ? (*text)[0] : "";
  lp.levelLabel = std::to_string(lp.stage()) + "-" + std::to_string(lp.level()) + " " + lp.levelTitle;
  if (_current_stage == 0) {
    recorder::startRecording(333);
    if (const double* m = lp.minDropHeight())
      recorder::replay["minimum_drop_height"] = *m;
    else
      recorder::replay.erase("minimum_drop_height");
  }

  // Layout.
  lp.statusBarOffset = _MODEL == "iPhone" ? 20 : 0;
  lp.playAreaTop = screenTop + lp.statusBarOffset + SHELF_HEIGHT;
  lp.shelfMiddleY = (screenTop + lp.playAreaTop) / 2;

  Group& view = *lp.view;
  // Background.
  if (levels->level_bg_draw_function) {
    lp.backgroundGroup = levels->level_bg_draw_function(view, _W, _H, screenTop);
  } else {
    lp.backgroundGroup = nullptr;
    std::string file = "backgrounds/circus_" + frameColorForStage(_current_stage) + "_320x480.jpg";
    if (auto bg = utils::newImageRect(view, file, _W, _H - SHELF_HEIGHT))
      bg->setPosition(screenLeft + _W / 2, lp.playAreaTop + (_H - SHELF_HEIGHT) / 2);
  }
  // Floor: below the visible area; its sensor body comes at go.
  lp.floor = make<RectShape>(11 * _W, 50);
  lp.floor->name = "floor";
  lp.floor->setPosition(screenLeft - 5 * _W + 11 * _W / 2, screenBottom + 100 + 25);
  view.insert(lp.floor);
  buildDropLine();
  lp.tiltWidget = nullptr;
  lp.tiltBubble = nullptr;
  if (lp.tiltEnabled()) buildTiltWidget();

  // Platforms and moving obstacles.
  lp.staticGroup = make<Group>();
  recorder::all_static_jewels = lp.staticGroup.get();
  if (const auto* jewels = entry(levels->level_static_jewels, lp.level())) {
    for (const auto& je : *jewels) {
      auto j = createStaticJewel(je.shape, je.width, je.height, je.rotation, je.color, &je.movingList, *lp.staticGroup);
      j->setPosition(je.x, je.y);
      recorder::createNewObject(*j, je.width, je.height, j->fileName());
    }
  }
  view.insert(lp.staticGroup);
  showLevelTexts();

  // Shelf band.
  if (levels->level_bg_shelf_draw_function) {
    levels->level_bg_shelf_draw_function(view);
  } else {
    auto band = make<RectShape>(_W, SHELF_HEIGHT);
    band->setFill({0, 0, 0, 1});
    band->setPosition(screenLeft + _W / 2, screenTop + lp.statusBarOffset + SHELF_HEIGHT / 2);
    view.insert(band);
  }
  e.random().seed(static_cast<unsigned>(std::floor(e.wallClock())));

  lp.iconsGroup = make<Group>();
  lp.droppedGroup = make<Group>();
  recorder::all_icons = lp.iconsGroup.get();
  recorder::all_dynamic_jewels = lp.droppedGroup.get();
  fillShelf();
  view.insert(lp.iconsGroup);
  view.insert(lp.droppedGroup);

  startCountIn();
  drawPauseButton();
  if (lp.pauseButton) lp.pauseButton->setAlpha(0);

  lp.collisionListener = e.physics().addCollisionListener(onCollision);
  lp.frameListener = e.addFrameListener(onGameFrame);
  if (analytics) analytics->logEvent(lp.levelLabel + " started");
  logLevelCounter(_repeating_last_level ? "Retrying" : "Started", lp.levelLabel);
}

void teardownLevel() {
  Engine& e = engine();
  lp.sceneExiting = true;
  recorder::stopRecording();
  e.physics().removeCollisionListener(lp.collisionListener);
  e.removeFrameListener(lp.frameListener);
  if (lp.tiltListener) e.input().removeAccelerometerListener(lp.tiltListener);
  lp.collisionListener = lp.frameListener = lp.tiltListener = 0;
  cancelAllMovingJewelTransitions();
  cancelAllStashed();
  lp.lastCollisionTime.clear();
  lp.collisionCount.clear();
  if (_USE_PARTICLES) cleanUpParticles();
  e.physics().stop();
  resetResultsState();
  removeAllDisplayObjects();
  popupShowing = false;
}

void removeAllDisplayObjects() {
  if (lp.view)
    while (lp.view->numChildren() > 0) lp.view->child(0)->removeSelf();
  lp.tiltBubble = nullptr;
  successTimerDisplay = nullptr;
  // Drop every reference the scene kept, so nothing outlives the level.
  lp.tiltWidget = lp.backgroundGroup = lp.staticGroup = nullptr;
  lp.iconsGroup = lp.droppedGroup = lp.resultsGroup = lp.hintPopup = nullptr;
  lp.floor = nullptr;
  lp.countdownImage = lp.tutorialImage = nullptr;
  lp.pauseButton = nullptr;
  lp.pauseOverlay = lp.pausedImage = lp.dimRect = nullptr;
  droplineText1 = nullptr;
  bestScoreDisplay = nullptr;
  _jewel = nullptr;
}

void restartLevel() {
  teardownLevel();
  buildLevel();
}

void retryLevel() {
  _repeating_last_level = true;
  restartLevel();
}

void nextLevel() {
  _repeating_last_level = false;
  _current_level += 1;
  if (_current_level <= levels->levelCount()) {
    restartLevel();
  } else if (_current_stage < stagesLength()) {
    _current_level = 1;
    _current_stage += 1;
    engine().scenes().gotoScene("level_select", 250);
  } else {
    engine().scenes().gotoScene("level_select", 250);
  }
  utils::revmob_show_chance(revmob_chance_nextlevel);
}

void backToMap() {
  engine().scenes().gotoScene("level_select", 250);
  logEventBoth("goBackToMap");
  utils::revmob_show_chance(revmob_chance_backtomap);
}

void showTutorialStep(int k) {
  if (lp.tutorialImage) lp.tutorialImage->removeSelf();
  lp.tutorialImage = nullptr;
  if (k < 1 || k > 4) return;
  static const double less[4] = {80, 145, 190, 220};
  double w = screenRight - 20 - _W2;
  double h = (screenBottom - 30 - (lp.playAreaTop + 10)) - less[k - 1];
  auto img = utils::newImageRect(*lp.view, "tutorials/1-1-" + std::to_string(k) + ".png", w, h);
  if (!img) return;
  img->setPosition(screenRight - 20 - w / 2, lp.playAreaTop + 10 + h / 2);
  img->setAlpha(0);
  TweenParams p;
  p.to(Prop::Alpha, 1);
  p.time = 500;
  p.delay = k == 1 ? 700 : 500;
  transitionStash["tutorialGraphicShow"] = trackedTo(img, p);
  lp.tutorialImage = img;
}

void onGameFrame() {
  if (lp.sceneExiting) return;
  if ((_failed || _succeeded) && !_jewel_being_dragged && !_levelEnded) {
    showLevelResults();
    return;
  }
  if (_USE_PARTICLES) stepParticles();
}

}  // namespace pellimar
