#pragma once
// The replay player "scene_replay": fetches the replay of the score the leaderboard's
// Watch it chose, fits it to this screen and plays it again and again, with Back, pause,
// play, 4x and 8x below it and the recording device's model at the bottom.
#include <memory>
#include <optional>
#include <string>

#include "online/replay_document.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "platform/scenes.h"
#include "screens/replay_playback.h"

namespace pellimar {

// The way back from the replay player, by its Back control or a failed fetch: the
// current challenge's board asked for afresh on stage 0, and the scene it came from.
void leaveReplayPlayer();

// One visit of the player: made on entry, dropped on exit. A fetch that answers after
// the visit ended finds it gone and loads nothing.
class ReplayPlayerState : public std::enable_shared_from_this<ReplayPlayerState> {
 public:
  explicit ReplayPlayerState(platform::GroupPtr view);
  // Shows "Fetching Replay...", asks for the replay and starts the frames.
  void enter();
  // The fetch's answer: the document played, or the way back.
  void onReplayFetched();
  // Fits and shows a checked document and builds the controls; false when it cannot be
  // fitted to this screen.
  bool show(ReplayDocument document);
  void startFrames();
  void onReplayFrame();
  void setSpeed(double speed);
  void teardown();

  bool replayReady = false;
  std::optional<ReplayPlayback> playback;  // once the document is in
  std::shared_ptr<platform::BitmapText> fetchingText, playedOnText;
  std::shared_ptr<platform::Image> back, pause, play, fast4x, fast8x;

 private:
  void buildControls();
  void refreshSpeedLook();
  std::shared_ptr<platform::Image> speedControl(const char* file, double dx, double speed);

  platform::GroupPtr view_;
  platform::GroupPtr replayGroup_;  // below everything else; the playback's once it plays
  int frameListener_ = 0;
  bool left_ = false;
};

class ReplayPlayerScene : public platform::Scene {
 public:
  void entered(platform::Group& view) override;
  void exited(platform::Group& view) override;
  void destroyed(platform::Group& view) override;
  // The visit on show; null while the scene is not entered.
  ReplayPlayerState* player() const { return state_.get(); }

 private:
  std::shared_ptr<ReplayPlayerState> state_;
};

}  // namespace pellimar
