// The lightning bolt on a headless engine: its lines per frame, when it ends and that it
// leaves nothing behind, its look fixed by the time stamp, and the game's shared random
// generator left alone.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "app/lightning.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "test_support.h"

namespace pellimar {
namespace {

using pellimar_test::HeadlessEngineTest;
using platform::Group;
using platform::Line;

// Each test gets a fresh engine and an empty group on its stage. Bolts are started through
// newLightning() and advanced by frames(), and their drawn lines are compared with boltShape(),
// which computes a bolt from its end points and a time stamp.
class LightningTest : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    // A failed ASSERT in the base SetUp() returns from that function alone, so without this check
    // the code below would go on to use an engine that may not be there.
    if (HasFatalFailure()) return;
    parent_ = platform::make<Group>();
    e().stage().insert(parent_);
  }
  // The bolt's group: the newest child of where it was put.
  Group* boltIn(Group& where) {
    // Gives null when the group is empty and also when its newest child is not a Group, so callers
    // check the result before using it.
    if (where.numChildren() == 0) return nullptr;
    return dynamic_cast<Group*>(where.child(where.numChildren() - 1).get());
  }
  static int lineCount(const Group& g) {
    int n = 0;
    for (auto& c : g.children()) n += dynamic_cast<Line*>(c.get()) != nullptr;
    return n;
  }
  platform::GroupPtr parent_;
};

TEST_F(LightningTest, EveryFrameDrawsEightOrTwentySevenLines) {
  // The duration is far longer than the 60 frames run here, and 60 is below the limit of 202
  // frames, so the bolt lives through the whole loop.
  lightning::newLightning(40, 0, 200, 400, parent_.get(), 1e9);
  std::set<int> seen;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    Group* bolt = boltIn(*parent_);
    ASSERT_NE(bolt, nullptr);
    const int lines = lineCount(*bolt);
    ASSERT_EQ(lines, bolt->numChildren()) << "only lines in the bolt";
    ASSERT_TRUE(lines == 8 || lines == 27) << lines;
    // Computing the shape again from e().now() gives the same number of lines, which ties the
    // drawn bolt to the time of the current frame.
    EXPECT_EQ(static_cast<size_t>(lines), lightning::boltShape(40, 0, 200, 400, e().now()).lines.size());
    seen.insert(lines);
  }
  // One chance in two per frame: sixty frames show both.
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(LightningTest, EndsOnItsDeadlineOrItsFrameLimitAndLeavesNothing) {
  // The frame counts below hold for 30 frames a second, about 33.3 ms each. The deadline of 390 ms
  // falls between frame 11 at 367 ms and frame 12 at 400 ms, so frame 12 is the last one drawn.
  ASSERT_EQ(e().fps(), 30);
  const struct {
    const char* what;
    double durationMs;
    bool topLevel;
    int framesDrawn;
  } rows[] = {
      {"the frame after no time", 0, false, 1},
      {"390 ms: the frame past it still draws", 390, false, 12},
      {"a long one stops on its 202nd frame", 1e9, false, 202},
      {"on the top level", 390, true, 12},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Group& where = r.topLevel ? e().stage() : *parent_;
    const int children = where.numChildren();
    // Taken before the bolt starts, so the check at the end shows that its frame listener went
    // away together with its group.
    const size_t listeners = e().frameListenerCount();
    // A null parent puts the bolt directly on the stage, which is why where points to the stage
    // for that row.
    lightning::newLightning(0, 0, 100, 300, r.topLevel ? nullptr : parent_.get(), r.durationMs);
    ASSERT_EQ(where.numChildren(), children + 1);
    // This pointer keeps the group alive after it leaves its parent, so its parent and its
    // children can still be read.
    auto bolt = where.child(children);
    int drawn = 0;
    while (bolt->parent() == &where) {
      frames(1);
      // Stops the loop if a bolt never ends. The longest row draws 202 frames, so 300 is not
      // reached in a good run.
      ASSERT_LE(drawn, 300);
      // The frame that removes the bolt is not counted as drawn. For a duration of 0 the first
      // frame draws and the second removes, which gives 1.
      if (bolt->parent() == &where) {
        EXPECT_GT(lineCount(static_cast<Group&>(*bolt)), 0);
        ++drawn;
      }
    }
    EXPECT_EQ(drawn, r.framesDrawn);
    EXPECT_EQ(where.numChildren(), children) << "the bolt's group stays behind";
    EXPECT_EQ(static_cast<Group&>(*bolt).numChildren(), 0);
    EXPECT_EQ(e().frameListenerCount(), listeners);
  }
}

