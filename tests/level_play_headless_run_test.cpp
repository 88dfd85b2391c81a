// Level 1-1 played through the game binary from a script: the screenshots taken at the
// count-in, in mid-play and at the results are written as PNG files.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using pellimar_test::PngSize;
using pellimar_test::pngSize;
using pellimar_test::readFile;
using pellimar_test::runGame;
using pellimar_test::TempDir;

TEST(LevelPlayHeadlessRun, ScriptedLevelWritesItsScreenshots) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string countIn = dir.file("count_in.png"), mid = dir.file("mid_play.png"),
                    results = dir.file("results.png");
  // Slot 1 of the shelf is at (294.5, 22); the jewel hangs 60 below the finger. The
  // first jewel lands on the platform, the second falls beside it and fails the level.
  std::ofstream(dir.file("play.txt")) << "1500 shot " << countIn << "\n"
                                      << "3300 touch began 294.5 22\n"
                                         "3350 touch moved 160 100\n"
                                         "3400 touch ended 160 100\n"
                                      << "4200 shot " << mid << "\n"
                                      << "4400 touch began 294.5 22\n"
                                         "4450 touch moved 25 120\n"
                                         "4500 touch ended 25 120\n"
                                      << "8000 shot " << results << "\n"
                                      << "8100 quit\n";
  auto run = runGame(dir, {"--headless", "--userdir", dir.path(), "--start-level", "1-1", "--script", dir.file("play.txt")});
  ASSERT_EQ(run.status, 0) << run.err;
  std::optional<PngSize> first;
  for (const std::string& f : {countIn, mid, results}) {
    auto size = pngSize(f);
    ASSERT_TRUE(size) << "no PNG at " << f;
    EXPECT_GT(size->w, 0u) << f;
    EXPECT_GT(size->h, 0u) << f;
    if (!first) first = size;
    EXPECT_EQ(*size, *first) << "every shot at the screen's size";
  }
  EXPECT_NE(readFile(countIn), readFile(mid));
  EXPECT_NE(readFile(mid), readFile(results));
}

}  // namespace
