// How a level ends: the floor rule, the success countdown, the score, the stars and the saved bests.
#include "app/layout.h"
#include "app/outside_services.h"
#include "app/saved_data.h"
#include "app/sounds.h"
#include "app/stash.h"
#include "app/utils_images.h"
#include "app/utils_rating.h"
#include "online/leaderboard_utils.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/timers.h"
#include "platform/tweens.h"
#include "play/level_state.h"
#include "play/replay_events.h"

namespace pellimar {

using namespace platform;

// Counts the jewels now in the group, so one that is removed again no longer counts. Zero once the
// groups are dropped.
int LevelState::droppedJewelCount() const { return droppedGroup ? droppedGroup->numChildren() : 0; }

// Decides the level when a jewel meets the floor. The first verdict stands: later contacts change
// nothing. A time level fails outright, a survivor level passes if enough jewels were dropped.
// Only flags are set here; onGameFrame shows the results.
void LevelState::floorRule() {
  if (_failed || _succeeded) return;
  if (survivor()) {
    const survivor_thresholds* t = thresholds();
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

void LevelState::successCountdownTick() {
  playSound(tick, 1, true);
  successCounter -= 1;
  if (successCounter > 0) {
    if (successTimerDisplay) successTimerDisplay->removeSelf();
    std::string file = "Count_Time_" + std::to_string(successCounter) + "_61x87_2x.png";
    successTimerDisplay = utils::newImageRect(*view, file, 61, 87);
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
    // Reached at zero. If the level has failed in the meantime, perhaps with the results held back
    // by a jewel still being dragged, the countdown must not turn that into a success.
    if (successTimerDisplay) successTimerDisplay->removeSelf();
    successTimerDisplay = nullptr;
    playSound(success, 1, true);
    _succeeded = true;
    // Time since go without the pauses, in milliseconds. Started at 10000, ended at 32500 with
    // 2500 paused gives 20000; evaluateSuccess then takes off the 5 countdown seconds, for a score
    // of 15.00.
    levelDuration = Engine::get().now() - levelStartTime - totalPausedTime;
  }
}

// The counter starts one too high because the first tick runs at once and shows 5. The five timed
// ticks then bring it to 4, 3, 2, 1 and 0, so success comes 5 seconds after the start.
void LevelState::startSuccessCountdown() {
  successCounter = SUCCESS_COUNTDOWN_SECONDS + 1;
  successCountdownTick();
  timerStash["success_timer"] =
      Engine::get().timers().performWithDelay(1000, whileAlive([](LevelState& s) { s.successCountdownTick(); }), 5);
}

std::pair<double, double> LevelState::starLimits() const {
  if (const star_times* st = entry(levels->level_star_times, level())) return {st->threeStars, st->twoStars};
  // Without limits of its own, a level with 10 icons gets 15 and 22.5 seconds, or 18 and 27 when
  // it has a minimum drop height.
  double three = numIcons() * (minDropHeight() ? 1.8 : 1.5);
  return {three, 1.5 * three};
}

Outcome LevelState::evaluateSuccess() const {
  Outcome o;
  auto best = savedData.best_scores.find(levelTitle);
  bool hasBest = best != savedData.best_scores.end();
  if (survivor()) {
    o.score = droppedJewelCount();
    const survivor_thresholds* t = thresholds();
    // Reaching a threshold exactly earns its stars here, while a time must be strictly below its
    // limit: with limits 15 and 22.5, a time of 15.00 gives two stars. A pass earns at least one.
    o.starIndex = t && o.score >= t->threeStars ? 4 : t && o.score >= t->twoStars ? 3 : 2;
    // Equalling the old best is not a new best.
    o.newBest = !hasBest || best->second < o.score;
  } else {
    o.score = levelDuration / 1000.0 - SUCCESS_COUNTDOWN_SECONDS;
    auto [three, two] = starLimits();
    o.starIndex = o.score < three ? 4 : o.score < two ? 3 : 2;
    o.newBest = !hasBest || o.score < best->second;
  }
  return o;
}

void LevelState::reportOutcome(const Outcome& o) {
  // A challenge's score goes to the board of the challenge that was played.
  std::string key = levelTitle;
  if (stage() == 0)
    key = challengePlay && !challengePlay->challengeId().empty() ? challengePlay->challengeId()
                                                                : leaderboard_utils::level_id;
  // One of the two is zero: survivor levels report points, the others report time.
  double points = survivor() ? o.score : 0, time = survivor() ? 0 : o.score;
  leaderboard_utils::secondary_scorePoints = points;
  leaderboard_utils::secondary_scoreTime = time;
  if (stage() == 0 && leaderboard_utils::replay)
    (*leaderboard_utils::replay)[survivor() ? "scorePoints" : "scoreTime"] = replayNumber(o.score);
  leaderboard_utils::reportScore(key, points, time, o.starIndex - 1);
}

void LevelState::finishSuccess(const Outcome& o) {
  if (o.newBest) {
    savedData.best_scores[levelTitle] = o.score;
    savedData.save();
  }
  auto stars = savedData.best_stars.find(levelTitle);
  // Stars are kept apart from the best score and only ever rise, so a weaker run can't take any
  // away.
  if (stars == savedData.best_stars.end() || stars->second < o.starIndex) {
    savedData.best_stars[levelTitle] = o.starIndex;
    savedData.save();
  }
  if (o.starIndex == 4) {
    playSound(cheers, 1, true);
    startFallingStars();
  }
  utils::checkforRatingPopup();
  int starsEarned = o.starIndex - 1;
  if (analytics) analytics->logEvent(levelLabel + " succeeded " + std::to_string(starsEarned) + " stars");
  logLevelCounter("Passed", levelLabel);
  logLevelAverage("Score", levelLabel, o.score);
  logLevelRanged("Stars", levelLabel, starsEarned);
}

}  // namespace pellimar
