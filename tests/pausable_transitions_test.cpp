// The pausable-transition layer on the game clock: what a pause keeps, how a resume
// continues, and that completion and cancel keep their promises through both.
#include <gtest/gtest.h>

#include <memory>

#include "app/pausable_transitions.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/tweens.h"
#include "test_support.h"

namespace pellimar {
namespace {

using platform::Prop;
using platform::TweenParams;

class PausableTransitions : public pellimar_test::HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    e().setFps(25);  // 40 ms frames: every time below falls on a frame
    obj_ = platform::make<platform::RectShape>(10, 10);
    e().stage().insert(obj_);
  }
  void TearDown() override {
    forgetAllTracked();
    HeadlessEngineTest::TearDown();
  }
  void runTo(double ms) {
    while (e().now() < ms - 1e-9) e().frame();
  }
  TransitionHandle moveX(double to, double time, double delay = 0,
                         platform::Easing easing = platform::Easing::Linear) {
    TweenParams p;
    p.to(Prop::X, to);
    p.time = time;
    p.delay = delay;
    p.easing = easing;
    p.onComplete = [this](platform::DisplayObject&) { ++completed_; };
    return trackedTo(obj_, p);
  }

  std::shared_ptr<platform::RectShape> obj_;
  int completed_ = 0;
};

TEST_F(PausableTransitions, PausedDuringDelayKeepsRestOfDelayAndFullTime) {
  moveX(100, 1000, 500);  // would run 500..1500
  runTo(200);
  pauseTransitions(obj_);
  EXPECT_EQ(pausedCount(obj_), 1u);
  EXPECT_EQ(trackedCount(obj_), 0u);
  runTo(600);
  EXPECT_EQ(obj_->x(), 0);
  resumeTransitions(obj_);  // 300 ms of delay left, then 1000 ms
  runTo(880);
  EXPECT_EQ(obj_->x(), 0);
  runTo(1400);
  EXPECT_NEAR(obj_->x(), 50, 1e-9);
  runTo(1880);
  EXPECT_EQ(completed_, 0);
  runTo(1920);
  EXPECT_EQ(obj_->x(), 100);
  EXPECT_EQ(completed_, 1);
}

TEST_F(PausableTransitions, PausedWhileRunningResumesWithRemainingTimeLinearly) {
  moveX(100, 1000, 0, platform::Easing::InQuad);
  runTo(600);  // 60% of the run
  EXPECT_NEAR(obj_->x(), 36, 1e-9);  // eased before the pause
  pauseTransitions(obj_);
  runTo(1000);
  EXPECT_NEAR(obj_->x(), 36, 1e-9);
  resumeTransitions(obj_);  // no delay, 400 ms, linear from 36 to 100
  runTo(1080);
  EXPECT_NEAR(obj_->x(), 48.8, 1e-9);
  runTo(1200);
  EXPECT_NEAR(obj_->x(), 68, 1e-9);
  runTo(1360);
  EXPECT_EQ(completed_, 0);
  runTo(1400);
  EXPECT_EQ(obj_->x(), 100);
  EXPECT_EQ(completed_, 1);
  EXPECT_EQ(trackedCount(obj_), 0u);
}

TEST_F(PausableTransitions, CancelTrackedNeverCompletes) {
  auto h = moveX(100, 400);
  runTo(120);
  cancelTracked(h);
  EXPECT_FALSE(h.active());
  EXPECT_EQ(trackedCount(obj_), 0u);
  double stoppedAt = obj_->x();
  runTo(1000);
  EXPECT_EQ(completed_, 0);
  EXPECT_EQ(obj_->x(), stoppedAt);
}

TEST_F(PausableTransitions, CancelTrackedAcceptsForeignAndFinishedHandles) {
  // A handle the layer did not make is simply cancelled.
  TweenParams p;
  p.to(Prop::Y, 50);
  p.time = 400;
  TransitionHandle foreign{e().tweens().to(obj_, p), obj_};
  auto mine = moveX(100, 200);
  cancelTracked(foreign);
  EXPECT_FALSE(foreign.active());
  EXPECT_EQ(trackedCount(obj_), 1u);
  runTo(240);
  EXPECT_EQ(completed_, 1);
  EXPECT_EQ(obj_->y(), 0);
  // A handle whose tween has ended changes nothing.
  cancelTracked(mine);
  EXPECT_EQ(completed_, 1);
  cancelTracked(TransitionHandle{});
}

TEST_F(PausableTransitions, CompletesOnceAcrossPausesAndResumes) {
  moveX(100, 1000);
  runTo(200);
  pauseTransitions(obj_);
  runTo(400);
  resumeTransitions(obj_);
  runTo(600);
  pauseTransitions(obj_);
  runTo(800);
  resumeTransitions(obj_);
  runTo(3000);
  EXPECT_EQ(completed_, 1);
  EXPECT_EQ(obj_->x(), 100);
  EXPECT_EQ(trackedCount(obj_), 0u);
  EXPECT_EQ(e().tweens().activeCount(), 0u);
}

TEST_F(PausableTransitions, SecondResumeDoesNotStartTwice) {
  moveX(100, 1000);
  runTo(200);
  pauseTransitions(obj_);
  resumeTransitions(obj_);
  resumeTransitions(obj_);
  EXPECT_EQ(trackedCount(obj_), 1u);
  EXPECT_EQ(e().tweens().activeCount(), 1u);
  runTo(3000);
  EXPECT_EQ(completed_, 1);
}

TEST_F(PausableTransitions, SecondPauseKeepsOnlyItsOwnRecords) {
  int shortDone = 0;
  TweenParams p;
  p.to(Prop::Y, 50);
  p.time = 300;
  p.onComplete = [&](platform::DisplayObject&) { ++shortDone; };
  trackedTo(obj_, p);
  moveX(100, 2000);
  runTo(100);
  pauseTransitions(obj_);
  EXPECT_EQ(pausedCount(obj_), 2u);
  resumeTransitions(obj_);
  runTo(400);  // the short one has ended
  EXPECT_EQ(shortDone, 1);
  pauseTransitions(obj_);
  EXPECT_EQ(pausedCount(obj_), 1u);
  obj_->setY(0);
  resumeTransitions(obj_);
  runTo(5000);
  EXPECT_EQ(shortDone, 1);  // not restarted from the first pause
  EXPECT_EQ(obj_->y(), 0);
  EXPECT_EQ(completed_, 1);
}

TEST_F(PausableTransitions, RunningTransitionsIncludeRestartedTweens) {
  auto original = moveX(100, 1000);
  EXPECT_EQ(runningTransitions(obj_).size(), 1u);
  runTo(200);
  pauseTransitions(obj_);
  EXPECT_TRUE(runningTransitions(obj_).empty());
  resumeTransitions(obj_);
  auto running = runningTransitions(obj_);
  ASSERT_EQ(running.size(), 1u);
  EXPECT_FALSE(running[0] == original);
  EXPECT_TRUE(running[0].active());
  // The filed handle cannot stop the restarted tween; the recorded one can.
  cancelTracked(original);
  EXPECT_TRUE(running[0].active());
  cancelTracked(running[0]);
  runTo(3000);
  EXPECT_EQ(completed_, 0);
  EXPECT_LT(obj_->x(), 100);
}

}  // namespace
}  // namespace pellimar
