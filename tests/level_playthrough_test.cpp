// TEMP exploration harness
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include "app/layout.h"
#include "level_fixture.h"

namespace pellimar {
namespace {
using pellimar_test::GameTest;
class LevelPlaythrough : public GameTest {};

void dump(double now) {
  std::printf("t=%.0f succ=%d fail=%d ended=%d icons=%d\n", now, _succeeded, _failed, _levelEnded,
              lp.iconsGroup ? lp.iconsGroup->numChildren() : -1);
  if (lp.droppedGroup)
    for (int i = 0; i < lp.droppedGroup->numChildren(); ++i) {
      auto c = lp.droppedGroup->child(i);
      auto j = std::dynamic_pointer_cast<Jewel>(c);
      std::printf("  j%d %s %gx%g at (%.1f, %.1f) rot %.1f\n", i, j ? j->jewelType.c_str() : "?",
                  j ? j->jewelWidth : 0, j ? j->jewelHeight : 0, c->x(), c->y(), c->rotation());
    }
}

TEST_F(LevelPlaythrough, Explore) {
  const char* f = std::getenv("PLAY_SCRIPT");
  if (!f) GTEST_SKIP();
  std::ifstream in(f);
  int stage, level;
  in >> stage >> level;
  std::printf("W=%g H=%g W2=%g left=%g right=%g top=%g bottom=%g\n", _W, _H, _W2, screenLeft, screenRight, screenTop, screenBottom);
  enterLevel(level, stage);
  ASSERT_TRUE(runToGo());
  std::string cmd;
  while (in >> cmd) {
    if (cmd == "d") {
      double dx, dy, w;
      in >> dx >> dy >> w;
      auto ic = lp.iconsGroup->child(0);
      auto j = dropFrom(ic->x(), ic->y(), _W2 + dx, screenBottom + dy);
      std::printf("drop %s at (%.1f, %.1f) held=%d\n", j ? j->jewelType.c_str() : "-", j ? j->x() : 0, j ? j->y() : 0, j != nullptr);
      runMs(w);
      dump(e().now());
    } else if (cmd == "t") {
      double gx, w;
      in >> gx >> w;
      e().input().dispatchAccelerometer(gx, -1, 0);
      runMs(w);
    } else if (cmd == "w") {
      double w;
      in >> w;
      runMs(w);
      dump(e().now());
    }
  }
  waitForResults(12000);
  dump(e().now());
  std::printf("best=%g stars=%d\n", savedData.best_scores.count(lp.levelTitle) ? savedData.best_scores[lp.levelTitle] : -1,
              savedData.best_stars.count(lp.levelTitle) ? savedData.best_stars[lp.levelTitle] : -1);
}
}  // namespace
}  // namespace pellimar
