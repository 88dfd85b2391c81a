// The table view: rows rendered as they come into view and dropped far out of it,
// alternating colours, refilling and jumping to a row, drags and capped flings, and a
// drag taking the touch from a row's button.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/table_view.h"
#include "test_support.h"

namespace {

using platform::TableView;
using platform::TouchEvent;
using pellimar_test::HeadlessEngineTest;

constexpr double kLeft = 10, kTop = 100, kSize = 300, kRowH = 75, kMaxV = 2;

class PlatformTableView : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    if (HasFatalFailure()) return;
    platform::TableViewOptions o;
    o.width = o.height = kSize;
    o.background = {0, 0, 1, 1};
    o.rowHeight = kRowH;
    o.rowColors[0] = {1, 0, 0, 1};
    o.rowColors[1] = {0, 1, 0, 1};
    o.lineColor = {1, 1, 0, 1};
    o.maxVelocity = kMaxV;
    o.onRowRender = [this](platform::TableRow& r) { renderRow(r); };
    o.onRowDrop = [this](int index) {
      EXPECT_EQ(live.erase(index), 1u) << "row " << index << " dropped but not rendered";
      EXPECT_EQ(table->rowView(index), nullptr) << "dropped before it was told";
    };
    table = TableView::create(o);
    table->setPosition(kLeft, kTop);
    e().stage().insert(table);
  }
  void TearDown() override {
    table.reset();
    HeadlessEngineTest::TearDown();
  }

  // Each row holds a 60 x 30 button at its left, logging "row:phase".
  void renderRow(platform::TableRow& r) {
    rendered.push_back(r.index);
    EXPECT_TRUE(live.insert(r.index).second) << "row " << r.index << " rendered twice";
    auto b = platform::make<platform::RectShape>(60, 30);
    b->setPosition(40, r.height / 2);
    int index = r.index;
    b->touch = [this, index](TouchEvent& t) {
      presses.push_back(std::to_string(index) + ":" + t.phase);
      if (t.phase == "began") e().input().setFocus(t.target, t.id);
      if (t.phase == "ended" || t.phase == "cancelled") e().input().setFocus(nullptr, t.id);
      return true;
    };
    r.view.insert(b);
  }
  void fill(int n) {
    for (int i = 0; i < n; ++i) table->insertRow();
  }
  std::set<int> renderedNow() const {
    std::set<int> out;
    for (int i = 0; i < table->rowCount(); ++i)
      if (table->rowView(i)) out.insert(i);
    return out;
  }
  // A vertical drag: one move per frame, dy each, then the release.
  void dragBy(double x, double y, double dy, int moves, int restFrames = 0) {
    touch("began", x, y);
    for (int i = 1; i <= moves; ++i) {
      frames(1);
      touch("moved", x, y + dy * i);
    }
    frames(restFrames);
    touch("ended", x, y + dy * moves);
  }

  std::shared_ptr<TableView> table;
  std::vector<int> rendered;
  std::set<int> live;  // rendered and not dropped since, as the callbacks told
  std::vector<std::string> presses;
};

TEST_F(PlatformTableView, RowsRenderAsTheyComeIntoViewAndGoFarOutOfIt) {
  fill(20);
  EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2, 3}));
  struct Step {
    int index;
    double position;
    std::set<int> shown;
  } steps[] = {
      {2, 150, {0, 1, 2, 3, 4, 5}},  // nothing is far enough off to go yet
      {10, 750, {5, 10, 11, 12, 13}},  // row 5 lies just one table height above
      {19, 1200, {11, 12, 13, 16, 17, 18, 19}},  // the last rows reach no further
      {0, 0, {0, 1, 2, 3}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.index);
    table->scrollToIndex(s.index);
    EXPECT_DOUBLE_EQ(table->scrollPosition(), s.position);
    EXPECT_EQ(renderedNow(), s.shown);
    EXPECT_EQ(live, s.shown);
  }
  // Rows coming back into view are rendered anew.
  EXPECT_EQ(std::count(rendered.begin(), rendered.end(), 0), 2);
}

// A long list costs what a short one does: only the rows near the view are ever
// rendered, however far and fast it is flung.
TEST_F(PlatformTableView, AThousandRowsRenderOnlyNearTheView) {
  fill(1000);
  const size_t nearView = static_cast<size_t>(3 * kSize / kRowH) + 2;
  size_t most = live.size();
  for (int fling = 0; fling < 12 && table->scrollPosition() < 1000 * kRowH - kSize; ++fling) {
    dragBy(kLeft + 150, kTop + 250, -40, 5);
    for (int f = 0; f < 120 && table->velocity() != 0; ++f) {
      frames(1);
      most = std::max(most, live.size());
    }
  }
  table->scrollToIndex(1000);
  frames(1);
  EXPECT_DOUBLE_EQ(table->scrollPosition(), 1000 * kRowH - kSize);
  EXPECT_LE(most, nearView);
  EXPECT_EQ(renderedNow(), live);
  EXPECT_EQ(live, (std::set<int>{996, 997, 998, 999}));
}

