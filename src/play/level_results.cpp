// The results laid over a finished level, the button row (also the pause layer's) and the hint popup.
#include <algorithm>
#include <cstdio>

#include "app/buttons.h"
#include "app/constants.h"
#include "app/layout.h"
#include "app/outside_services.h"
#include "app/play_state.h"
#include "app/popups.h"
#include "app/saved_data.h"
#include "app/sounds.h"
#include "app/stash.h"
#include "app/utils_ad_chance.h"
#include "app/utils_images.h"
#include "app/utils_pulses.h"
#include "app/utils_text.h"
#include "app/zorp_fonts.h"
#include "online/fb_utils.h"
#include "online/leaderboard_utils.h"
#include "online/remote_settings.h"
#include "online/ways_back.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/tweens.h"
#include "play/level_scene.h"
#include "play/level_state.h"
#include "play/recorder.h"

namespace pellimar {

using namespace platform;

namespace {

Engine& engine() { return Engine::get(); }

constexpr double kResultButtonWidth = 45, kResultButtonHeight = 48;

// The starting scale is set at once, not when the tween begins, so an object with a delay waits at
// its small size instead of showing full size first. Both axes get the same target, which keeps
// the proportions.
void grow(const ObjectPtr& o, double from, double to, double time, double delay, Easing e,
          std::function<void(DisplayObject&)> done = nullptr) {
  o->setScale(from, from);
  TweenParams p;
  p.to(Prop::XScale, to).to(Prop::YScale, to);
  p.time = time;
  p.delay = delay;
  p.easing = e;
  p.onComplete = std::move(done);
  trackedTo(o, p);
}

std::shared_ptr<BitmapText> text(Group& g, const std::string& s, const char* colour, double scale, double x, double y) {
  return utils::newText(g, ZORP_FONT2, s, colour, scale, x, y);
}

}  // namespace

// Saved stars are stored as stars + 1, so a value above 1 means the level was passed before with
// at least one star. The first test covers a level won just now for the first time:
// showLevelResults draws the row before finishSuccess saves the stars, so the saved table would
// still say no.
bool LevelState::nextEnabled() const {
  if (lastSuccess && resultsShowing) return true;
  auto it = savedData.best_stars.find(levelTitle);
  return it != savedData.best_stars.end() && it->second > 1;
}

// Runs the press of a row button. Retry and Next can tear this level down and build a new one
// before they return, so no code placed after those calls may count on this level's display
// objects. The touch point matters to the hint popup alone, which grows from it and later shrinks
// back to it.
void LevelState::actOn(ResultButtonKind kind, TouchEvent& t) {
  switch (kind) {
    case ResultButtonKind::Leaderboard:
      goBackToLeaderboard(revmob_chance_backtohome);
      break;
    case ResultButtonKind::Map:
      goBackToMap(250);
      break;
    case ResultButtonKind::Retry:
      scene.retryLevel();
      break;
    case ResultButtonKind::Next:
      scene.nextLevel();
      break;
    // The dimming and the row are hidden just around the upload call. The result texts sit in
    // resultsGroup, which hideButtons leaves alone, so they stay visible.
    case ResultButtonKind::Picture: {
      hideButtons();
      std::string msg = stage() == 0 ? "Posted score in " + levelTitle + " in Pellimar for iOS and Android"
                                     : "Success on level " + levelLabel + " in Pellimar for iOS and Android";
      fb_utils::UploadScreenShot(*view, msg);
      unhideButtons();
      break;
    }
    case ResultButtonKind::Hint:
      showHintPopup(stage(), level(), t.x, t.y);
      break;
  }
}

// Adds one button with its caption and records the pair in resultButtons. If the picture can't be
// loaded, the caption is still drawn and the entry is kept with a null image, which is why the
// code walking the row tests image first.
void LevelState::addButton(ResultButtonKind kind, const std::string& file, const std::string& caption, double x,
                           double y, double captionScale) {
  auto b = utils::newImageRect(*view, file, kResultButtonWidth, kResultButtonHeight);
  if (b) {
    b->setPosition(x, y);
    const bool picture = kind == ResultButtonKind::Picture;
    // Weak, because the closure below is handed to the button itself: a shared pointer in it could
    // make the button keep itself alive.
    std::weak_ptr<Image> weakButton = b;
    PressOptions opts;
    // While the hint popup is open only the picture button takes touches; Next only when
    // it is enabled and shown at half opacity or more.
    opts.blocked = [weakLevel = weak_from_this(), weakButton, kind, picture] {
      auto level = weakLevel.lock();
      auto button = weakButton.lock();
      if (!level || !button) return true;
      if (level->hintShowing && !picture) return true;
      // The opacity test also matters for an enabled Next: on the results it starts at alpha 0 and
      // fades in, and must not react while it is still hardly visible.
      return kind == ResultButtonKind::Next && (!level->nextEnabled() || button->alpha() < 0.5);
    };
    opts.pressedScale = 1.2;
    opts.stopPulse = true;
    // The others rebuild or leave the scene: they stay as they are.
    opts.restoreOnRelease = picture || kind == ResultButtonKind::Hint;
    makePressable(b, whileAlive<TouchEvent&>([kind](LevelState& level, TouchEvent& t) { level.actOn(kind, t); }), opts);
  }
  RGB c = text_colors["yellow"];
  BitmapTextOptions centred;
  centred.lineAlign = "CENTER";
  auto cap = make<BitmapText>(ZORP_FONT2, caption, c.r, c.g, c.b, 255, centred);
  cap->setReferencePoint(RefPoint::TopCenter);
  cap->setScale(captionScale, captionScale);
  // The caption hangs from its top centre, 5 below the button's lower edge: for a button at y =
  // 200 that is 200 + 24 + 5 = 229.
  cap->setPosition(x, y + kResultButtonHeight / 2 + 5);
  view->insert(cap);
  resultButtons.push_back({kind, b, cap});
}

// A two-line caption of the row ("Back to|Leaderboard") reaches down into the place of the
// button under the row: that button and its caption go down as little as needed for the
// caption's letters to stay clear of it.
void LevelState::keepClearOfTheRowsCaptions(ResultButton& below, size_t rowSize) {
  if (!below.image) return;
  const Bounds button = below.image->contentBounds();
  double push = 0;
  // The button being moved is itself the last entry of resultButtons, so the loop stops at rowSize
  // and never measures it against its own caption.
  for (size_t i = 0; i < rowSize; ++i) {
    const Bounds caption = resultButtons[i].caption->contentBounds();
    // Captions wholly to the left or right of the button can't collide with it, and edges that
    // just touch count as clear.
    if (caption.empty || caption.xMax <= button.xMin || caption.xMin >= button.xMax) continue;
    // Keeps the deepest overlap. With the button's top at 240 and captions ending at 236 and 248,
    // the push is 8; a caption that ends higher gives a negative value, which the starting 0
    // absorbs.
    push = std::max(push, caption.yMax - button.yMin);
  }
  if (push <= 0) return;
  below.image->setPosition(below.image->x(), below.image->y() + push);
  below.caption->setPosition(below.caption->x(), below.caption->y() + push);
}

// Builds the row at height y, replacing whatever row is there, so it can be called again for the
// pause layer or the results. It reads resultsShowing and lastSuccess, which must be set before
// the call. Stage 0 has no next level, so it gets the two-button row whatever the caller asks.
void LevelState::showButtons(double y, bool compact) {
  removeButtons();
  bool stage0 = stage() == 0;
  compact = compact || stage0;
  const ResultButtonKind mapKind = stage0 ? ResultButtonKind::Leaderboard : ResultButtonKind::Map;
  const std::string mapFile = stage0 ? "btn_list_45x48_2x.png" : "btn_map_45x48_2x.png";
  const std::string mapCaption = stage0 ? "Back to|Leaderboard" : "Back to Map";
  if (!compact) {
    addButton(mapKind, mapFile, mapCaption, _W2 - 85, y, 0.34);
    addButton(ResultButtonKind::Retry, "btn_restart_45x48_2x.png", "Retry", _W2, y, 0.34);
    addButton(ResultButtonKind::Next, "btn_next_45x48_2x.png", "Next", _W2 + 85, y, 0.34);
  } else {
    addButton(mapKind, mapFile, mapCaption, _W2 - 60, y, 0.34);
    addButton(ResultButtonKind::Retry, "btn_restart_45x48_2x.png", "Retry", _W2 + 60, y, 0.34);
  }
  // The size before the extra button is added: it marks where the row ends, and a larger size
  // afterwards tells that an extra button exists.
  const size_t row = resultButtons.size();
  if (resultsShowing && lastSuccess)
    addButton(ResultButtonKind::Picture, "btn_camera_45x48_2x.png", "Save Picture to Facebook!", _W2, y + 85, 0.34);
  else if (resultsShowing && !lastSuccess && !survivor())
    addButton(ResultButtonKind::Hint, "btn_hint_45x48_2x.png", "Need a Hint?", _W2, y + 85, 0.35);
  if (resultButtons.size() > row) keepClearOfTheRowsCaptions(resultButtons.back(), row);

  for (auto& b : resultButtons) {
    if (!b.image) continue;
    const bool dimmedNext = b.kind == ResultButtonKind::Next && !nextEnabled();
    // Only the results fade their buttons in. On the pause layer they are there at once, apart
    // from a dimmed Next, which fades down from full.
    if (resultsShowing) b.image->setAlpha(0);
    // A dimmed Next fades only to its dim alpha: a fade to full alongside would win.
    if (resultsShowing && !dimmedNext) {
      TweenParams p;
      p.to(Prop::Alpha, 1);
      p.time = 750;
      p.delay = 250;
      // Pulses start once the button is shown, at full opacity.
      bool pulse = (b.kind == ResultButtonKind::Retry && !lastSuccess) || (b.kind == ResultButtonKind::Next && lastSuccess);
      std::weak_ptr<Image> weak = b.image;
      if (pulse) p.onComplete = [weak](DisplayObject&) {
        if (auto s = weak.lock()) utils::pulseToBigger(s);
      };
      trackedTo(b.image, p);
    }
    // On the results this fade rises from 0 to 0.18, on the pause layer it falls from 1 to 0.18.
    // The caption takes the dim alpha immediately.
    if (dimmedNext) {
      TweenParams p;
      p.to(Prop::Alpha, 0.18);
      p.time = 375;
      p.delay = 250;
      trackedTo(b.image, p);
      b.caption->setAlpha(0.18);
    }
  }
  if (!compact && resultsShowing)
    utils::revmob_show_chance(lastSuccess ? revmob_chance_levelsucceeded : revmob_chance_levelfailed);
}

// Each object is taken off the display before the list is cleared. Clearing alone would drop these
// pointers but leave the pictures in the view.
void LevelState::removeButtons() {
  for (auto& b : resultButtons) {
    if (b.image) b.image->removeSelf();
    if (b.caption) b.caption->removeSelf();
  }
  resultButtons.clear();
}

// Switches visibility rather than alpha, so running fades and the dim alpha of a disabled Next are
// untouched when unhideButtons brings the row back.
void LevelState::hideButtons() {
  if (dimRect) dimRect->setVisible(false);
  for (auto& b : resultButtons) {
    if (b.image) b.image->setVisible(false);
    if (b.caption) b.caption->setVisible(false);
  }
}

void LevelState::unhideButtons() {
  if (dimRect) dimRect->setVisible(true);
  for (auto& b : resultButtons) {
    if (b.image) b.image->setVisible(true);
    if (b.caption) b.caption->setVisible(true);
  }
}

// Ends the play and lays the results over it. onGameFrame calls this once _failed or _succeeded is
// set and no jewel is held; setting _levelEnded first keeps later frames from calling it again.
// The play is stopped first, then the verdict is settled, and only then are the buttons and texts
// built from it.
void LevelState::showLevelResults() {
  Engine& e = engine();
  _levelEnded = true;
  e.physics().pause();
  if (levels->level_bg_stop_function) levels->level_bg_stop_function();
  if (pauseButton) pauseButton->removeSelf();
  pauseButton = nullptr;
  cancelAllMovingJewelTransitions();
  if (iconsGroup) iconsGroup->removeSelf();
  // A level can fail while the success countdown is still running. Without the cancel, its
  // remaining ticks would go on drawing digits over the results.
  if (auto it = timerStash.find("success_timer"); it != timerStash.end()) {
    it->second.cancel();
    timerStash.erase(it);
  }
  if (successTimerDisplay) successTimerDisplay->removeSelf();
  successTimerDisplay = nullptr;

  // A survivor level decides its pass on the final count: a held jewel that was counted
  // at the floor contact but then refused must not leave a score below the pass count.
  if (_succeeded && survivor())
    if (const survivor_thresholds* t = thresholds(); t && droppedJewelCount() < t->pass) {
      // With a pass count of 10, the tenth jewel may set _succeeded and then be refused; 9 are
      // left and the level turns into a failure. This has to happen before lastSuccess is copied
      // from _succeeded below.
      _succeeded = false;
      _failed = true;
    }

  auto dim = make<RectShape>(screenWidth, screenHeight);
  // Black at about 78% opacity. The object's own alpha runs from 0 to 1 on top of that, so the
  // play stays faintly visible when the fade is done.
  dim->setFill({0, 0, 0, 200.0 / 255});
  dim->setPosition(_W2, _H2);
  dim->setAlpha(0);
  view->insert(dim);
  dimRect = dim;
  // The falling stars of a three-star success come down over the dimmed play, behind
  // the texts and buttons laid on top next.
  particles.setParent(view);
  TweenParams dp;
  dp.to(Prop::Alpha, 1);
  dp.time = 1000;
  trackedTo(dim, dp);

  resultsGroup = make<Group>();
  view->insert(resultsGroup);
  if (levels->level_bg_shelf_hide_function) levels->level_bg_shelf_hide_function();
  std::optional<nlohmann::json> recording;
  if (stage() == 0) recording = recorder::stopRecording();

  // Both flags must be set before showButtons, which chooses the extra button, the fades and the
  // pulse from them.
  resultsShowing = true;
  lastSuccess = _succeeded;
  Group& results = *resultsGroup;
  if (_failed) {
    // A failed challenge leaves no replay behind, not even one from an earlier success.
    if (stage() == 0) leaderboard_utils::replay.reset();
    if (auto img = utils::newImageRect(results, "Level_Failed_157x120_2x.png", 157, 120)) {
      img->setPosition(_W2, screenTop + 80);
      grow(img, 0.1, 1, 1000, 0, Easing::OutExpo);
    }
    showButtons(screenTop + 180, false);
    if (analytics) analytics->logEvent(levelLabel + " failed");
    logLevelCounter("Failed", levelLabel);
    return;
  }
  // Stored before reportOutcome runs, because that call writes the score into this same replay.
  if (stage() == 0) leaderboard_utils::replay = recording;
  if (auto img = utils::newImageRect(results, "Level_Complete_220x90_2x.png", 220, 90)) {
    img->setPosition(_W2, screenTop + 55);
    std::weak_ptr<Image> weak = img;
    // Overshoots to 1.3 and settles back to 1 in a second tween, started when the first one ends.
    grow(img, 0.1, 1.3, 750, 0, Easing::Linear, [weak](DisplayObject&) {
      if (auto s = weak.lock()) {
        TweenParams p;
        p.to(Prop::XScale, 1).to(Prop::YScale, 1);
        p.time = 350;
        p.easing = Easing::OutQuad;
        trackedTo(s, p);
      }
    });
  }
  // Must come before finishSuccess: newBest is found by comparing with the saved best, which
  // finishSuccess overwrites.
  Outcome o = evaluateSuccess();
  char scoreText[64];
  if (survivor())
    std::snprintf(scoreText, sizeof scoreText, "%d jewels", static_cast<int>(o.score));
  else
    std::snprintf(scoreText, sizeof scoreText, "%.2f sec", o.score);
  auto score = text(results, scoreText, "white", 0.5, _W2, screenTop + 115);
  grow(score, 0.01, 0.5, 500, 0, Easing::Linear);
  reportOutcome(o);
  if (auto stars = utils::newImageRect(results, starFilename(o.starIndex), 78, 25)) {
    // Hangs from its top centre while it grows.
    stars->setReferencePoint(RefPoint::TopCenter);
    stars->setPosition(_W2, screenTop + 130);
    grow(stars, 0.01, 1, 500, 500, Easing::Linear);
  }
  // The row normally starts 190 below the screen's top; the "New Best Score!" line needs room at
  // 175, so the row then moves down to 220.
  double rowY = screenTop + 190;
  if (o.newBest) {
    bestScoreDisplay = text(results, "New Best Score!", "yellow", 0.5, _W2, screenTop + 175);
    grow(bestScoreDisplay, 0.01, 0.5, 500, 0, Easing::Linear);
    rowY += 30;
  }
  showButtons(rowY, false);
  finishSuccess(o);
}

// Builds the popup around its group's origin, so the positions here are offsets from the popup's
// centre. hintShowing is set first and blocks the row's buttons until the popup is closed.
void LevelState::showHintPopup(int stage, int level, double touchX, double touchY) {
  hintShowing = true;
  auto g = make<Group>();
  auto black = make<RectShape>(screenWidth, screenHeight);
  black->setFill({0, 0, 0, 1});
  g->insert(black);
  std::string file = "hints/" + std::to_string(stage) + "-" + std::to_string(level) + ".jpg";
  auto pic = utils::newImageRect(*g, file, 256, 1024.0 / 3);
  double picY = 0;
  // Null when the level has no second, written hint; the picture then stays centred and the extra
  // button is left out.
  const std::string* hint = entry(levels->level_hint_text, level);
  if (hint) picY = -40;
  if (pic) pic->setY(picY);
  // The picture is 341.3 high. With a written hint its centre moves to -40, so it spans -210.7 to
  // 130.7 and the button below sits at 185.7.
  double picBottom = picY + 1024.0 / 6, picTop = picY - 1024.0 / 6;
  std::weak_ptr<Group> weakPopup = g;
  if (hint) {
    double by = picBottom + 55;
    auto more = utils::newImageRect(*g, "btn_need_another_hint_217x41_2x.png", 217, 41);
    RGB c = text_colors["green"];
    BitmapTextOptions o;
    o.lineAlign = "CENTER";
    o.wrapWidth = 900;
    auto words = make<BitmapText>(ZORP_FONT2, *hint, c.r, c.g, c.b, 255, o);
    words->setScale(0.33, 0.33);
    words->setPosition(0, by);
    // The words lie in the button's place but start invisible. On a press the button fades out in
    // 300 ms and the words begin to appear after 600 ms, so the two don't overlap.
    words->setAlpha(0);
    g->insert(words);
    if (more) {
      more->setY(by);
      std::weak_ptr<BitmapText> weakWords = words;
      std::weak_ptr<Image> weakMore = more;
      PressOptions popupButton;
      popupButton.clickOnPress = true;
      makePressable(more, whileAlive<TouchEvent&>([weakWords, weakMore](LevelState& level, TouchEvent&) {
        auto b = weakMore.lock();
        if (!b) return;
        b->touch = nullptr;  // once: it fades away
        TweenParams out;
        out.to(Prop::Alpha, 0);
        out.time = 300;
        out.onComplete = [](DisplayObject& o) { o.removeSelf(); };
        trackedTo(b, out);
        if (auto w = weakWords.lock()) {
          TweenParams in;
          in.to(Prop::Alpha, 1);
          in.time = 600;
          in.delay = 600;
          trackedTo(w, in);
        }
        if (analytics) analytics->logEvent(level.levelLabel + " another hint viewed");
        logLevelCounter("Another Hint Viewed", level.levelLabel);
      }), popupButton);
    }
  }
  auto close = utils::newImageRect(*g, "level_select/popup_close_button_68x72.png", 68, 72);
  if (close) {
    close->setScale(0.5, 0.5);
    close->setPosition(128 - 10, picTop + 10);
    PressOptions popupButton;
    popupButton.clickOnPress = true;
    makePressable(close, whileAlive<TouchEvent&>([weakPopup, touchX, touchY](LevelState& level, TouchEvent&) {
      // Cleared at the press, not when the shrinking ends, so the row takes touches again while
      // the popup is still closing.
      level.hintShowing = false;
      if (auto popup = weakPopup.lock()) shrinkPopup(popup, touchX, touchY);
    }), popupButton);
  }
  // Inserted last, so the popup lies above the results and the row.
  view->insert(g);
  hintPopup = g;
  growPopup(g, touchX, touchY);
  if (analytics) analytics->logEvent(levelLabel + " hint viewed");
  logLevelCounter("Hint Viewed", levelLabel);
  utils::revmob_show_chance(revmob_chance_showhint);
}

}  // namespace pellimar
