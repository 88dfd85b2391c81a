// The other art skins played through the game binary: BRIX 4, BRIX 6 and QUELL 1 are
// screenshotted 3 s into the level and again paused, every picture they ask for found.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "test_support.h"

namespace {

using pellimar_test::pngSize;
using pellimar_test::readFile;
using pellimar_test::RunEnvironment;
using pellimar_test::runGame;
using pellimar_test::TempDir;

struct Shot {
  const char* skin;
  const char* level;
};

void PrintTo(const Shot& s, std::ostream* os) { *os << s.skin << " " << s.level; }

class SkinScreenshots : public ::testing::TestWithParam<Shot> {};

TEST_P(SkinScreenshots, ThreeSecondsInAndPaused) {
  const Shot& s = GetParam();
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string playing = dir.file("playing.png"), paused = dir.file("paused.png"), plain = dir.file("zorp.png");
  // The pause button sits 36 units below the shelf band, 30.5 in from the left.
  std::ofstream(dir.file("shots.txt")) << "3000 shot " << playing << "\n"
                                       << "3100 touch began 30.5 94\n"
                                          "3150 touch ended 30.5 94\n"
                                       << "3600 shot " << paused << "\n"
                                       << "3700 quit\n";
  auto args = [&](const std::string& user) {
    return std::vector<std::string>{"--headless", "--userdir", user, "--start-level", s.level, "--script",
                                    dir.file("shots.txt")};
  };
  RunEnvironment env;
  env.variables["PELLIMAR_SKIN"] = s.skin;
  auto run = runGame(dir, args(dir.file("skin")), env);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("image not found"), std::string::npos) << run.err;
  for (const std::string& f : {playing, paused}) ASSERT_TRUE(pngSize(f)) << "no PNG at " << f;
  EXPECT_EQ(*pngSize(playing), *pngSize(paused));
  EXPECT_NE(readFile(playing), readFile(paused));

  // The same moment in the live skin looks different.
  std::ofstream(dir.file("shots.txt")) << "3000 shot " << plain << "\n3100 quit\n";
  env.variables["PELLIMAR_SKIN"] = std::nullopt;
  ASSERT_EQ(runGame(dir, args(dir.file("zorp")), env).status, 0);
  EXPECT_NE(readFile(plain), readFile(playing));
}

INSTANTIATE_TEST_SUITE_P(, SkinScreenshots,
                         ::testing::Values(Shot{"BRIX", "4-1"}, Shot{"BRIX", "6-1"}, Shot{"QUELL", "1-1"}),
                         [](const ::testing::TestParamInfo<Shot>& i) {
                           std::string level = i.param.level;
                           return std::string(i.param.skin) + "_" + level.substr(0, level.find('-'));
                         });

}  // namespace
