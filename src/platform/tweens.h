#pragma once
// Tweens of display-object properties on the game clock. A completion callback runs
// exactly once at the end and never after a cancel; a tween whose object has been
// removed ends silently.
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/display.h"

namespace platform {

enum class Easing { Linear, InQuad, OutQuad, InOutQuad, OutExpo };
double ease(Easing e, double t);  // t in [0, 1]

struct TweenParams {
  std::vector<std::pair<Prop, double>> targets;
  std::optional<double> time;  // ms; 500 when not given
  double delay = 0;
  Easing easing = Easing::Linear;
  std::function<void(DisplayObject&)> onComplete;
  std::function<void(DisplayObject&)> onStart;

  TweenParams& to(Prop p, double v) {
    targets.emplace_back(p, v);
    return *this;
  }
};

struct TweenRecord {
  std::weak_ptr<DisplayObject> target;
  TweenParams params;
  double beginMs = 0;  // when the run starts (after the delay)
  std::vector<double> from;
  bool started = false, cancelled = false, done = false;
};

class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<TweenRecord> r) : r_(std::move(r)) {}
  void cancel() {
    if (r_) r_->cancelled = true;
  }
  bool active() const { return r_ && !r_->cancelled && !r_->done; }
  bool valid() const { return static_cast<bool>(r_); }
  std::shared_ptr<DisplayObject> object() const { return r_ ? r_->target.lock() : nullptr; }
  bool operator==(const TweenHandle& o) const { return r_ == o.r_; }
  const TweenRecord* record() const { return r_.get(); }

 private:
  std::shared_ptr<TweenRecord> r_;
};

class Tweens {
 public:
  TweenHandle to(const ObjectPtr& obj, TweenParams params);
  void update(double nowMs);
  size_t activeCount() const;
  void clear() { tweens_.clear(); }

 private:
  std::vector<std::shared_ptr<TweenRecord>> tweens_;
};

}  // namespace platform
