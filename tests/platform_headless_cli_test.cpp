// The game binary run headless from a script: screenshots of the device's size, and
// the exit status and message for bad scripts and bad command lines.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"


namespace {

using pellimar_test::TempDir;

struct RunResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string err;
};

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

RunResult runGame(const TempDir& dir, const std::vector<std::string>& args) {
  RunResult r;
  std::string errPath = dir.file("stderr.txt");
  int status = pellimar_test::runGameBinary(args, dir.file("stdout.txt"), errPath);
  EXPECT_NE(status, -1) << "cannot start " << PELLIMAR_BINARY;
  if (status >= 0) r.status = status;
  r.err = slurp(errPath);
  return r;
}

struct PngSize {
  uint32_t w = 0, h = 0;
};

// Width and height from the IHDR chunk, which always comes first.
bool pngSize(const std::string& path, PngSize& out) {
  std::string d = slurp(path);
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (d.size() < 24 || d.compare(0, 8, reinterpret_cast<const char*>(sig), 8) != 0 || d.compare(12, 4, "IHDR") != 0)
    return false;
  auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(d[at + i]);
    return v;
  };
  out = {be32(16), be32(20)};
  return true;
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string playScript(const TempDir& dir) {
  return "# a tap, then a picture\n"
         "500 touch began 160 240\n"
         "600 touch ended 160 240\n"
         "2500 shot " + dir.file("shot.png") + "\n"
         "2600 quit\n";
}

TEST(PlatformHeadlessCli, ScriptedRunWritesScreenshotOfTheDeviceSize) {
  struct Case {
    std::vector<std::string> device;
    uint32_t w, h;
  } cases[] = {{{}, 640, 960}, {{"--device", "screen=640x1136"}, 640, 1136}, {{"--device", "screen=320x480"}, 320, 480}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w * 10000 + c.h);
    TempDir dir;
    writeFile(dir.file("play.txt"), playScript(dir));
    std::vector<std::string> args = {"--headless", "--userdir", dir.path(), "--script", dir.file("play.txt")};
    args.insert(args.end(), c.device.begin(), c.device.end());
    RunResult r = runGame(dir, args);
    EXPECT_EQ(r.status, 0) << r.err;
    PngSize size;
    ASSERT_TRUE(pngSize(dir.file("shot.png"), size)) << "no PNG written; stderr: " << r.err;
    EXPECT_EQ(size.w, c.w);
    EXPECT_EQ(size.h, c.h);
  }
}

TEST(PlatformHeadlessCli, MalformedScriptLineIsNamed) {
  TempDir dir;
  writeFile(dir.file("bad.txt"), "500 touch began 160 240\n# fine so far\nabc touch\n2600 quit\n");
  RunResult r = runGame(dir, {"--headless", "--userdir", dir.path(), "--script", dir.file("bad.txt")});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
}

TEST(PlatformHeadlessCli, BadCommandLineGivesOneLineMessage) {
  const std::vector<std::string> cases[] = {
      {"--headless", "--bogus"},
      {"--headless", "--device", "screen=12"},
      {"--headless", "--run-ms", "soon"},
      {"--headless", "--script"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.back());
    TempDir dir;
    RunResult r = runGame(dir, args);
    EXPECT_NE(r.status, 0);
    EXPECT_FALSE(r.err.empty());
    std::istringstream lines(r.err);
    std::string first, rest;
    std::getline(lines, first);
    std::getline(lines, rest, '\0');
    EXPECT_TRUE(rest.empty()) << "more than one line: " << r.err;
  }
  TempDir dir;
  RunResult r = runGame(dir, {"--bogus"});
  EXPECT_NE(r.err.find("--bogus"), std::string::npos) << r.err;
}

}  // namespace
