#pragma once
// Where a replay recorded on one screen shows on this one: scaled down to fit when the
// recording was wider or taller, then shrunk to leave room for the controls below it.
#include <optional>

namespace pellimar {

struct ReplayFit {
  double scale = 1;  // s: recorded positions and sizes times s
  double x = 0, y = 0;  // where the replay's group sits
};

// Nothing when the recording leaves no room to show it (a scale not above 0).
std::optional<ReplayFit> fitReplay(double recordedWidth, double recordedHeight, double screenWidth,
                                   double screenHeight);

}  // namespace pellimar
