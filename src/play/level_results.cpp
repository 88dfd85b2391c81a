// The results laid over a finished level, the button row (also the pause layer's) and the hint popup.
#include <cstdio>

#include "app/constants.h"
#include "app/layout.h"
#include "app/outside_services.h"
#include "app/play_state.h"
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
#include "platform/engine.h"
#include "play/level_rules.h"
#include "play/level_scene.h"
#include "play/level_state.h"
#include "play/recorder.h"

namespace pellimar {

using namespace platform;

namespace {

Engine& engine() { return Engine::get(); }

struct ResultButton {
  std::string kind;
  std::shared_ptr<Image> image;
  std::shared_ptr<BitmapText> caption;
};
std::vector<ResultButton> g_buttons;
bool g_resultsShowing = false;  // the row belongs to the results (not the pause layer)
bool g_lastSuccess = false;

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

bool nextEnabled() {
  if (g_lastSuccess && g_resultsShowing) return true;
  auto it = savedData.best_stars.find(lp.levelTitle);
  return it != savedData.best_stars.end() && it->second > 1;
}

void act(const std::string& kind, TouchEvent& t) {
  if (kind == "leaderboard") {
    leaderboard_utils::level_id = "*";
    engine().scenes().gotoScene("leaderboard", 250);
    utils::revmob_show_chance(revmob_chance_backtohome);
    logEventBoth("backToLeaderboard");
  } else if (kind == "map") {
    engine().scenes().gotoScene("level_select", 250);
    logEventBoth("goBackToMap");
    utils::revmob_show_chance(revmob_chance_backtomap);
  } else if (kind == "retry") {
    retryLevel();
  } else if (kind == "next") {
    nextLevel();
  } else if (kind == "picture") {
    hideButtons();
    std::string msg = lp.stage() == 0 ? "Posted score in " + lp.levelTitle + " in Pellimar for iOS and Android"
                                      : "Success on level " + lp.levelLabel + " in Pellimar for iOS and Android";
    fb_utils::UploadScreenShot(*lp.view, msg);
    unhideButtons();
  } else if (kind == "hint") {
    showHintPopup(lp.stage(), lp.level(), t.x, t.y);
  }
}

bool onButtonTouch(const std::shared_ptr<Image>& b, const std::string& kind, TouchEvent& t) {
  bool blockedByHint = lp.hintShowing && kind != "picture";
  if (blockedByHint) return false;
  if (kind == "next" && (!nextEnabled() || b->alpha() < 0.5)) return false;
  if (t.phase == "began") {
    utils::cancelPulse(b);
    b->setScale(1.2, 1.2);
    b->setFillColor(0.5, 1, 0.5);
    engine().input().setFocus(b.get(), t.id);
    return true;
  }
  if (t.phase == "ended" || t.phase == "cancelled") {
    if (t.phase == "ended") playSound(mouse_click, 1, true);
    engine().input().setFocus(nullptr, t.id);
    if (kind == "picture" || kind == "hint") {
      b->setScale(1, 1);
      b->setFillColor(1, 1, 1);
    }
    if (t.phase == "ended") act(kind, t);
    return true;
  }
  return true;
}

void addButton(const std::string& kind, const std::string& file, const std::string& caption, double x, double y,
               double captionScale) {
  auto b = utils::newImageRect(*lp.view, file, 45, 48);
  ResultButton rb;
  rb.kind = kind;
  if (b) {
    b->setPosition(x, y);
    std::weak_ptr<Image> weak = b;
    b->touch = [weak, kind](TouchEvent& t) {
      auto s = weak.lock();
      return s ? onButtonTouch(s, kind, t) : false;
    };
  }
  RGB c = text_colors["yellow"];
  BitmapTextOptions centred;
  centred.lineAlign = "CENTER";
  auto cap = make<BitmapText>(ZORP_FONT2, caption, c.r, c.g, c.b, 255, centred);
  cap->setReferencePoint(RefPoint::TopCenter);
  cap->setScale(captionScale, captionScale);
  cap->setPosition(x, y + 24 + 5);
  lp.view->insert(cap);
  rb.image = b;
  rb.caption = cap;
  g_buttons.push_back(rb);
}

// A popup button: click, focus and green tint on touch-down; focus back and white on
// release, then the action (once: the button stops taking touches).
void onPopupPress(const std::shared_ptr<Image>& b, std::function<void(Image&)> action) {
  std::weak_ptr<Image> weak = b;
  b->touch = [weak, action](TouchEvent& t) {
    auto s = weak.lock();
    if (!s) return false;
    if (t.phase == "began") {
      playSound(mouse_click, 1, true);
      engine().input().setFocus(s.get(), t.id);
      s->setFillColor(0.5, 1, 0.5);
    } else if (t.phase == "ended" || t.phase == "cancelled") {
      engine().input().setFocus(nullptr, t.id);
      s->setFillColor(1, 1, 1);
      if (t.phase == "ended") {
        s->touch = nullptr;
        action(*s);
      }
    }
    return true;
  };
}

}  // namespace

void showButtons(double y, bool compact) {
  removeButtons();
  bool stage0 = lp.stage() == 0;
  compact = compact || stage0;
  const std::string mapKind = stage0 ? "leaderboard" : "map";
  const std::string mapFile = stage0 ? "btn_list_45x48_2x.png" : "btn_map_45x48_2x.png";
  const std::string mapCaption = stage0 ? "Back to|Leaderboard" : "Back to Map";
  if (!compact) {
    addButton(mapKind, mapFile, mapCaption, _W2 - 85, y, 0.34);
    addButton("retry", "btn_restart_45x48_2x.png", "Retry", _W2, y, 0.34);
    addButton("next", "btn_next_45x48_2x.png", "Next", _W2 + 85, y, 0.34);
  } else {
    addButton(mapKind, mapFile, mapCaption, _W2 - 60, y, 0.34);
    addButton("retry", "btn_restart_45x48_2x.png", "Retry", _W2 + 60, y, 0.34);
  }
  if (g_resultsShowing && g_lastSuccess)
    addButton("picture", "btn_camera_45x48_2x.png", "Save Picture to Facebook!", _W2, y + 85, 0.34);
  else if (g_resultsShowing && !g_lastSuccess && !lp.survivor())
    addButton("hint", "btn_hint_45x48_2x.png", "Need a Hint?", _W2, y + 85, 0.35);

  for (auto& b : g_buttons) {
    if (!b.image) continue;
    const bool dimmedNext = b.kind == "next" && !nextEnabled();
    if (g_resultsShowing) b.image->setAlpha(0);
    // A dimmed Next fades only to its dim alpha: a fade to full alongside would win.
    if (g_resultsShowing && !dimmedNext) {
      TweenParams p;
      p.to(Prop::Alpha, 1);
      p.time = 750;
      p.delay = 250;
      // Pulses start once the button is shown, at full opacity.
      bool pulse = (b.kind == "retry" && !g_lastSuccess) || (b.kind == "next" && g_lastSuccess);
      std::weak_ptr<Image> weak = b.image;
      if (pulse) p.onComplete = [weak](DisplayObject&) {
        if (auto s = weak.lock()) utils::pulseToBigger(s);
      };
      trackedTo(b.image, p);
    }
    if (dimmedNext) {
      TweenParams p;
      p.to(Prop::Alpha, 0.18);
      p.time = 375;
      p.delay = 250;
      trackedTo(b.image, p);
      b.caption->setAlpha(0.18);
    }
  }
  if (!compact && g_resultsShowing)
    utils::revmob_show_chance(g_lastSuccess ? revmob_chance_levelsucceeded : revmob_chance_levelfailed);
}

void removeButtons() {
  for (auto& b : g_buttons) {
    if (b.image) b.image->removeSelf();
    if (b.caption) b.caption->removeSelf();
  }
  g_buttons.clear();
}

void hideButtons() {
  if (lp.dimRect) lp.dimRect->setVisible(false);
  for (auto& b : g_buttons) {
    if (b.image) b.image->setVisible(false);
    if (b.caption) b.caption->setVisible(false);
  }
}

void unhideButtons() {
  if (lp.dimRect) lp.dimRect->setVisible(true);
  for (auto& b : g_buttons) {
    if (b.image) b.image->setVisible(true);
    if (b.caption) b.caption->setVisible(true);
  }
}

void showLevelResults() {
  Engine& e = engine();
  _levelEnded = true;
  e.physics().pause();
  if (levels->level_bg_stop_function) levels->level_bg_stop_function();
  if (lp.pauseButton) lp.pauseButton->removeSelf();
  lp.pauseButton = nullptr;
  cancelAllMovingJewelTransitions();
  if (lp.iconsGroup) lp.iconsGroup->removeSelf();
  if (auto it = timerStash.find("success_timer"); it != timerStash.end()) {
    it->second.cancel();
    timerStash.erase(it);
  }
  if (successTimerDisplay) successTimerDisplay->removeSelf();
  successTimerDisplay = nullptr;

  // A survivor level decides its pass on the final count: a held jewel that was counted
  // at the floor contact but then refused must not leave a score below the pass count.
  if (_succeeded && lp.survivor())
    if (const survivor_thresholds* t = lp.thresholds(); t && droppedJewelCount() < t->pass) {
      _succeeded = false;
      _failed = true;
    }

  auto dim = make<RectShape>(screenWidth, screenHeight);
  dim->setFill({0, 0, 0, 200.0 / 255});
  dim->setPosition(_W2, _H2);
  dim->setAlpha(0);
  lp.view->insert(dim);
  lp.dimRect = dim;
  TweenParams dp;
  dp.to(Prop::Alpha, 1);
  dp.time = 1000;
  trackedTo(dim, dp);

  lp.resultsGroup = make<Group>();
  lp.view->insert(lp.resultsGroup);
  if (levels->level_bg_shelf_hide_function) levels->level_bg_shelf_hide_function();
  std::optional<nlohmann::json> recording;
  if (lp.stage() == 0) recording = recorder::stopRecording();

  g_resultsShowing = true;
  g_lastSuccess = _succeeded;
  Group& rg = *lp.resultsGroup;
  if (_failed) {
    if (lp.stage() == 0) leaderboard_utils::replay.reset();
    if (auto img = utils::newImageRect(rg, "Level_Failed_157x120_2x.png", 157, 120)) {
      img->setPosition(_W2, screenTop + 80);
      grow(img, 0.1, 1, 1000, 0, Easing::OutExpo);
    }
    showButtons(screenTop + 180, false);
    if (analytics) analytics->logEvent(lp.levelLabel + " failed");
    logLevelCounter("Failed", lp.levelLabel);
    return;
  }
  if (lp.stage() == 0) leaderboard_utils::replay = recording;
  if (auto img = utils::newImageRect(rg, "Level_Complete_220x90_2x.png", 220, 90)) {
    img->setPosition(_W2, screenTop + 55);
    std::weak_ptr<Image> weak = img;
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
  Outcome o = evaluateSuccess();
  char scoreText[64];
  if (lp.survivor())
    std::snprintf(scoreText, sizeof scoreText, "%d jewels", static_cast<int>(o.score));
  else
    std::snprintf(scoreText, sizeof scoreText, "%.2f sec", o.score);
  auto score = text(rg, scoreText, "white", 0.5, _W2, screenTop + 115);
  grow(score, 0.01, 0.5, 500, 0, Easing::Linear);
  reportOutcome(o);
  if (auto stars = utils::newImageRect(rg, starFilename(o.starIndex), 78, 25)) {
    // Hangs from its top centre while it grows.
    stars->setReferencePoint(RefPoint::TopCenter);
    stars->setPosition(_W2, screenTop + 130);
    grow(stars, 0.01, 1, 500, 500, Easing::Linear);
  }
  double rowY = screenTop + 190;
  if (o.newBest) {
    bestScoreDisplay = text(rg, "New Best Score!", "yellow", 0.5, _W2, screenTop + 175);
    grow(bestScoreDisplay, 0.01, 0.5, 500, 0, Easing::Linear);
    rowY += 30;
  }
  showButtons(rowY, false);
  finishSuccess(o);
}

void showHintPopup(int stage, int level, double touchX, double touchY) {
  lp.hintShowing = true;
  auto g = make<Group>();
  auto black = make<RectShape>(screenWidth, screenHeight);
  black->setFill({0, 0, 0, 1});
  g->insert(black);
  std::string file = "hints/" + std::to_string(stage) + "-" + std::to_string(level) + ".jpg";
  auto pic = utils::newImageRect(*g, file, 256, 1024.0 / 3);
  double picY = 0;
  const std::string* hint = entry(levels->level_hint_text, level);
  if (hint) picY = -40;
  if (pic) pic->setY(picY);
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
    words->setAlpha(0);
    g->insert(words);
    if (more) {
      more->setY(by);
      std::weak_ptr<BitmapText> weakWords = words;
      onPopupPress(more, [weakWords](Image& b) {
        TweenParams out;
        out.to(Prop::Alpha, 0);
        out.time = 300;
        out.onComplete = [](DisplayObject& o) { o.removeSelf(); };
        trackedTo(std::static_pointer_cast<Image>(b.shared_from_this()), out);
        if (auto w = weakWords.lock()) {
          TweenParams in;
          in.to(Prop::Alpha, 1);
          in.time = 600;
          in.delay = 600;
          trackedTo(w, in);
        }
        if (analytics) analytics->logEvent(lp.levelLabel + " another hint viewed");
        logLevelCounter("Another Hint Viewed", lp.levelLabel);
      });
    }
  }
  auto close = utils::newImageRect(*g, "level_select/popup_close_button_68x72.png", 68, 72);
  if (close) {
    close->setScale(0.5, 0.5);
    close->setPosition(128 - 10, picTop + 10);
    onPopupPress(close, [weakPopup, touchX, touchY](Image&) {
      lp.hintShowing = false;
      if (auto popup = weakPopup.lock()) {
        TweenParams p;
        p.to(Prop::X, touchX).to(Prop::Y, touchY).to(Prop::XScale, 0.01).to(Prop::YScale, 0.01);
        p.time = 150;
        p.onComplete = [](DisplayObject& o) { o.removeSelf(); };
        trackedTo(popup, p);
      }
    });
  }
  g->setPosition(touchX, touchY);
  g->setScale(0.01, 0.01);
  lp.view->insert(g);
  lp.hintPopup = g;
  TweenParams p;
  p.to(Prop::X, _W2).to(Prop::Y, _H2).to(Prop::XScale, 1).to(Prop::YScale, 1);
  p.time = 150;
  trackedTo(g, p);
  if (analytics) analytics->logEvent(lp.levelLabel + " hint viewed");
  logLevelCounter("Hint Viewed", lp.levelLabel);
  utils::revmob_show_chance(revmob_chance_showhint);
}

void resetResultsState() {
  g_buttons.clear();
  g_resultsShowing = false;
  g_lastSuccess = false;
}

}  // namespace pellimar
