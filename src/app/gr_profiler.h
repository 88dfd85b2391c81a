#pragma once
// A developer's overlay that graphs the frame rate and the picture memory in use over
// the last minute. The live game never creates one.
#include <deque>
#include <memory>
#include <string>

#include "platform/display.h"

namespace pellimar {

class gr_profiler {
 public:
  // Builds the overlay on the top level of the display and starts sampling at once.
  gr_profiler();
  ~gr_profiler();
  gr_profiler(const gr_profiler&) = delete;
  gr_profiler& operator=(const gr_profiler&) = delete;

  // Starts afresh: empty histories, a new overlay, the clock from now.
  void initialize();
  // Frames per second since the last sample; on the frame of a sample, the rate just taken.
  double currentFps() const;
  // Picture memory in kilobytes.
  double currentMem() const;
  // Frames per second since the start; 0 before any time has passed.
  double averageFps() const;
  double runningTime() const;   // seconds since the start
  double intervalTime() const;  // seconds since the last sample
  // The dark band behind the graphs and their guide lines, across the visible width.
  void backline();
  // Lays the overlay out again for the current visible width.
  void resize();

  const platform::GroupPtr& overlay() const { return overlay_; }
  const std::deque<double>& fpsHistory() const { return fps_.values; }
  const std::deque<double>& memHistory() const { return mem_.values; }
  std::string infoLine() const;
  // The lowest and highest memory as shown, e.g. "512 Kb".
  std::string memLowestLine() const { return mem_.lowText ? mem_.lowText->text() : std::string(); }
  std::string memHighestLine() const { return mem_.highText ? mem_.highText->text() : std::string(); }
  // The graphs' polylines; null until a history holds two values.
  const platform::Line* fpsGraph() const { return fps_.graph.get(); }
  const platform::Line* memGraph() const { return mem_.graph.get(); }

 private:
  struct History {
    std::deque<double> values;  // newest first
    double lowest = 10000000, highest = 0;
    std::shared_ptr<platform::Text> highText, lowText;
    std::shared_ptr<platform::Line> graph;
    double originY = 0;
    platform::Color colour;
    const char* unit = "";
    void add(double v);
    // Writes v into t, keeping t's top-left corner where it was.
    void show(const std::shared_ptr<platform::Text>& t, double v);
  };

  void onFrame();
  void sample(double now);
  void drawGraph(History& h);
  void removeOverlay();

  platform::GroupPtr overlay_, texts_, back_, graphs_;
  std::shared_ptr<platform::Text> info_;
  History fps_, mem_;
  double startMs_ = 0, lastSampleMs_ = 0;
  long frames_ = 0, framesSinceSample_ = 0;
  int listener_ = 0;
};

}  // namespace pellimar
