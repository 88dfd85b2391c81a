#pragma once
// The playing of one replay document into a display group, on a clock in the
// recording's milliseconds: the events that are due are applied in order, and between
// them every shown object moves in a straight line at an even pace toward its next frame
// sample. At the end the picture is cleared and the next frame starts again at 2000 ms,
// after the recording's count-in.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "online/replay_document.h"
#include "platform/display.h"

namespace pellimar {

struct ShownReplayObject {
  std::shared_ptr<platform::Image> image;
  double time_of_last_positioning = 0;  // replay ms at which its properties were last set
};

class ReplayPlayback {
 public:
  // Where the clock starts, and starts again after the end.
  static constexpr double kStartMs = 2000;

  // replayGroup is the group the objects are drawn in, already placed where the replay
  // shows; replayScale is the fit's scale.
  ReplayPlayback(std::shared_ptr<const ReplayDocument> document, double replayScale, platform::GroupPtr replayGroup);

  // One frame at the ms clock's now; true when it reached the end (and cleared the picture).
  bool onReplayFrame(double now);

  // 0 (paused), 1, 4 or 8.
  double playbackSpeed = 1;

  double movieTime() const { return movieTime_; }
  double replayScale() const { return replayScale_; }
  const platform::GroupPtr& replayGroup() const { return replayGroup_; }
  // The object of id as it is shown, or nullptr.
  const ShownReplayObject* shown(int id) const;

 private:
  void apply(const ReplayDocumentEvent& event);
  void create(int id);
  void interpolate();
  void restart();

  std::shared_ptr<const ReplayDocument> document_;
  double replayScale_;
  platform::GroupPtr replayGroup_;
  double movieTime_ = kStartMs;
  std::optional<double> lastFrameTime_;  // nothing: the next frame sets the clock to the start
  std::optional<std::size_t> nextEventIndex_;  // nothing: the restart marker
  std::vector<std::optional<ShownReplayObject>> shownObjects_;  // by id - 1
  std::size_t unshownRecords_ = 0;  // records of objects not shown, in this round
};

}  // namespace pellimar
