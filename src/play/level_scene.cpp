// The level-play scene: set-up, layout, level texts, count-in, per-frame check and teardown.
#include "play/level_scene.h"

#include <algorithm>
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
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/timers.h"
#include "platform/tweens.h"
#include "play/level_state.h"
#include "play/recorder.h"
#include "play/replay_events.h"

namespace pellimar {

using namespace platform;

int LevelState::level() const { return _current_level; }
int LevelState::stage() const { return _current_stage; }
// Zero when no stage is loaded or the level has no icon list.
int LevelState::numIcons() const {
  auto* icons = levels ? entry(levels->level_icons, level()) : nullptr;
  return icons ? static_cast<int>(icons->size()) : 0;
}
bool LevelState::survivor() const { return levels && levels->flag(levels->level_survivor, level()); }
bool LevelState::chooseAny() const { return levels && levels->flag(levels->level_choose_any_jewel, level()); }
bool LevelState::randomIcons() const { return levels && levels->flag(levels->level_random_icons, level()); }
bool LevelState::disallowWarping() const { return levels && levels->flag(levels->level_disallow_warping, level()); }
// Null means the level has no minimum drop height; callers test the pointer before reading it.
const double* LevelState::minDropHeight() const { return levels ? entry(levels->level_min_drop_height, level()) : nullptr; }
bool LevelState::tiltEnabled() const { return levels && levels->flag(levels->level_tilt_enabled, level()); }
const survivor_thresholds* LevelState::thresholds() const {
  return levels ? entry(levels->level_survivor_thresholds, level()) : nullptr;
}

LevelState::LevelState(GameScene& scene, GroupPtr view) : scene(scene), view(std::move(view)) {}

void GameScene::entered(Group&) { buildLevel(); }
void GameScene::exited(Group&) { teardownLevel(); }

// The level is held by a shared_ptr before build() runs, because weak_from_this, which its buttons
// use, gives nothing until a shared_ptr owns the object.
void GameScene::buildLevel() {
  if (!view()) return;
  level_ = std::make_shared<LevelState>(*this, view());
  level_->build();
}

void GameScene::teardownLevel() {
  // Harmless to call twice: moving level_ out below leaves it null.
  if (!level_) return;
  // Whatever still runs for the old level (a button press that led here) holds it until it returns.
  std::shared_ptr<LevelState> ending = std::move(level_);
  ending->teardown();
}

namespace {
Engine& engine() { return Engine::get(); }
}  // namespace

// Between a level text and the screen's sides, as on the map; the built-in levels' texts all fit.
constexpr double kLevelTextMargin = 2;

// Level texts: the title in orange, the subtitles in white, fading out after a while.
void LevelState::showLevelTexts() {
  auto g = make<Group>();
  const auto* text = entry(levels->level_text, level());
  double cursor = playAreaTop + 75;
  // The challenge's texts are the server's: a "|" in them is drawn, not a line break.
  const bool ownTexts = stage() != 0;
  if (text) {
    for (size_t i = 0; i < text->size(); ++i) {
      bool title = i == 0;
      const double scale = title ? 0.5 : 0.35;
      auto line = utils::newFittedText(*g, ZORP_FONT2, (*text)[i], title ? "orange" : "white", scale,
                                       title ? 0.35 : 0.25, _W - 2 * kLevelTextMargin, _W2, cursor + _font_offset,
                                       ownTexts);
      // A line that wrapped (a challenge's long title) pushes the ones below it down, its top
      // where one line's would be.
      const double extra = std::max(0.0, line->layout().height * line->yScale() - line->layout().lineHeight * scale);
      line->translate(0, extra / 2);
      cursor += (title ? 24 : 17.6) + extra;
    }
  }
  view->insert(g);
  // A retry shortens the wait, since the player has just read the texts. Level 1-1 keeps the full
  // time even then.
  bool quick = _repeating_last_level && !(stage() == 1 && level() == 1);
  TweenParams p;
  p.to(Prop::Alpha, 0);
  p.time = 400;
  p.delay = quick ? 1200 : 3000;
  transitionStash["fadeMsgLines"] = trackedTo(g, p);
}

// Starts the play proper at the end of the count-in. The clock is set here, so the count-in adds
// nothing to the player's time.
void LevelState::onGo() {
  createLevelBodies();
  _level_has_started = true;
  if (countdownImage) {
    TweenParams p;
    p.to(Prop::Alpha, 0);
    p.time = 400;
    p.delay = 800;
    transitionStash["startTimerFadeOut"] = trackedTo(countdownImage, p);
  }
  levelStartTime = engine().now();
  activateShelfAtGo();
  if (pauseButton) {
    TweenParams p;
    p.to(Prop::Alpha, 0.33);
    p.time = 800;
    p.delay = 400;
    transitionStash["pauseButtonShow"] = trackedTo(pauseButton, p);
  }
  if (stage() == 1 && level() == 1) showTutorialStep(1);
}

// Called three times by the timer. The counter goes 2, 1, 0 and picks the picture directly, which
// is why the table runs backwards: ready, set, go. Each call removes the previous picture first,
// and the call at 0 also starts the level.
void LevelState::countInTick() {
  countdownCounter -= 1;
  if (countdownImage) countdownImage->removeSelf();
  countdownImage = nullptr;
  struct Pic {
    const char* file;
    double w, h;
  };
  static const Pic pics[3] = {{"go_163x77_2x.png", 163, 77}, {"set_140x52_2x.png", 140, 52}, {"ready_182x62_2x.png", 182, 62}};
  int k = countdownCounter;
  if (k < 0 || k > 2) return;
  playSound(k == 0 ? start : tick, 1, true);
  countdownImage = utils::newImageRect(*view, pics[k].file, pics[k].w, pics[k].h);
  if (countdownImage) countdownImage->setPosition(_W2, _H2);
  if (k == 0) onGo();
}

void LevelState::startCountIn() {
  countdownCounter = READY_SET_GO_STEPS;
  bool quick = _repeating_last_level && !(stage() == 1 && level() == 1);
  timerStash["start_timer"] =
      engine().timers().performWithDelay(quick ? 400 : 1000, whileAlive([](LevelState& s) { s.countInTick(); }), 3);
}

// Prepares everything the count-in needs and leaves the bodies to onGo. The order matters: levels
// must point to the stage before the helpers that look up the current level are used, and the
// layout values must be set before anything is placed.
void LevelState::build() {
  Engine& e = engine();
  e.scenes().purgeOthers();
  _level_has_started = false;
  savedData.last_stage_played = _current_stage;
  savedData.save();
  levels = &stages[static_cast<size_t>(std::clamp(_current_stage, 0, stagesLength()))];
  _failed = _succeeded = _levelEnded = false;
  _jewel = nullptr;
  _jewel_being_dragged = false;
  e.physics().start();
  if (_USE_PARTICLES) createLevelParticles();
  const auto* text = entry(levels->level_text, level());
  levelTitle = text && !text->empty() ? (*text)[0] : "";
  levelLabel = std::to_string(stage()) + "-" + std::to_string(level()) + " " + levelTitle;
  // Only stage 0 is recorded for a replay. The drop height is erased when the level has none, so a
  // value from an earlier challenge can't stay in the replay.
  if (_current_stage == 0) {
    challengePlay = std::make_unique<challenge_stage::PlayHold>();
    recorder::startRecording(333);
    if (const double* m = minDropHeight())
      recorder::replay["minimum_drop_height"] = replayNumber(*m);
    else
      recorder::replay.erase("minimum_drop_height");
  }

  // Layout.
  statusBarOffset = _MODEL == "iPhone" ? 20 : 0;
  // The shelf is 26 + 2 * 10 + 12 = 58 high. With the 20 of the status bar the play area starts 78
  // below the screen's top and the shelf's middle is at 39; without it, 58 and 29.
  playAreaTop = screenTop + statusBarOffset + SHELF_HEIGHT;
  shelfMiddleY = (screenTop + playAreaTop) / 2;

  // Background.
  if (levels->level_bg_draw_function) {
    // The live skin and QUELL paint the whole visible area; the other skins only the
    // play area below the shelf band.
    if (SKIN == "ZORP" || SKIN == "QUELL")
      backgroundGroup = levels->level_bg_draw_function(*view, _W, _H, screenTop);
    else
      backgroundGroup = levels->level_bg_draw_function(*view, _W, _H - SHELF_HEIGHT, playAreaTop);
  } else {
    backgroundGroup = nullptr;
    std::string file = "backgrounds/circus_" + frameColorForStage(_current_stage) + "_320x480.jpg";
    if (auto bg = utils::newImageRect(*view, file, _W, _H - SHELF_HEIGHT))
      bg->setPosition(screenLeft + _W / 2, playAreaTop + (_H - SHELF_HEIGHT) / 2);
  }
  // Floor: below the visible area; its sensor body comes at go.
  floor = make<RectShape>(11 * _W, 50);
  floor->name = "floor";
  // Eleven screens wide and centred on the screen, so it reaches five screens past either side and
  // catches jewels that fly off sideways. Its top edge is 100 below the visible area.
  floor->setPosition(screenLeft - 5 * _W + 11 * _W / 2, screenBottom + 100 + 25);
  view->insert(floor);
  buildDropLine();
  tiltWidget = nullptr;
  tiltBubble = nullptr;
  if (tiltEnabled()) buildTiltWidget();

  // Platforms and moving obstacles.
  staticGroup = make<Group>();
  // The recorder gets the group before the jewels are created, and each jewel is registered with
  // it once placed.
  recorder::all_static_jewels = staticGroup;
  if (const auto* jewels = entry(levels->level_static_jewels, level())) {
    for (const auto& je : *jewels) {
      auto j = createStaticJewel(je.shape, je.width, je.height, je.rotation, je.color, &je.movingList, *staticGroup);
      j->setPosition(je.x, je.y);
      recorder::createNewObject(*j, je.width, je.height, j->fileName());
    }
  }
  view->insert(staticGroup);
  showLevelTexts();

  // Shelf band.
  if (levels->level_bg_shelf_draw_function) {
    levels->level_bg_shelf_draw_function(*view);
  } else {
    auto band = make<RectShape>(_W, SHELF_HEIGHT);
    band->setFill({0, 0, 0, 1});
    band->setPosition(screenLeft + _W / 2, screenTop + statusBarOffset + SHELF_HEIGHT / 2);
    view->insert(band);
  }
  e.random().seed(static_cast<unsigned>(std::floor(e.wallClock())));

  // Later insertions are drawn on top: the shelf band covers the level texts and platforms, and
  // the icons and dropped jewels come above the band. Both groups exist and are known to the
  // recorder before fillShelf runs.
  iconsGroup = make<Group>();
  droppedGroup = make<Group>();
  recorder::all_icons = iconsGroup;
  recorder::all_dynamic_jewels = droppedGroup;
  fillShelf();
  view->insert(iconsGroup);
  view->insert(droppedGroup);

  startCountIn();
  drawPauseButton();
  // Hidden during the count-in; onGo fades it in to 0.33.
  if (pauseButton) pauseButton->setAlpha(0);

  // The returned handles are kept because teardown needs them to remove the listeners.
  collisionListener = e.physics().addCollisionListener(whileAlive<CollisionEvent&>([](LevelState& s, CollisionEvent& ev) {
    s.onCollision(ev);
  }));
  frameListener = e.addFrameListener(whileAlive([](LevelState& s) { s.onGameFrame(); }));
  if (analytics) analytics->logEvent(levelLabel + " started");
  logLevelCounter(_repeating_last_level ? "Retrying" : "Started", levelLabel);
}

// Undoes build. sceneExiting comes first, so a frame callback still to come does nothing.
// Listeners, tweens and timers are stopped before the display objects go, so none of them can act
// on an object that has been removed.
void LevelState::teardown() {
  Engine& e = engine();
  sceneExiting = true;
  recorder::stopRecording();
  e.physics().removeCollisionListener(collisionListener);
  e.removeFrameListener(frameListener);
  if (tiltListener) e.input().removeAccelerometerListener(tiltListener);
  collisionListener = frameListener = tiltListener = 0;
  cancelAllMovingJewelTransitions();
  cancelAllStashed();
  lastCollisionTime.clear();
  collisionCount.clear();
  if (_USE_PARTICLES) particles.cleanUp();
  e.physics().stop();
  removeAllDisplayObjects();
  // Comes after the objects are removed: the recorder was given the level's groups in build and
  // would otherwise keep pointing to them.
  recorder::forgetTrackedGroups();
  popupShowing = false;
  challengePlay.reset();  // a challenge that came during the play takes stage 0 now
}

// Removes the first child until none is left, since each removal shortens the list and an index
// would skip children. The pointers are then cleared too, because a shared pointer would keep a
// removed object in memory.
void LevelState::removeAllDisplayObjects() {
  while (view->numChildren() > 0) view->child(0)->removeSelf();
  tiltBubble = nullptr;
  successTimerDisplay = nullptr;
  // Drop every reference the scene kept, so nothing outlives the level.
  tiltWidget = backgroundGroup = staticGroup = nullptr;
  iconsGroup = droppedGroup = resultsGroup = hintPopup = nullptr;
  floor = nullptr;
  countdownImage = tutorialImage = nullptr;
  pauseButton = nullptr;
  pauseOverlay = pausedImage = dimRect = nullptr;
  resultButtons.clear();
  bestScoreDisplay = nullptr;
  _jewel = nullptr;
}

void GameScene::restartLevel() {
  teardownLevel();
  buildLevel();
}

void GameScene::retryLevel() {
  // Set before the rebuild, which reads it to shorten the count-in and the texts and to log a
  // retry.
  _repeating_last_level = true;
  restartLevel();
}

// Moves on by one level. In a stage of 20, going on from 20 gives 21, which is past the end, so
// the next stage is chosen at level 1 and the map is shown instead of starting the level directly.
void GameScene::nextLevel() {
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

// Replaces the tutorial picture with that of step k. A number outside 1 to 4 just removes the
// current one.
void LevelState::showTutorialStep(int k) {
  if (tutorialImage) tutorialImage->removeSelf();
  tutorialImage = nullptr;
  if (k < 1 || k > 4) return;
  static const double less[4] = {80, 145, 190, 220};
  // From the screen's centre to 20 short of its right edge: with a centre of 160 and an edge of
  // 320 the picture is 140 wide and centred at 230.
  double w = screenRight - 20 - _W2;
  double h = (screenBottom - 30 - (playAreaTop + 10)) - less[k - 1];
  auto img = utils::newImageRect(*view, "tutorials/1-1-" + std::to_string(k) + ".png", w, h);
  if (!img) return;
  img->setPosition(screenRight - 20 - w / 2, playAreaTop + 10 + h / 2);
  img->setAlpha(0);
  TweenParams p;
  p.to(Prop::Alpha, 1);
  p.time = 500;
  p.delay = k == 1 ? 700 : 500;
  transitionStash["tutorialGraphicShow"] = trackedTo(img, p);
  tutorialImage = img;
}

void LevelState::onGameFrame() {
  if (sceneExiting) return;
  // The results wait until a held jewel is released. Once _levelEnded is set this branch is
  // skipped and the particles keep moving, which the falling stars over the results depend on.
  if ((_failed || _succeeded) && !_jewel_being_dragged && !_levelEnded) {
    showLevelResults();
    return;
  }
  if (_USE_PARTICLES) particles.step();
}

}  // namespace pellimar
