/*
 * Runs one visit of the replay player, from the fetch to the way out. entered makes a state object
 * whose enter shows a waiting text, registers a callback and asks for the replay; the answer
 * passes through onReplayFetched to show, which fits the recording, creates the playback and
 * builds the controls. A frame listener then drives the playback, while the speed controls just
 * change its speed. A failed fetch, a refused document or one that does not fit ends in
 * leaveReplayPlayer. After teardown, late answers and frames do nothing.
 */
#include "screens/replay_player_scene.h"

#include <cstdio>

#include "app/buttons.h"
#include "app/layout.h"
#include "app/play_state.h"
#include "app/sounds.h"
#include "app/stash.h"
#include "app/utils_images.h"
#include "app/utils_message.h"
#include "app/utils_text.h"
#include "app/zorp_fonts.h"
#include "online/leaderboard_utils.h"
#include "online/server_replies.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "screens/replay_fit.h"

namespace pellimar {

using namespace platform;
namespace lu = leaderboard_utils;

namespace {

Engine& engine() { return Engine::get(); }

constexpr double kControlWidth = 45, kControlHeight = 48;
constexpr double kControlsAboveBottom = 40;
constexpr double kIdleControlScale = 0.8;
constexpr const char* kRestarting = "Replay restarting...";
constexpr double kRestartMessageMs = 2000;
// Kept clear between the recording device's line and the screen's sides.
constexpr double kPlayedOnMargin = 4;

BitmapTextOptions centredLines() {
  BitmapTextOptions o;
  o.lineAlign = "CENTER";
  return o;
}

// Takes child 0 again and again because each removal shifts the rest down; a rising index would
// skip every second child.
void removeAll(Group& view) {
  while (view.numChildren() > 0) view.child(0)->removeSelf();
}

}  // namespace

void leaveReplayPlayer() {
  if (_current_stage == 0) lu::level_id = "*";
  const std::string& previous = engine().scenes().previousName();
  // Falls back to the leaderboard when no previous scene is known, and also when it is the player
  // itself, which would otherwise lead straight back here.
  engine().scenes().gotoScene(previous.empty() || previous == "scene_replay" ? "leaderboard" : previous, 250);
}

ReplayPlayerState::ReplayPlayerState(GroupPtr view) : view_(std::move(view)) {}

void ReplayPlayerState::enter() {
  replayReady = false;
  replayGroup_ = make<Group>();
  view_->insertAt(0, replayGroup_);

  fetchingText =
      utils::newText(*view_, ZORP_FONT1, "Fetching Replay...", "yellow", 0.28, _W2, screenTop + 55, centredLines());
  fetchingText->setReferencePoint(RefPoint::TopCenter);
  fetchingText->setPosition(_W2, screenTop + 55);

  // Registered before getReplay so that even an immediate answer finds it. The callback outlives
  // the visit, hence the weak pointer.
  lu::callback_getReplay = [weak = weak_from_this()] {
    if (auto s = weak.lock()) s->onReplayFetched();
  };
  lu::getReplay(_current_replay_scoreId);
  startFrames();
}

void ReplayPlayerState::startFrames() {
  std::weak_ptr<ReplayPlayerState> weak = weak_from_this();
  frameListener_ = engine().addFrameListener([weak] {
    if (auto s = weak.lock()) s->onReplayFrame();
  });
}

void ReplayPlayerState::onReplayFetched() {
  // The state can still be held by someone after teardown; without this check it would build
  // controls into a view already left.
  if (left_) return;
  std::optional<ReplayDocument> document;
  if (lu::t && statusIsSuccess(*lu::t)) {
    if (auto text = readReplayText(*lu::t)) {
      std::string why;
      document = readReplayDocument(*text, why);
      if (!document) std::printf("scene_replay: replay refused: %s\n", why.c_str());
    }
  }
  // show can still return false for a readable document, and then falls through to the same way
  // out as a missing one.
  if (document && show(std::move(*document))) return;
  // The client has said so when the server answered with a failure; a document that
  // cannot be played is as good as none.
  if (lu::t && statusIsSuccess(*lu::t))
    utils::simple_message_show("Could not fetch replay", 2000, "red");
  leaveReplayPlayer();
}

bool ReplayPlayerState::show(ReplayDocument document) {
  // The fit is tested before anything is changed, so a false return leaves no half-built player
  // behind.
  auto fit = fitReplay(document.sw, document.sh, screenWidth, screenHeight);
  if (!fit) {
    std::printf("scene_replay: a recording screen of %g x %g does not fit\n", document.sw, document.sh);
    return false;
  }
  if (fetchingText) fetchingText->removeSelf();
  fetchingText = nullptr;
  replayGroup_->setPosition(fit->x, fit->y);
  auto shared = std::make_shared<const ReplayDocument>(std::move(document));
  // Must come before buildControls, whose refreshSpeedLook reads the playback's speed to pick the
  // control drawn at full size. The document has been moved from by now, so later code reads it
  // through shared.
  playback.emplace(shared, fit->scale, replayGroup_);
  buildControls();
  // The model is another player's: a long one shrinks, and it stays on the one line
  // below the controls whatever it holds.
  playedOnText = utils::newFittedText(*view_, ZORP_FONT3, "Played on a " + shared->model, "yellow", 0.5, 0,
                                      screenRight - screenLeft - 2 * kPlayedOnMargin, _W2, screenBottom - 2, false);
  playedOnText->setReferencePoint(RefPoint::BottomCenter);
  playedOnText->setPosition(_W2, screenBottom - 2);
  // Set last: onReplayFrame, already running since enter, stays idle until the playback and its
  // controls are complete.
  replayReady = true;
  return true;
}

std::shared_ptr<Image> ReplayPlayerState::speedControl(const char* file, double dx, double speed) {
  auto control = utils::newImageRect(*view_, file, kControlWidth, kControlHeight);
  if (!control) return control;
  control->setPosition(_W2 + dx, screenBottom - kControlsAboveBottom);
  // The state owns the control and the control owns these callbacks, so a strong pointer here
  // would keep both alive for good.
  std::weak_ptr<ReplayPlayerState> weak = weak_from_this();
  PressOptions o;
  o.actOnPress = true;
  o.blocked = [weak] { return popupShowing || weak.expired(); };
  // Clicks only when the speed changes.
  makePressable(control, [weak, speed](TouchEvent&) {
    auto s = weak.lock();
    if (!s) return;
    // Compared before setSpeed, since afterwards the two speeds would be equal and no press would
    // click.
    if (s->playback && s->playback->playbackSpeed != speed) playSound(mouse_click, 1, true);
    s->setSpeed(speed);
  }, o);
  return control;
}

void ReplayPlayerState::buildControls() {
  // Five controls 45 wide stand 55 apart, from -110 to 110 about the centre, which leaves gaps of
  // 10. Each may be null if its image could not be made.
  back = utils::newImageRect(*view_, "btn_back_45x48_2x.png", kControlWidth, kControlHeight);
  if (back) {
    back->setPosition(_W2 - 110, screenBottom - kControlsAboveBottom);
    PressOptions o;
    o.clickOnPress = true;
    o.blocked = [] { return popupShowing; };
    makePressable(back, [](TouchEvent&) { leaveReplayPlayer(); }, o);
  }
  pause = speedControl("btn_pause_45x48_2x.png", -55, 0);
  play = speedControl("btn_play_45x48_2x.png", 0, 1);
  fast4x = speedControl("btn4x_45x48_2x.png", 55, 4);
  fast8x = speedControl("btn8x_45x48_2x.png", 110, 8);
  refreshSpeedLook();
}

void ReplayPlayerState::setSpeed(double speed) {
  if (!playback) return;
  playback->playbackSpeed = speed;
  refreshSpeedLook();
}

void ReplayPlayerState::refreshSpeedLook() {
  const double speed = playback ? playback->playbackSpeed : 1;
  // Back is paired with -1, a speed no control sets, so it keeps the idle size. At speed 4 only
  // fast4x is drawn at 45 by 48; the others shrink to 36 by 38.4.
  const std::pair<const std::shared_ptr<Image>*, double> controls[] = {
      {&back, -1}, {&pause, 0}, {&play, 1}, {&fast4x, 4}, {&fast8x, 8}};
  for (const auto& [control, itsSpeed] : controls) {
    if (!*control) continue;
    const double scale = itsSpeed == speed ? 1 : kIdleControlScale;
    (*control)->setScale(scale, scale);
    (*control)->setFillColor(1, 1, 1);
  }
}

void ReplayPlayerState::onReplayFrame() {
  if (left_ || !replayReady || !playback) return;
  if (!playback->onReplayFrame(engine().now())) return;
  // The message time shrinks with the speed: 2000 ms at 1x, 500 at 4x, 250 at 8x. At speed 0 the
  // division is avoided.
  const double speed = playback->playbackSpeed;
  // Paused at the end (every event within the count-in) the message stays as at 1x.
  utils::simple_message_show(kRestarting, speed > 0 ? kRestartMessageMs / speed : kRestartMessageMs, "green");
}

void ReplayPlayerState::teardown() {
  left_ = true;
  engine().removeFrameListener(frameListener_);
  frameListener_ = 0;
  // popupShowing is shared with other screens; left true, it would keep their buttons blocked.
  popupShowing = false;
}

void ReplayPlayerScene::entered(Group& view) {
  // What an earlier visit left in the view goes now.
  removeAll(view);
  if (!this->view()) return;
  // The state must already be owned by a shared_ptr when enter runs, because weak_from_this gives
  // an empty pointer otherwise.
  state_ = std::make_shared<ReplayPlayerState>(this->view());
  state_->enter();
}

void ReplayPlayerScene::exited(Group&) {
  if (!state_) return;
  // Moved to a local so that player() already reads null during teardown, while the state lives
  // until teardown has returned.
  std::shared_ptr<ReplayPlayerState> leaving = std::move(state_);
  leaving->teardown();
}

void ReplayPlayerScene::destroyed(Group& view) { removeAll(view); }

}  // namespace pellimar
