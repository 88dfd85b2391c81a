// Scene changes: the order of the handlers, when the change happens, and purging.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/scenes.h"
#include "test_support.h"

namespace {

using pellimar_test::HeadlessEngineTest;
using Log = std::vector<std::string>;

// Each scene writes its handler calls into one log shared by the whole test, so the order across
// scenes can be compared as a single list. The fixture registers three such scenes under the names
// a, b and c. A test asks for a change with gotoScene, lets settle() run frames until it is over,
// then checks the log, the current scene and the views.
class LoggingScene : public platform::Scene {
 public:
  LoggingScene(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  void created(platform::Group&) override { log_.push_back("created " + name_); }
  void entered(platform::Group&) override { log_.push_back("entered " + name_); }
  void exited(platform::Group&) override { log_.push_back("exited " + name_); }
  void destroyed(platform::Group&) override { log_.push_back("destroyed " + name_); }

 private:
  std::string name_;
  Log& log_;
};

class PlatformScenes : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    for (const char* n : {"a", "b", "c"})
      e().scenes().registerScene(n, [this, n] { return std::make_unique<LoggingScene>(n, log); });
  }
  // Runs frames until the change settles; returns the frame on which the log first grew.
  long settle() {
    long firstChange = -1;
    size_t before = log.size();
    for (int i = 0; i < 100 && (i == 0 || e().scenes().transitioning()); ++i) {
      e().frame();
      if (firstChange < 0 && log.size() != before) firstChange = e().frameCount();
    }
    return firstChange;
  }
  Log log;
};

TEST_F(PlatformScenes, ChangeHappensOnALaterFrame) {
  e().scenes().gotoScene("a");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(settle(), 1);
  EXPECT_EQ(e().scenes().currentName(), "a");
  long asked = e().frameCount();
  e().scenes().gotoScene("b");
  EXPECT_EQ(e().scenes().currentName(), "a");
  EXPECT_EQ(settle(), asked + 1);
  EXPECT_EQ(e().scenes().currentName(), "b");
  EXPECT_EQ(e().scenes().previousName(), "a");
}

TEST_F(PlatformScenes, FadeExitsOldBeforeEnteringNew) {
  e().scenes().gotoScene("a");
  settle();
  // Drops the entries of the first change, so the list below holds the fade alone.
  log.clear();
  long asked = e().frameCount();
  e().scenes().gotoScene("b", 600);
  long changed = settle();
  EXPECT_EQ(log, (Log{"exited a", "created b", "entered b"}));
  // The old view fades out for half the time before the new one comes in.
  EXPECT_GE((changed - asked) * e().frameMs(), 300);
  EXPECT_FALSE(e().scenes().scene("a")->view()->isVisible());
  EXPECT_EQ(e().scenes().current()->view()->alpha(), 1);
}

TEST_F(PlatformScenes, PurgeOthersDestroysEveryOtherView) {
  for (const char* n : {"a", "b", "c"}) {
    e().scenes().gotoScene(n);
    settle();
  }
  log.clear();
  // Held here because the scene lets go of its view when purged, and the removed view is still
  // examined below.
  auto viewA = e().scenes().scene("a")->view();
  e().scenes().purgeOthers();
  EXPECT_EQ(log, (Log{"destroyed a", "destroyed b"}));
  EXPECT_TRUE(viewA->isRemoved());
  EXPECT_EQ(e().scenes().scene("a")->view(), nullptr);
  EXPECT_NE(e().scenes().current()->view(), nullptr);
  // Coming back creates the view afresh.
  log.clear();
  e().scenes().gotoScene("a");
  settle();
  // c was current during the purge and kept its view, so it is only exited; a lost its view and
  // goes through created again.
  EXPECT_EQ(log, (Log{"exited c", "created a", "entered a"}));
}

}  // namespace
