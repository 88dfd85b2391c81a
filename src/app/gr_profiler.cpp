/*
 * Counts frames through an engine frame listener and, about once a second, pushes the frame rate
 * and the texture memory onto two histories whose graphs are then redrawn. The info line is
 * rewritten on every frame, between samples too. initialize can run again for a restart, because
 * it drops the old listener and overlay before it builds new ones. Positions across the screen
 * come from _W, so the layout values must be set before a profiler is made.
 */
#include "app/gr_profiler.h"

#include <algorithm>
#include <cmath>

#include "app/layout.h"
#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/images.h"

namespace pellimar {

using namespace platform;

namespace {

constexpr size_t kHistoryLength = 60;
constexpr double kGraphLeft = 65, kFpsOriginY = 45, kMemOriginY = 90, kGraphHeight = 35;
constexpr double kInfoLeft = 10, kInfoTop = 98, kValueLeft = 17;
constexpr const char* kFont = "sans";
const Color kTextColour{204 / 255.0, 204 / 255.0, 204 / 255.0, 1};
const Color kFpsColour{51 / 255.0, 204 / 255.0, 0, 1};
const Color kMemColour{221 / 255.0, 102 / 255.0, 0, 1};

// The clock's steps are not exact in binary: 30 frames over "1 s" can come out as 29.999...
constexpr double kClockNoise = 1e-6;

std::string whole(double v) { return std::to_string(static_cast<long long>(v + kClockNoise)); }
// A rate without the clock's noise, so that an even rate graphs as a flat line.
double steady(double rate) { return std::round(rate / kClockNoise) * kClockNoise; }

// System-font texts are centred on their position; these keep their top-left corner.
void placeTopLeft(Text& t, double left, double top) { t.setPosition(left + t.width() / 2, top + t.height() / 2); }

std::shared_ptr<Text> newText(Group& parent, const char* text, double size, double left, double top) {
  auto t = make<Text>(text, kFont, size);
  t->setTextColor(kTextColour);
  placeTopLeft(*t, left, top);
  parent.insert(t);
  return t;
}

ObjectPtr guide(double x1, double y1, double x2, double y2) {
  auto l = make<Line>(x1, y1, x2, y2);
  l->setColor({1, 1, 1, 1});
  l->setAlpha(50 / 255.0);
  l->setStrokeWidth(1);
  return l;
}

}  // namespace

gr_profiler::gr_profiler() { initialize(); }

gr_profiler::~gr_profiler() {
  // The listener captures this, so it has to go before the object does. instance() is tested for
  // null, unlike the get() used elsewhere, so that a profiler can also be destroyed when there is
  // no engine.
  if (Engine* e = Engine::instance()) e->removeFrameListener(listener_);
  removeOverlay();
}

void gr_profiler::removeOverlay() {
  if (overlay_) overlay_->removeSelf();
  overlay_.reset();
}

void gr_profiler::initialize() {
  Engine& e = Engine::get();
  // On a restart the old listener has to go first, or onFrame would run twice a frame and double
  // both counts.
  e.removeFrameListener(listener_);
  removeOverlay();

  startMs_ = lastSampleMs_ = e.now();
  frames_ = framesSinceSample_ = 0;
  // A fresh History also lets go of the old texts and graph and resets the extremes, so values
  // from before the restart cannot stretch the new graph.
  fps_ = History{};
  mem_ = History{};
  fps_.originY = kFpsOriginY;
  fps_.colour = kFpsColour;
  fps_.unit = " Fps";
  mem_.originY = kMemOriginY;
  mem_.colour = kMemColour;
  mem_.unit = " Kb";

  overlay_ = make<Group>();
  texts_ = make<Group>();
  back_ = make<Group>();
  graphs_ = make<Group>();
  overlay_->insert(texts_);
  overlay_->insert(back_);
  overlay_->insert(graphs_);
  info_ = newText(*texts_, "Fps", 11, kInfoLeft, kInfoTop);
  fps_.highText = newText(*texts_, "0", 9, kValueLeft, 5);
  fps_.lowText = newText(*texts_, "0", 9, kValueLeft, 37);
  mem_.highText = newText(*texts_, "0", 9, kValueLeft, 50);
  mem_.lowText = newText(*texts_, "0", 9, kValueLeft, 83);
  backline();
  e.stage().insert(overlay_);

  listener_ = e.addFrameListener([this] { onFrame(); });
}

// Empties the group before filling it, so that repeated calls do not stack bands and guide lines
// on top of each other.
void gr_profiler::backline() {
  while (back_->numChildren() > 0) back_->child(0)->removeSelf();
  auto band = make<RectShape>(_W, 120);
  band->setFill({0, 0, 0, 1});
  band->setAlpha(128 / 255.0);
  band->setReferencePoint(RefPoint::TopLeft);
  band->setPosition(0, 0);
  back_->insert(band);
  const double right = _W - 15;
  back_->insert(guide(kGraphLeft, kFpsOriginY, kGraphLeft, 10));
  back_->insert(guide(kGraphLeft, kFpsOriginY, right, kFpsOriginY));
  back_->insert(guide(kGraphLeft, kMemOriginY, kGraphLeft, 55));
  back_->insert(guide(kGraphLeft, kMemOriginY, right, kMemOriginY));
}

// The texts stay where they are, as they are placed from the left edge; the band, the guides and
// the graphs depend on _W and are rebuilt.
void gr_profiler::resize() {
  backline();
  drawGraph(fps_);
  drawGraph(mem_);
}

double gr_profiler::runningTime() const { return (Engine::get().now() - startMs_) / 1000; }
double gr_profiler::intervalTime() const { return (Engine::get().now() - lastSampleMs_) / 1000; }

double gr_profiler::currentFps() const {
  double span = intervalTime();
  // Right after a sample both the count and the span can be 0, which would give 0/0. The newest
  // history value stands in for the rate then, or 0 if nothing has been sampled yet.
  if (span > 0) return steady(framesSinceSample_ / span);
  return fps_.values.empty() ? 0 : fps_.values.front();
}

double gr_profiler::currentMem() const { return Engine::get().images().textureBytes() / 1024.0; }

double gr_profiler::averageFps() const {
  double span = runningTime();
  return span > 0 ? steady(frames_ / span) : 0;
}

std::string gr_profiler::infoLine() const { return info_ ? info_->text() : std::string(); }

void gr_profiler::History::show(const std::shared_ptr<Text>& t, double v) {
  // Taken before setText, because the position is the text's centre and a new text can change the
  // height the corner is worked out from.
  const double top = t->y() - t->height() / 2;
  t->setText(whole(v) + unit);
  placeTopLeft(*t, kValueLeft, top);
}

void gr_profiler::History::add(double v) {
  values.push_front(v);
  // Until the history is full, the running extremes below are enough. The 61st value pushes out
  // the oldest, which may have been the lowest or highest, so both are searched for again among
  // the 60 that remain.
  if (values.size() > kHistoryLength) {
    values.pop_back();
    auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    lowest = *lo;
    highest = *hi;
  }
  lowest = std::min(lowest, v);
  highest = std::max(highest, v);
  show(highText, highest);
  show(lowText, lowest);
}

void gr_profiler::sample(double now) {
  // currentFps divides framesSinceSample_ by the time since lastSampleMs_, so it has to be read
  // before those two are reset.
  fps_.add(currentFps());
  mem_.add(currentMem());
  lastSampleMs_ = now;
  framesSinceSample_ = 0;
  drawGraph(fps_);
  drawGraph(mem_);
}

void gr_profiler::drawGraph(History& h) {
  if (h.graph) h.graph->removeSelf();
  h.graph.reset();
  if (h.values.size() < 2) return;
  // 60 values span 59 steps, so a full history is _W - 80 wide and ends at 65 + _W - 80 = _W - 15,
  // the right end of the guide line.
  const double step = (_W - 80) / (kHistoryLength - 1);
  // If all values are equal the range would be 0; taking 1 avoids the division by zero and puts
  // the line on the origin.
  const double range = h.highest - h.lowest > 0 ? h.highest - h.lowest : 1;
  // Negative is upwards from the origin: with a lowest of 20 and a highest of 60, the value 40
  // lies at -17.5 and 60 at -35.
  auto y = [&](size_t i) { return -kGraphHeight * (h.values[i] - h.lowest) / range; };
  // Index 0 is the newest value, so the graph runs from now at the left back in time to the right.
  h.graph = make<Line>(0, y(0), step, y(1));
  for (size_t i = 2; i < h.values.size(); ++i) h.graph->append(step * static_cast<double>(i), y(i));
  h.graph->setColor(h.colour);
  h.graph->setStrokeWidth(1);
  h.graph->setPosition(kGraphLeft, h.originY);
  graphs_->insert(h.graph);
}

void gr_profiler::onFrame() {
  const double now = Engine::get().now();
  ++frames_;
  ++framesSinceSample_;
  // The tolerance lets a frame at 999.9999999 ms count as a full second. A later frame does no
  // harm to the rate, which is divided by the time that really passed.
  if (now - lastSampleMs_ >= 1000 - kClockNoise) sample(now);
  info_->setText("Avg Fps " + whole(averageFps()) + "  |  Mem " + whole(currentMem()) + " Kb" + "  |  Fps " +
                 whole(currentFps()));
  placeTopLeft(*info_, kInfoLeft, kInfoTop);
}

}  // namespace pellimar
