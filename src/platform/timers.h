#pragma once
// One-shot and repeating timers on the game clock. A timer fires on the first frame at
// or after it is due; a repeat is scheduled from the previous due time, so it never drifts.
#include <functional>
#include <memory>
#include <vector>

namespace platform {

struct TimerRecord {
  std::function<void(int count)> fn;
  double delayMs = 0;
  double dueMs = 0;
  int iterations = 1;  // 0 = for ever
  int fired = 0;
  bool cancelled = false, paused = false, done = false;
  double remainingMs = 0;  // while paused
  unsigned long long seq = 0;
};

class TimerHandle {
 public:
  TimerHandle() = default;
  explicit TimerHandle(std::shared_ptr<TimerRecord> r) : r_(std::move(r)) {}
  void cancel();
  void pause();
  void resume();
  bool active() const { return r_ && !r_->cancelled && !r_->done; }
  bool valid() const { return static_cast<bool>(r_); }
  int count() const { return r_ ? r_->fired : 0; }
  bool operator==(const TimerHandle& o) const { return r_ == o.r_; }

 private:
  std::shared_ptr<TimerRecord> r_;
};

class Timers {
 public:
  TimerHandle performWithDelay(double delayMs, std::function<void(int count)> fn, int iterations = 1);
  TimerHandle performWithDelay(double delayMs, std::function<void()> fn, int iterations = 1) {
    return performWithDelay(delayMs, [f = std::move(fn)](int) { f(); }, iterations);
  }
  // Fires every timer due at now, in due order.
  void update(double nowMs);
  size_t pendingCount() const;
  void clear() { timers_.clear(); }

 private:
  std::vector<std::shared_ptr<TimerRecord>> timers_;
  unsigned long long seq_ = 0;
};

}  // namespace platform