TEST_F(LightningTest, TheSameTimeStampGivesTheSameBolt) {
  for (double t : {0.0, 33.3, 6000.0, 123456.0}) {
    SCOPED_TRACE(t);
    auto a = lightning::boltShape(10, 20, 300, 460, t), b = lightning::boltShape(10, 20, 300, 460, t);
    EXPECT_EQ(a.grey, b.grey);
    ASSERT_EQ(a.lines.size(), b.lines.size());
    for (size_t i = 0; i < a.lines.size(); ++i) {
      EXPECT_TRUE(a.lines[i].from.equals(b.lines[i].from));
      EXPECT_TRUE(a.lines[i].to.equals(b.lines[i].to));
      EXPECT_EQ(a.lines[i].width, b.lines[i].width);
    }
  }
  // ... and the shape changes from frame to frame.
  std::set<std::pair<double, double>> firstPoints;
  for (int f = 1; f <= 10; ++f) {
    auto s = lightning::boltShape(10, 20, 300, 460, f * 1000.0 / 30);
    firstPoints.insert({s.lines[0].to.x, s.lines[0].to.y});
  }
  // Ten frames need to give more than five different first points, which leaves room for a few to
  // coincide while a shape that stands still would give one.
  EXPECT_GT(firstPoints.size(), 5u);

  // Two bolts between the same points, drawn on the same frame, look alike.
  lightning::newLightning(10, 20, 300, 460, parent_.get(), 1e9);
  lightning::newLightning(10, 20, 300, 460, parent_.get(), 1e9);
  // One step draws both bolts at the same time stamp, so their lines must match exactly, child by
  // child.
  frames(1);
  auto& one = static_cast<Group&>(*parent_->child(0));
  auto& two = static_cast<Group&>(*parent_->child(1));
  ASSERT_EQ(one.numChildren(), two.numChildren());
  for (int i = 0; i < one.numChildren(); ++i) {
    auto p = one.child(i)->contentBounds(), q = two.child(i)->contentBounds();
    EXPECT_EQ(p.xMin, q.xMin);
    EXPECT_EQ(p.yMin, q.yMin);
    EXPECT_EQ(p.xMax, q.xMax);
    EXPECT_EQ(p.yMax, q.yMax);
  }
}

TEST_F(LightningTest, BranchesAreThinAndHalfSeeThrough) {
  for (int f = 1; f <= 20; ++f) {
    const double t = f * 100.0;
    SCOPED_TRACE(t);
    auto s = lightning::boltShape(0, 0, 0, 400, t);
    int thin = 0;
    for (const auto& l : s.lines) {
      // Width tells the two kinds apart: branches are 1 wide with an alpha of 127/255, about
      // 0.498, and the main line is 3 wide and opaque.
      if (l.width == 1) {
        ++thin;
        EXPECT_NEAR(l.alpha, 127.0 / 255, 1e-12);
      } else {
        EXPECT_EQ(l.width, 3);
        EXPECT_EQ(l.alpha, 1);
      }
    }
    // A bolt of 27 lines is 18 wide ones and 9 branches, and a bolt of 8 has no branches.
    EXPECT_EQ(thin, s.lines.size() == 27 ? 9 : 0);
    if (s.lines.size() == 8) {
      // Without branches the eight lines run end to end from the start to the end point.
      EXPECT_TRUE(s.lines.front().from.equals({0, 0}));
      EXPECT_TRUE(s.lines.back().to.equals({0, 400}));
      for (size_t i = 1; i < 8; ++i) EXPECT_TRUE(s.lines[i].from.equals(s.lines[i - 1].to));
    }
  }
}

TEST_F(LightningTest, LeavesTheSharedGeneratorAlone) {
  e().random().seed(99);
  // A copy of the whole generator state. Comparing it afterwards reveals even a single number
  // drawn, which comparing one later random value could miss.
  const std::mt19937 before = e().random();
  lightning::newLightning(0, 0, 100, 300, parent_.get(), 400);
  // Twenty frames are about 667 ms, so the 400 ms bolt is started, drawn and removed before the
  // generator is compared.
  frames(20);
  EXPECT_TRUE(e().random() == before);
}

}  // namespace
}  // namespace pellimar
