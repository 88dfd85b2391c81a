#include "play/level_rules.h"

#include "app/layout.h"
#include "app/outside_services.h"
#include "app/saved_data.h"
#include "app/sounds.h"
#include "app/stash.h"
#include "app/utils_images.h"
#include "app/utils_rating.h"
#include "online/leaderboard_utils.h"
#include "platform/engine.h"
#include "play/level_scene.h"
#include "play/level_state.h"

namespace pellimar {

using namespace platform;

int droppedJewelCount() { return lp.droppedGroup ? lp.droppedGroup->numChildren() : 0; }

void floorRule() {
  if (_failed || _succeeded) return;
  if (lp.survivor()) {
    const survivor_thresholds* t = lp.thresholds();
    if (t && droppedJewelCount() >= t->pass) {
      playSound(success, 3, true);
      _succeeded = true;
    } else {
      playSound(game_show_lose, 2, true);
      _failed = true;
    }
    return;
  }
  playSound(game_show_lose, 2, true);
  _failed = true;
}

namespace {
void successCountdownTick() {
  playSound(tick, 1, true);
  lp.successCounter -= 1;
  if (lp.successCounter > 0) {
    if (successTimerDisplay) successTimerDisplay->removeSelf();
    std::string file = "Count_Time_" + std::to_string(lp.successCounter) + "_61x87_2x.png";
    successTimerDisplay = utils::newImageRect(*lp.view, file, 61, 87);
    if (successTimerDisplay) {
      successTimerDisplay->setPosition(_W2, screenTop + 70);
      successTimerDisplay->setScale(0.2, 0.2);
      TweenParams p;
      p.to(Prop::XScale, 1).to(Prop::YScale, 1);
      p.time = 1000;
      p.easing = Easing::OutExpo;
      trackedTo(successTimerDisplay, p);
    }
  } else if (!_failed) {
    if (successTimerDisplay) successTimerDisplay->removeSelf();
    successTimerDisplay = nullptr;
    playSound(success, 1, true);
    _succeeded = true;
    lp.levelDuration = Engine::get().now() - lp.levelStartTime - lp.totalPausedTime;
  }
}
}  // namespace

void startSuccessCountdown() {
  lp.successCounter = SUCCESS_COUNTDOWN_SECONDS + 1;
  successCountdownTick();
  timerStash["success_timer"] = Engine::get().timers().performWithDelay(1000, [] { successCountdownTick(); }, 5);
}

std::pair<double, double> starLimits() {
  if (const star_times* st = entry(levels->level_star_times, lp.level())) return {st->threeStars, st->twoStars};
  double three = lp.numIcons() * (lp.minDropHeight() ? 1.8 : 1.5);
  return {three, 1.5 * three};
}

Outcome evaluateSuccess() {
  Outcome o;
  auto best = savedData.best_scores.find(lp.levelTitle);
  bool hasBest = best != savedData.best_scores.end();
  if (lp.survivor()) {
    o.score = droppedJewelCount();
    const survivor_thresholds* t = lp.thresholds();
    o.starIndex = t && o.score >= t->threeStars ? 4 : t && o.score >= t->twoStars ? 3 : 2;
    o.newBest = !hasBest || best->second < o.score;
  } else {
    o.score = lp.levelDuration / 1000.0 - SUCCESS_COUNTDOWN_SECONDS;
    auto [three, two] = starLimits();
    o.starIndex = o.score < three ? 4 : o.score < two ? 3 : 2;
    o.newBest = !hasBest || o.score < best->second;
  }
  return o;
}

void reportOutcome(const Outcome& o) {
  std::string key = lp.stage() == 0 ? leaderboard_utils::level_id : lp.levelTitle;
  double points = lp.survivor() ? o.score : 0, time = lp.survivor() ? 0 : o.score;
  leaderboard_utils::secondary_scorePoints = points;
  leaderboard_utils::secondary_scoreTime = time;
  if (lp.stage() == 0 && leaderboard_utils::replay) (*leaderboard_utils::replay)[lp.survivor() ? "scorePoints" : "scoreTime"] = o.score;
  leaderboard_utils::reportScore(key, points, time, o.starIndex - 1);
}

void finishSuccess(const Outcome& o) {
  if (o.newBest) {
    savedData.best_scores[lp.levelTitle] = o.score;
    savedData.save();
  }
  auto stars = savedData.best_stars.find(lp.levelTitle);
  if (stars == savedData.best_stars.end() || stars->second < o.starIndex) {
    savedData.best_stars[lp.levelTitle] = o.starIndex;
    savedData.save();
  }
  if (o.starIndex == 4) {
    playSound(cheers, 1, true);
    startFallingStars();
  }
  utils::checkforRatingPopup();
  int starsEarned = o.starIndex - 1;
  if (analytics) analytics->logEvent(lp.levelLabel + " succeeded " + std::to_string(starsEarned) + " stars");
  logLevelCounter("Passed", lp.levelLabel);
  logLevelAverage("Score", lp.levelLabel, o.score);
  logLevelRanged("Stars", lp.levelLabel, starsEarned);
}

}  // namespace pellimar
