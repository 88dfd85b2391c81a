// Level 1-1 played through the game binary from a script: the screenshots taken at the
// count-in, in mid-play and at the results are written as PNG files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_support.h"


namespace {

using pellimar_test::TempDir;

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Width and height from the IHDR chunk; 0 x 0 when the file is no PNG.
std::pair<uint32_t, uint32_t> pngSize(const std::string& bytes) {
  static const std::string sig("\x89PNG\r\n\x1a\n", 8);
  if (bytes.size() < 24 || bytes.compare(0, 8, sig) != 0 || bytes.compare(12, 4, "IHDR") != 0) return {0, 0};
  auto be = [&](size_t at) {
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
  };
  return {be(16), be(20)};
}

int run(const std::vector<std::string>& args, const std::string& errPath) {
  return pellimar_test::runGameBinary(args, "/dev/null", errPath);
}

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
  const std::string err = dir.file("stderr.txt");
  ASSERT_EQ(run({"--headless", "--userdir", dir.path(), "--start-level", "1-1", "--script", dir.file("play.txt")}, err),
            0)
      << slurp(err);
  std::pair<uint32_t, uint32_t> first{0, 0};
  for (const std::string& f : {countIn, mid, results}) {
    auto size = pngSize(slurp(f));
    EXPECT_GT(size.first, 0u) << f;
    EXPECT_GT(size.second, 0u) << f;
    if (first.first == 0) first = size;
    EXPECT_EQ(size, first) << "every shot at the screen's size";
  }
  EXPECT_NE(slurp(countIn), slurp(mid));
  EXPECT_NE(slurp(mid), slurp(results));
}

}  // namespace
