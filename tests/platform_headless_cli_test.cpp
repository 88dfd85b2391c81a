// The game binary run headless from a script: screenshots of the device's size, and
// the exit status and message for bad scripts and bad command lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using pellimar_test::GameRun;
using pellimar_test::pngSize;
using pellimar_test::runGame;
using pellimar_test::TempDir;
using pellimar_test::writeFile;

// Runs the game once per case through runGame and judges it from outside, by exit status, stderr
// text and the files it leaves in a temporary folder. Scripts are text files with one timed
// command per line, written before the run and passed with --script. Each run gets its own
// TempDir, so a saved game or picture left by one cannot satisfy the checks of another.
std::string playScript(const TempDir& dir) {
  return "# a tap, then a picture\n"
         "500 touch began 160 240\n"
         "600 touch ended 160 240\n"
         "2500 shot " + dir.file("shot.png") + "\n"
         "2600 quit\n";
}

TEST(PlatformHeadlessCli, ScriptedRunWritesScreenshotOfTheDeviceSize) {
  // The empty device list passes no --device at all, which pins the default size of 640 x 960.
  struct Case {
    std::vector<std::string> device;
    uint32_t w, h;
  } cases[] = {{{}, 640, 960}, {{"--device", "screen=640x1136"}, 640, 1136}, {{"--device", "screen=320x480"}, 320, 480}};
  for (const auto& c : cases) {
    // Folds the size into one number for the failure trace: 640 x 960 shows as 6400960.
    SCOPED_TRACE(c.w * 10000 + c.h);
    TempDir dir;
    writeFile(dir.file("play.txt"), playScript(dir));
    std::vector<std::string> args = {"--headless", "--userdir", dir.path(), "--script", dir.file("play.txt")};
    args.insert(args.end(), c.device.begin(), c.device.end());
    GameRun r = runGame(dir, args);
    EXPECT_EQ(r.status, 0) << r.err;
    auto size = pngSize(dir.file("shot.png"));
    // Has to stop the test here, as the next lines read through the optional.
    ASSERT_TRUE(size) << "no PNG written; stderr: " << r.err;
    EXPECT_EQ(size->w, c.w);
    EXPECT_EQ(size->h, c.h);
  }
}

TEST(PlatformHeadlessCli, MalformedScriptLineIsNamed) {
  TempDir dir;
  writeFile(dir.file("bad.txt"), "500 touch began 160 240\n# fine so far\nabc touch\n2600 quit\n");
  GameRun r = runGame(dir, {"--headless", "--userdir", dir.path(), "--script", dir.file("bad.txt")});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
}

TEST(PlatformHeadlessCli, AlertLineWithNoAlertWaitingFailsTheRun) {
  TempDir dir;
  // The alert line is well formed, so the failure has to come from playing the script, not from
  // reading it.
  writeFile(dir.file("alert.txt"), "# the title screen shows no alert\n500 alert 1\n2600 quit\n");
  GameRun r = runGame(dir, {"--headless", "--userdir", dir.path(), "--script", dir.file("alert.txt")});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("script line 2"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("no alert is waiting"), std::string::npos) << r.err;
}

