// Tweens and timers driven by the engine's fixed-step clock: easing curves, property
// values frame by frame, when completions and timers fire, and cancelling mid-run.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "platform/display.h"
#include "platform/timers.h"
#include "platform/tweens.h"
#include "test_support.h"

namespace {

using platform::Easing;
using platform::Prop;
using platform::TweenParams;
using pellimar_test::HeadlessEngineTest;

TEST(PlatformEasing, ValuesAtFixedPoints) {
  struct Case {
    Easing easing;
    const char* name;
    double at[5];  // t = 0, 0.25, 0.5, 0.75, 1
  } cases[] = {
      {Easing::Linear, "linear", {0, 0.25, 0.5, 0.75, 1}},
      {Easing::InQuad, "inQuad", {0, 0.0625, 0.25, 0.5625, 1}},
      {Easing::OutQuad, "outQuad", {0, 0.4375, 0.75, 0.9375, 1}},
      {Easing::InOutQuad, "inOutQuad", {0, 0.125, 0.5, 0.875, 1}},
      {Easing::OutExpo, "outExpo", {0, 1 - std::pow(2.0, -2.5), 1 - 1.0 / 32, 1 - std::pow(2.0, -7.5), 1}},
  };
  for (const auto& c : cases)
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(platform::ease(c.easing, i * 0.25), c.at[i], 1e-12) << c.name << " t=" << i * 0.25;
}

// The frame numbers in these tests rest on a step of 1000 / 30 ms: 3 frames make 100 ms and 30
// make a second. A different step would change the expected tables.
class PlatformTimeline : public HeadlessEngineTest {
 protected:
  // The stage holds one reference and the caller another, so a test can still read the object
  // after removeSelf.
  platform::ObjectPtr box() {
    auto r = platform::make<platform::RectShape>(10, 10);
    e().stage().insert(r);
    return r;
  }
  // The engine's frame is the first one at or after t.
  void expectFirstFrameAtOrAfter(double frameTime, double t) {
    // Together the two checks allow exactly one frame: this one is not early, and the one before
    // it was. For t = 250 the frame at 266.7 ms passes, while those at 233.3 and 300 fail.
    EXPECT_GE(frameTime, t);
    EXPECT_LT(frameTime - e().frameMs(), t);
  }
};

TEST_F(PlatformTimeline, AlphaTweenWithDelayFrameByFrame) {
  auto obj = box();
  int completions = 0;
  double completedAt = -1, alphaAtCompletion = -1;
  TweenParams p;
  p.to(Prop::Alpha, 0);
  p.time = 300;
  p.delay = 100;
  // Alpha is read inside the callback to show that the end value is already applied when
  // onComplete runs.
  p.onComplete = [&](platform::DisplayObject& o) {
    ++completions;
    completedAt = e().now();
    alphaAtCompletion = o.alpha();
  };
  e().tweens().to(obj, p);

  // Linear from 1 at 100 ms to 0 at 400 ms.
  struct {
    // Counted from the start of the tween. Frame 6 is at 200 ms, 100 ms into the 300 ms run, so
    // alpha is 1 - 100 / 300; frame 11 is at 366.7 ms, which gives 1 - 800 / 900.
    int frame;
    double alpha;
  } expected[] = {{1, 1}, {2, 1}, {6, 1 - 100.0 / 300}, {9, 1 - 200.0 / 300}, {11, 1 - 800.0 / 900}, {12, 0}, {20, 0}};
  int frame = 0;
  for (const auto& x : expected) {
    // The clock only moves forward, so the rows must be in rising order of frame. Frames 1 and 2
    // fall inside the delay, and frame 20 shows that the value stays put after the end.
    while (frame < x.frame) {
      e().frame();
      ++frame;
    }
    EXPECT_NEAR(obj->alpha(), x.alpha, 1e-9) << "frame " << x.frame;
  }
  EXPECT_EQ(completions, 1);
  expectFirstFrameAtOrAfter(completedAt, 400);
  EXPECT_EQ(alphaAtCompletion, 0);
  EXPECT_EQ(e().tweens().activeCount(), 0u);
}

TEST_F(PlatformTimeline, CancelledTweenRunsNothing) {
  // One cancelled before it starts, one cancelled halfway.
  struct Run {
    platform::ObjectPtr obj;
    platform::TweenHandle handle;
    int starts = 0, completions = 0;
  } before, during;
  for (Run* r : {&before, &during}) {
    r->obj = box();
    TweenParams p;
    p.to(Prop::X, 100);
    p.time = 300;
    // r is captured by value: it is the loop's own variable, while the Run it points to outlives
    // the loop.
    p.onStart = [r](platform::DisplayObject&) { ++r->starts; };
    p.onComplete = [r](platform::DisplayObject&) { ++r->completions; };
    r->handle = e().tweens().to(r->obj, p);
  }
  // No frame has run yet, so this tween must not even report a start.
  before.handle.cancel();
  // Three frames are 100 of the 300 ms, enough for x to have left 0 but not to reach 100.
  frames(3);
  double xMid = during.obj->x();
  during.handle.cancel();
  frames(20);
  EXPECT_EQ(before.obj->x(), 0);
  EXPECT_EQ(before.starts, 0);
  EXPECT_GT(xMid, 0);
  EXPECT_EQ(during.obj->x(), xMid);
  EXPECT_EQ(during.starts, 1);
  for (Run* r : {&before, &during}) {
    EXPECT_EQ(r->completions, 0);
    EXPECT_FALSE(r->handle.active());
  }
  EXPECT_EQ(e().tweens().activeCount(), 0u);
}

TEST_F(PlatformTimeline, RemovedObjectEndsItsTweensSilently) {
  auto obj = box();
  int completions = 0;
  TweenParams p;
  p.to(Prop::Y, 50).to(Prop::Rotation, 90);
  p.time = 200;
  p.onComplete = [&](platform::DisplayObject&) { ++completions; };
  // Two properties share one tween and one handle, so the removal has to end both together.
  auto h = e().tweens().to(obj, p);
  frames(2);
  // Only 2 of the 6 frames have run here. The 20 that follow would finish the tween if the removal
  // had not ended it.
  obj->removeSelf();
  double yAtRemoval = obj->y();
  frames(20);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(obj->y(), yAtRemoval);
  EXPECT_FALSE(h.active());
  EXPECT_EQ(e().tweens().activeCount(), 0u);
}

TEST_F(PlatformTimeline, TweenStartedFromACompletionRuns) {
  auto obj = box();
  std::vector<const char*> log;
  // Declared before the first tween because that one's completion uses it by reference.
  TweenParams second;
  second.to(Prop::X, 100);
  second.time = 100;
  second.onComplete = [&](platform::DisplayObject&) { log.push_back("second"); };
  TweenParams first;
  first.to(Prop::Alpha, 0.5);
  first.time = 100;
  first.onComplete = [&](platform::DisplayObject& o) {
    log.push_back("first");
    // The callback gets a plain reference, but a tween is started on a shared pointer, hence
    // shared_from_this. The new tween is added while the engine is still handling the completion
    // of the old one.
    e().tweens().to(o.shared_from_this(), second);
  };
  e().tweens().to(obj, first);
  frames(15);
  ASSERT_EQ(log.size(), 2u);
  // The log holds char pointers, so the text is compared rather than the addresses.
  EXPECT_STREQ(log[0], "first");
  EXPECT_STREQ(log[1], "second");
  EXPECT_EQ(obj->alpha(), 0.5);
  EXPECT_EQ(obj->x(), 100);
}

TEST_F(PlatformTimeline, OneShotTimerFiresOnFirstFrameAtOrAfterDue) {
  for (double delay : {10.0, 100.0, 250.0, 1000.0}) {
    SCOPED_TRACE(delay);
    // The clock runs on from one delay to the next, so each due time is measured from here and not
    // from 0.
    double start = e().now();
    std::vector<double> fired;
    e().timers().performWithDelay(delay, [&] { fired.push_back(e().now()); });
    // 40 frames are 1333 ms, past the longest delay, with room for a wrong second firing to show.
    for (int i = 0; i < 40; ++i) e().frame();
    ASSERT_EQ(fired.size(), 1u);
    expectFirstFrameAtOrAfter(fired[0], start + delay);
  }
  EXPECT_EQ(e().timers().pendingCount(), 0u);
}

struct RepeatCase {
  double delayMs;
  int count;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RepeatCase. It makes the parameter readable in test output.
void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.count << " x " << c.delayMs << " ms"; }

class PlatformRepeatingTimer : public PlatformTimeline, public ::testing::WithParamInterface<RepeatCase> {};

// A repeat is due a whole delay after the previous due time, not after the frame it fired on.
TEST_P(PlatformRepeatingTimer, FiresCountTimesWithoutDrift) {
  const RepeatCase& c = GetParam();
  std::vector<int> counts;
  std::vector<double> times;
  auto h = e().timers().performWithDelay(
      c.delayMs,
      [&](int n) {
        counts.push_back(n);
        times.push_back(e().now());
      },
      c.count);
  // Runs two delays longer than needed, so one firing too many would be caught. For 5 x 70 ms that
  // is 490 / 33.3, cut to 14, plus 2: 16 frames or 533 ms, with the last firing due at 350.
  int total = static_cast<int>((c.count + 2) * c.delayMs / e().frameMs()) + 2;
  frames(total);
  ASSERT_EQ(times.size(), static_cast<size_t>(c.count));
  for (int i = 0; i < c.count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(counts[i], i + 1);
    // Due times are counted from 0, where the clock stands when the timer is made. With 50 ms they
    // are 50, 100, 150 and so on, met at 66.7, 100 and 166.7. Counting from the frame that fired
    // would put the second at 133.3, and the check would fail.
    expectFirstFrameAtOrAfter(times[i], (i + 1) * c.delayMs);
  }
  EXPECT_FALSE(h.active());
  EXPECT_EQ(h.count(), c.count);
  EXPECT_EQ(e().timers().pendingCount(), 0u);
}

// 1000 ms is a whole number of frames, while 50 and 70 fall between frames, which is where drift
// would build up.
INSTANTIATE_TEST_SUITE_P(PlatformTimers, PlatformRepeatingTimer,
                         ::testing::Values(RepeatCase{1000, 3}, RepeatCase{50, 6}, RepeatCase{70, 5}));

TEST_F(PlatformTimeline, PauseShiftsTheDueTimeByThePause) {
  std::vector<double> fired;
  // 1010 ms lies between frames 30 and 31, so a small rounding error in the shifted time cannot
  // change the frame it fires on.
  auto h = e().timers().performWithDelay(1010, [&] { fired.push_back(e().now()); });
  frames(15);
  double pausedAt = e().now();
  h.pause();
  frames(40);  // past the original due time
  EXPECT_GT(e().now(), 1010);
  EXPECT_TRUE(fired.empty());
  double resumedAt = e().now();
  h.resume();
  frames(40);
  ASSERT_EQ(fired.size(), 1u);
  // The pause lasts 40 frames, 1333.3 ms, which moves the due time to 2343.3; the frame at 2366.7
  // is the first to reach it.
  expectFirstFrameAtOrAfter(fired[0], 1010 + (resumedAt - pausedAt));
}

TEST_F(PlatformTimeline, CancelInsideOwnCallbackStopsIt) {
  int calls = 0;
  // Declared ahead of the timer because the callback captures it by reference and uses it only
  // once the assignment is done.
  platform::TimerHandle h;
  h = e().timers().performWithDelay(
      50,
      [&](int n) {
        ++calls;
        if (n == 2) h.cancel();
      },
      0);
  // 1000 ms would hold 20 firings at 50 ms, so only the cancel can account for the count of 2.
  frames(30);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(h.active());
  EXPECT_EQ(e().timers().pendingCount(), 0u);
}

TEST_F(PlatformTimeline, CancelledTimerNeverFires) {
  bool fired = false;
  auto h = e().timers().performWithDelay(100, [&] { fired = true; });
  frames(1);
  h.cancel();
  frames(10);
  EXPECT_FALSE(fired);
}

}  // namespace