TEST_F(PlatformTableView, RowsAlternateColoursOverTheBackgroundWithALineBelowEach) {
  fill(3);
  e().draw();
  SDL_Surface* s = e().renderer().readPixels();
  ASSERT_NE(s, nullptr);
  auto at = [&](double cx, double cy) {  // content point to pixel (two per unit on 640 x 960)
    Uint8* p = static_cast<Uint8*>(s->pixels) + static_cast<int>(cy * 2) * s->pitch + static_cast<int>(cx * 2) * 4;
    return std::vector<int>{p[0], p[1], p[2]};
  };
  const double x = kLeft + 200;
  EXPECT_EQ(at(x, kTop + 30), (std::vector<int>{255, 0, 0}));          // row 0
  EXPECT_EQ(at(x, kTop + kRowH - 0.25), (std::vector<int>{255, 255, 0}));  // its line
  EXPECT_EQ(at(x, kTop + kRowH + 30), (std::vector<int>{0, 255, 0}));  // row 1
  EXPECT_EQ(at(x, kTop + 2 * kRowH + 30), (std::vector<int>{255, 0, 0}));  // row 2
  EXPECT_EQ(at(x, kTop + 3 * kRowH + 30), (std::vector<int>{0, 0, 255}));  // no row: background
  SDL_FreeSurface(s);
}

TEST_F(PlatformTableView, RefillingAtOnceKeepsThePlaceAndFewerRowsPullItBack) {
  fill(20);
  table->scrollToIndex(10);
  table->deleteAllRows();
  EXPECT_EQ(table->rowCount(), 0);
  EXPECT_TRUE(renderedNow().empty());
  EXPECT_TRUE(live.empty()) << "every rendered row is told dropped";
  rendered.clear();
  fill(20);
  frames(1);
  EXPECT_DOUBLE_EQ(table->scrollPosition(), 750);
  EXPECT_EQ(rendered, (std::vector<int>{10, 11, 12, 13}));

  table->deleteAllRows();
  rendered.clear();
  fill(5);  // only 75 units to scroll now
  frames(1);
  EXPECT_DOUBLE_EQ(table->scrollPosition(), 75);
  EXPECT_EQ(renderedNow(), (std::set<int>{1, 2, 3, 4}));
}

TEST_F(PlatformTableView, FlingFollowsTheFingerUpToTheCapAndSlowsDown) {
  const double frameMs = e().frameMs();
  struct Case {
    const char* name;
    double dyPerFrame;
    int restFrames;
    double velocity;
  } cases[] = {
      {"slow", -10, 0, -10 / frameMs},
      {"fast", -100, 0, -kMaxV},
      {"fast downwards", 100, 0, kMaxV},
      {"rested before letting go", -10, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table->deleteAllRows();
    fill(200);
    table->scrollToIndex(100);
    double start = table->scrollPosition();
    dragBy(kLeft + 200, kTop + 150, c.dyPerFrame, 2, c.restFrames);
    EXPECT_NEAR(table->velocity(), c.velocity, 1e-9);
    // The rows followed the finger past the threshold.
    EXPECT_GT(std::abs(table->scrollPosition() - start), 0);
    double before = table->scrollPosition(), speed = std::abs(table->velocity());
    for (int i = 0; i < 5 && speed > 0; ++i) {
      frames(1);
      EXPECT_LT(std::abs(table->velocity()), speed);
      speed = std::abs(table->velocity());
    }
    if (c.velocity != 0) {
      EXPECT_NE(table->scrollPosition(), before);
    }
    runMs(10000);
    EXPECT_EQ(table->velocity(), 0);
  }
}

TEST_F(PlatformTableView, FlingStopsAtTheLastRow) {
  fill(8);  // 300 units to scroll
  dragBy(kLeft + 200, kTop + 250, -100, 2);
  runMs(3000);
  EXPECT_DOUBLE_EQ(table->scrollPosition(), 300);
  EXPECT_EQ(table->velocity(), 0);
  // And a drag down never goes above the first.
  dragBy(kLeft + 200, kTop + 20, 150, 3);
  runMs(3000);
  EXPECT_DOUBLE_EQ(table->scrollPosition(), 0);
}

TEST_F(PlatformTableView, DragPastTheThresholdCancelsARowButtonsPress) {
  fill(20);
  const double bx = kLeft + 40, by = kTop + kRowH + kRowH / 2;  // the button of row 1
  struct Case {
    const char* name;
    double dx, dy;
    std::vector<std::string> presses;
    bool scrolled;
  } cases[] = {
      {"tap", 0, 0, {"1:began", "1:ended"}, false},
      {"small wobble", 3, -6, {"1:began", "1:moved", "1:ended"}, false},
      {"sideways slide", 25, 0, {"1:began", "1:moved", "1:ended"}, false},
      {"drag", 0, -40, {"1:began", "1:cancelled"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table->scrollToIndex(0);
    presses.clear();
    touch("began", bx, by);
    if (c.dx != 0 || c.dy != 0) {
      frames(1);
      touch("moved", bx + c.dx, by + c.dy);
    }
    frames(1);
    touch("ended", bx + c.dx, by + c.dy);
    EXPECT_EQ(presses, c.presses);
    EXPECT_EQ(table->scrollPosition() > 0, c.scrolled);
    runMs(3000);
  }
}

TEST_F(PlatformTableView, RemovedTableStopsListeningToFrames) {
  fill(20);
  dragBy(kLeft + 200, kTop + 250, -100, 2);
  ASSERT_NE(table->velocity(), 0);
  double at = table->scrollPosition();
  table->removeSelf();
  frames(5);
  EXPECT_DOUBLE_EQ(table->scrollPosition(), at);
}

}  // namespace