TEST(PlatformHeadlessCli, BadCommandLineGivesOneLineMessage) {
  // Besides plain junk, the rows cover trailing text after a good number, values that parse as
  // floating point but are not finite, numbers too large for their type (1e400 for a double, the
  // twenty nines for 64 bits) and an option whose value is missing.
  const std::vector<std::string> cases[] = {
      {"--headless", "--bogus"},
      {"--headless", "--device", "screen=12"},
      {"--headless", "--device", "screen=640x960junk"},
      {"--headless", "--device", "screen=99999999999x960"},
      {"--headless", "--device", "scale=nan"},
      {"--headless", "--device", "scale=inf"},
      {"--headless", "--device", "simulator=yes"},
      {"--headless", "--run-ms", "soon"},
      {"--headless", "--run-ms", "nan"},
      {"--headless", "--run-ms", "inf"},
      {"--headless", "--run-ms", "1e400"},
      {"--headless", "--run-ms", "500junk"},
      {"--headless", "--wallclock", "nan"},
      {"--headless", "--wallclock", "1e400"},
      {"--headless", "--wallclock", "12junk"},
      {"--headless", "--start-level", "1-10"},
      {"--headless", "--start-level", "6-3"},
      {"--headless", "--start-level", "0-2"},
      {"--headless", "--start-level", "9-9"},
      {"--headless", "--start-level", "1-1junk"},
      {"--headless", "--start-level", "99999999999999999999-1"},
      {"--headless", "--script"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.back());
    TempDir dir;
    // The valid --userdir comes first, so a run that got as far as saving would leave
    // user/data.txt, which is checked for below.
    std::vector<std::string> args = {"--userdir", dir.file("user")};
    args.insert(args.end(), row.begin(), row.end());
    GameRun r = runGame(dir, args);
    EXPECT_NE(r.status, 0);
    EXPECT_FALSE(r.err.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("user/data.txt"))) << "refused only after start-up ran";
    std::istringstream lines(r.err);
    std::string first, rest;
    std::getline(lines, first);
    // With a zero byte as delimiter this reads all that is left, newlines included: "a\n" leaves
    // rest empty, "a\nb\n" leaves "b\n".
    std::getline(lines, rest, '\0');
    EXPECT_TRUE(rest.empty()) << "more than one line: " << r.err;
  }
  TempDir dir;
  GameRun r = runGame(dir, {"--bogus"});
  EXPECT_NE(r.err.find("--bogus"), std::string::npos) << r.err;
}

TEST(PlatformHeadlessCli, ShotThatCannotBeWrittenFailsTheRun) {
  TempDir dir;
  // The missing parent folder makes the first shot fail, while the second goes to a folder that
  // exists.
  const std::string shot = dir.file("no-such-folder/shot.png");
  writeFile(dir.file("play.txt"), "100 shot " + shot + "\n200 shot " + dir.file("fine.png") + "\n300 quit\n");
  GameRun r = runGame(dir, {"--headless", "--userdir", dir.path(), "--script", dir.file("play.txt")});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find(shot), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::exists(dir.file("fine.png"))) << "the run plays on to its end";
}

// Without --userdir the saved game goes where the environment says; a variable that is
// empty (or, for the XDG folder, not absolute) counts as unset, so the game never saves
// at the filesystem root or in the folder it was started from.
TEST(PlatformHeadlessCli, DocumentsFolderFromTheEnvironment) {
  // A leading "@" stands for the run's folder, whose path is not known until the loop creates it.
  // An empty string and nullopt are different inputs: the first is a variable set to nothing.
  struct Case {
    const char* name;
    std::optional<std::string> userdir, xdg;
    const char* expected;  // under the run's folder
  };
  // The table keeps pref.c_str(), so this string must outlive it and stay unchanged.
  const std::string pref = "home/.local/share/Pellimar/Pellimar";
  const Case cases[] = {
      {"PELLIMAR_USERDIR", "@/mine", std::nullopt, "mine"},
      {"empty PELLIMAR_USERDIR", "", std::nullopt, pref.c_str()},
      {"XDG_DATA_HOME", std::nullopt, "@/xdg", "xdg/Pellimar/Pellimar"},
      {"empty XDG_DATA_HOME", "", "", pref.c_str()},
      {"relative XDG_DATA_HOME", std::nullopt, "relative", pref.c_str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // rfind with position 0 matches at the start only, so "@/xdg" becomes the folder's path plus
    // "/xdg", while "relative", "" and nullopt pass through as they are.
    auto under = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
      if (v && v->rfind("@", 0) == 0) return dir.path() + v->substr(1);
      return v;
    };
    const std::string started = dir.file("started-here");
    std::filesystem::create_directories(started);
    pellimar_test::RunEnvironment env;
    // HOME points into the run's folder in every row, so the fallback path is created there and
    // not in the real home of whoever runs the tests.
    env.variables = {{"PELLIMAR_USERDIR", under(c.userdir)}, {"XDG_DATA_HOME", under(c.xdg)}, {"HOME", dir.file("home")}};
    // Starting in an empty folder makes a stray write visible: taken at its word, the relative
    // XDG_DATA_HOME would create a folder here.
    env.workingDir = started;
    GameRun r = runGame(dir, {"--headless", "--run-ms", "100"}, env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file(std::string(c.expected) + "/data.txt")));
    EXPECT_TRUE(std::filesystem::is_empty(started)) << "wrote in the working directory";
  }
}

}  // namespace
