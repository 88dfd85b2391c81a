#include "platform/timers.h"

#include <algorithm>

#include "platform/clock.h"

namespace platform {

void TimerHandle::cancel() {
  if (r_) r_->cancelled = true;
}

void TimerHandle::pause() {
  if (!active() || r_->paused) return;
  r_->paused = true;
  r_->remainingMs = r_->dueMs - nowMs();
}

void TimerHandle::resume() {
  if (!active() || !r_->paused) return;
  r_->paused = false;
  r_->dueMs = nowMs() + r_->remainingMs;
}

TimerHandle Timers::performWithDelay(double delayMs, std::function<void(int)> fn, int iterations) {
  auto r = std::make_shared<TimerRecord>();
  r->fn = std::move(fn);
  r->delayMs = delayMs;
  r->dueMs = nowMs() + delayMs;
  r->iterations = iterations;
  r->seq = seq_++;
  timers_.push_back(r);
  return TimerHandle(r);
}

void Timers::update(double now) {
  // Take the due ones first: callbacks may add or cancel timers.
  std::vector<std::shared_ptr<TimerRecord>> due;
  for (auto& t : timers_)
    // The frame clock is fractional: a hair's difference must not cost a whole frame.
    if (!t->cancelled && !t->done && !t->paused && t->dueMs <= now + 1e-6) due.push_back(t);
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    return a->dueMs != b->dueMs ? a->dueMs < b->dueMs : a->seq < b->seq;
  });
  for (auto& t : due) {
    if (t->cancelled || t->paused || t->done) continue;
    t->fired++;
    if (t->iterations > 0 && t->fired >= t->iterations)
      t->done = true;
    else
      t->dueMs += std::max(t->delayMs, 1e-6);
    auto fn = t->fn;  // the callback may cancel (and so release) its own timer
    if (fn) fn(t->fired);
  }
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->cancelled || t->done; }),
                timers_.end());
}

size_t Timers::pendingCount() const {
  size_t n = 0;
  for (auto& t : timers_)
    if (!t->cancelled && !t->done) ++n;
  return n;
}

}  // namespace platform
