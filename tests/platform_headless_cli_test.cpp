// The game binary run headless from a script: screenshots of the device's size, the
// exit status and message for bad scripts, bad command lines and a resource folder that
// is not the game's, and --help.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/game_identity.h"
#include "app/resource_manifest.h"
#include "test_support.h"

namespace {

using pellimar_test::GameRun;
using pellimar_test::pngSize;
using pellimar_test::runGame;
using pellimar_test::TempDir;
using pellimar_test::writeFile;

// The shot comes well after the touch has ended and before quit, so the picture is written while
// the run still lasts. Its path lies in the caller's own temporary folder.
std::string playScript(const TempDir& dir) {
  return "# a tap, then a picture\n"
         "500 touch began 160 240\n"
         "600 touch ended 160 240\n"
         "2500 shot " + dir.file("shot.png") + "\n"
         "2600 quit\n";
}

TEST(PlatformHeadlessCli, ScriptedRunWritesScreenshotOfTheDeviceSize) {
  struct Case {
    // Extra arguments for the device; none at all stands for the default device, whose picture is
    // 640 x 960.
    std::vector<std::string> device;
    uint32_t w, h;
  } cases[] = {{{}, 640, 960}, {{"--device", "screen=640x1136"}, 640, 1136}, {{"--device", "screen=320x480"}, 320, 480}};
  for (const auto& c : cases) {
    // Packs the size into one number for the trace: 640 x 960 shows as 6400960.
    SCOPED_TRACE(c.w * 10000 + c.h);
    // A new folder for each case, so a shot.png left by the case before cannot pass for this
    // one's.
    TempDir dir;
    writeFile(dir.file("play.txt"), playScript(dir));
    std::vector<std::string> args = {"--headless", "--userdir", dir.path(), "--script", dir.file("play.txt")};
    args.insert(args.end(), c.device.begin(), c.device.end());
    GameRun r = runGame(dir, args);
    EXPECT_EQ(r.status, 0) << r.err;
    auto size = pngSize(dir.file("shot.png"));
    // Stops here when there is no picture, since the lines below read through the optional.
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
  writeFile(dir.file("alert.txt"), "# the title screen shows no alert\n500 alert 1\n2600 quit\n");
  GameRun r = runGame(dir, {"--headless", "--userdir", dir.path(), "--script", dir.file("alert.txt")});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("script line 2"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("no alert is waiting"), std::string::npos) << r.err;
}

// A refused run says why on one line, before anything runs.
void expectRefusedOnOneLine(const GameRun& r, const TempDir& dir, const std::string& says) {
  // Callers must pass dir.file("user") as the documents folder, or the check for user/data.txt
  // below would look in the wrong place and prove nothing.
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(r.err.empty());
  EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("user/data.txt"))) << "refused only after start-up ran";
  std::istringstream lines(r.err);
  std::string first, rest;
  std::getline(lines, first);
  // With '\0' as the delimiter, getline takes everything after the first line break in one go. A
  // message with a single closing line break leaves this empty; a second line would show up here.
  std::getline(lines, rest, '\0');
  EXPECT_TRUE(rest.empty()) << "more than one line: " << r.err;
}

TEST(PlatformHeadlessCli, BadCommandLineGivesOneLineMessage) {
  // The tail that the messages about a bad device key share, kept in one place so that a new key
  // needs one change here.
  const std::string keys = "(keys: platform, model, arch, country, language, screen, scale, simulator)";
  struct Row {
    std::vector<std::string> args;
    std::string says;  // part of the message: the limit it names
  } rows[] = {
      {{"--headless", "--bogus"}, "unknown option '--bogus'"},
      {{"--headless", "--device", "screen=12"}, "each 1 to 8192"},
      {{"--headless", "--device", "screen=640x960junk"}, "each 1 to 8192"},
      {{"--headless", "--device", "screen=99999999999x960"}, "each 1 to 8192"},
      {{"--headless", "--device", "scale=nan"}, "bad scale 'nan' (a number above 0, up to 64)"},
      {{"--headless", "--device", "scale=inf"}, "up to 64"},
      {{"--headless", "--device", "scale=0"}, "above 0"},
      {{"--headless", "--device", "simulator=yes"}, "expected true or false"},
      {{"--headless", "--device", "colour=red"}, "unknown device key 'colour' " + keys},
      {{"--headless", "--device", "red"}, keys},
      {{"--headless", "--run-ms", "soon"}, "from 0 to 86400000 (a day)"},
      {{"--headless", "--run-ms", "nan"}, "from 0 to 86400000"},
      {{"--headless", "--run-ms", "inf"}, "from 0 to 86400000"},
      {{"--headless", "--run-ms", "1e400"}, "from 0 to 86400000"},
      {{"--headless", "--run-ms", "500junk"}, "from 0 to 86400000"},
      {{"--headless", "--wallclock", "nan"}, "from 0 to 253402300799 (the end of the year 9999)"},
      {{"--headless", "--wallclock", "1e400"}, "from 0 to 253402300799"},
      {{"--headless", "--wallclock", "12junk"}, "from 0 to 253402300799"},
      {{"--headless", "--start-level", "1-10"}, "(stage 1 has "},
      {{"--headless", "--start-level", "6-3"}, "(stage 6 has "},
      {{"--headless", "--start-level", "0-2"}, "no level 0-2"},
      {{"--headless", "--start-level", "9-9"}, "no level 9-9"},
      {{"--headless", "--start-level", "1-1junk"}, "STAGE-LEVEL"},
      {{"--headless", "--start-level", "99999999999999999999-1"}, "STAGE-LEVEL"},
      {{"--headless", "--script"}, "needs a value"},
      {{"--headless", "--resources", ""}, "option --resources needs a value"},
      {{"--headless", "--userdir", ""}, "option --userdir needs a value"},
      {{"--headless", "--script", ""}, "option --script needs a value"},
  };
  for (const auto& row : rows) {
    // The last argument, usually the bad value itself, names the row in a failure.
    SCOPED_TRACE(row.args.back());
    TempDir dir;
    // The documents folder goes first so that the row's arguments end the command line: a closing
    // "--script" must have nothing after it that could be taken for its value.
    std::vector<std::string> args = {"--userdir", dir.file("user")};
    args.insert(args.end(), row.args.begin(), row.args.end());
    expectRefusedOnOneLine(runGame(dir, args), dir, row.says);
  }
}

// A copy of the built resource folder: hard links where the file system allows them.
void copyResources(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  // Because files may be hard links to the built ones, writing into a file of the copy could
  // change the build itself. Whoever alters the copy must remove the file first and then create a
  // new one.
  fs::create_directories(to);
  for (const auto& entry : fs::recursive_directory_iterator(from)) {
    // The path relative to the source keeps the tree's shape. A folder is visited before what it
    // holds, so the target's parent already exists when a file's turn comes.
    const fs::path target = to / fs::relative(entry.path(), from);
    if (entry.is_directory()) {
      fs::create_directories(target);
      continue;
    }
    // Taking the error code keeps a failed link from throwing. Hard links cannot cross file
    // systems, for instance when the temporary folder is on another one, and then the file is
    // copied.
    std::error_code ec;
    fs::create_hard_link(entry.path(), target, ec);
    if (ec) fs::copy_file(entry.path(), target);
  }
}

// The built manifest's entries below a folder: how many, and the first.
std::pair<size_t, std::string> listedBelow(const std::string& built, const std::string& prefix) {
  // Entries are compared as plain text from the start of the line, so a prefix for a folder should
  // end in a slash; an empty prefix matches every line and so counts the whole manifest.
  std::istringstream lines(pellimar_test::readFile(built + "/" + pellimar::kResourceManifest));
  size_t n = 0;
  std::string first;
  // rfind with position 0 tests whether the line starts with the prefix. The counter moves on
  // matching lines alone, so it is 0 just once, at the first match, and that line is kept.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(prefix, 0) == 0 && n++ == 0) first = line;
  return {n, first};
}

// A folder that is not the game's resources, or only part of them, would run on with a
// black screen or missing pictures and sounds.
TEST(PlatformHeadlessCli, ResourceFolderWithoutTheGamesArtIsRefused) {
  namespace fs = std::filesystem;
  const std::string built = pellimar::gameIdentity().builtResources;
  const std::string manifest = pellimar::kResourceManifest;
  const auto all = listedBelow(built, "");
  const auto sounds = listedBelow(built, "sounds/");
  const auto levelSelect = listedBelow(built, "images/default/level_select/");
  // These guard the rows below: with no entries under a folder, removing it would change nothing
  // and the expected message would speak of 0 missing files.
  ASSERT_GT(all.first, 100u);
  ASSERT_GT(sounds.first, 0u);
  ASSERT_GT(levelSelect.first, 0u);
  // Builds the expected message from the real manifest, so it stays right as files are added. With
  // 300 entries and {1, aPicture} it reads "lacks 1 of the 300 generated files", then the
  // picture's path as the first one missing.
  auto lacking = [&](const std::pair<size_t, std::string>& gone) {
    return "lacks " + std::to_string(gone.first) + " of the " + std::to_string(all.first) +
           " generated files Pellimar needs (the first: " + gone.second + "); the build writes them to " + built;
  };
  // Any listed picture would do; this one is known to exist, because the count it came with was
  // checked above.
  const std::string aPicture = levelSelect.second;
  struct Row {
    const char* name;
    // Gets the path of a complete copy and spoils one thing in it. A null function means that no
    // copy is made, so the folder named on the command line does not exist.
    std::function<void(const std::string& copy)> change;  // of a full copy; none: no folder at all
    std::string says;
  } rows[] = {
      {"missing", nullptr, "does not exist"},
      {"empty", [](const std::string& copy) { for (const auto& e : fs::directory_iterator(copy)) fs::remove_all(e); },
       "lacks Pellimar's generated fonts and pictures (no " + manifest + "); the build writes them to " + built},
      {"without the manifest", [&](const std::string& copy) { fs::remove(copy + "/" + manifest); },
       "(no " + manifest + ")"},
      {"without sounds/", [](const std::string& copy) { fs::remove_all(copy + "/sounds"); }, lacking(sounds)},
      {"without the stage map's pictures",
       [](const std::string& copy) { fs::remove_all(copy + "/images/default/level_select"); }, lacking(levelSelect)},
      {"a picture that is a link",
       [&](const std::string& copy) {
         // The link leads to the very picture it replaces, so opening it would work; the file
         // counts as lacking purely because it is a link.
         fs::remove(copy + "/" + aPicture);
         fs::create_symlink(built + "/" + aPicture, copy + "/" + aPicture);
       },
       lacking({1, aPicture})},
      {"a picture that is a folder",
       [&](const std::string& copy) {
         // The name is still there, so a test for mere existence would be content with it.
         fs::remove(copy + "/" + aPicture);
         fs::create_directory(copy + "/" + aPicture);
       },
       lacking({1, aPicture})},
      {"the manifest a link",
       [&](const std::string& copy) {
         // Here too the target is the genuine manifest, so the refusal rests on the link and not
         // on the text behind it.
         fs::remove(copy + "/" + manifest);
         fs::create_symlink(built + "/" + manifest, copy + "/" + manifest);
       },
       "has a " + manifest + " that cannot be read (it is a link)"},
      {"a manifest line leading out",
       [&](const std::string& copy) {
         // Removed before writing because the copy may share its data with the built manifest
         // through a hard link; writing in place would then spoil the build for later rows and
         // tests.
         fs::remove(copy + "/" + manifest);
         // The good lines stay and the bad one is added last, so the reported line number is the
         // number of entries plus one. This row counts on the built manifest ending in a line
         // break.
         writeFile(copy + "/" + manifest, pellimar_test::readFile(built + "/" + manifest) + "../../etc/passwd\n");
       },
       "has a damaged " + manifest + " (line " + std::to_string(all.first + 1) + " is not a file below the folder)"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir dir;
    const std::string resources = dir.file("resources");
    // An empty std::function is false here, which leaves the "missing" row without a folder.
    if (r.change) {
      copyResources(built, resources);
      r.change(resources);
    }
    // The short run time bounds the run should the folder be accepted after all, so the row fails
    // instead of hanging.
    GameRun run = runGame(dir, {"--headless", "--userdir", dir.file("user"), "--run-ms", "100", "--resources", resources});
    expectRefusedOnOneLine(run, dir, r.says);
    // The message has to name the folder as it was given, so the player can see which option to
    // correct.
    EXPECT_NE(run.err.find("the resource folder '" + resources + "'"), std::string::npos) << run.err;
  }
  // The built folder itself, named on the command line, runs, and so does a whole copy.
  TempDir dir;
  // An unchanged copy must run, which shows that the rows above are refused for what was done to
  // them and not for being copies.
  copyResources(built, dir.file("copy"));
  for (const std::string& folder : {built, dir.file("copy")}) {
    GameRun run = runGame(dir, {"--headless", "--userdir", dir.file("user"), "--run-ms", "100", "--resources", folder});
    EXPECT_EQ(run.status, 0) << run.err;
  }
}

TEST(PlatformHeadlessCli, HelpPrintsTheOptionsAndRunsNothing) {
  TempDir dir;
  // The unknown option after --help would fail a normal run; status 0 and an empty stderr show
  // that help goes ahead of it.
  GameRun r = runGame(dir, {"--userdir", dir.file("user"), "--help", "--bogus"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The help text is read from the file in the run's folder that holds its standard output; r.err
  // covers stderr alone.
  const std::string out = pellimar_test::readFile(dir.file("stdout.txt"));
  for (const char* option : {"usage: pellimar [options]", "--headless", "--run-ms N", "--script FILE", "--userdir DIR",
                             "--resources DIR", "--device KEY=VALUE", "--wallclock SECONDS", "--start-level S-L",
                             "--help", "README.md"})
    EXPECT_NE(out.find(option), std::string::npos) << option << " in\n" << out;
  // Stricter than for refused runs: not even the documents folder may be created.
  EXPECT_FALSE(std::filesystem::exists(dir.file("user"))) << "nothing ran";
}

TEST(PlatformHeadlessCli, ShotThatCannotBeWrittenFailsTheRunAndSaysWhy) {
  struct Row {
    const char* shot;
    // The system's own wording for the failed write, expected in brackets after the path.
    const char* why;
  } rows[] = {
      {"no-such-folder/shot.png", "No such file or directory"},
      {"a-folder", "Is a directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shot);
    TempDir dir;
    // Made for both rows, though just the second one shoots at it; "no-such-folder" is never
    // created, so the first row's path has no parent.
    std::filesystem::create_directory(dir.file("a-folder"));
    const std::string shot = dir.file(row.shot);
    // The second shot goes to a path that can be written and comes after the failing one, so its
    // file proves that the script went on.
    writeFile(dir.file("play.txt"), "100 shot " + shot + "\n200 shot " + dir.file("fine.png") + "\n300 quit\n");
    GameRun r = runGame(dir, {"--headless", "--userdir", dir.path(), "--script", dir.file("play.txt")});
    EXPECT_NE(r.status, 0);
    // The closing line break is part of the search, so nothing may follow the reason on that line.
    EXPECT_NE(r.err.find("cannot write screenshot " + shot + " (" + row.why + ")\n"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("fine.png"))) << "the run plays on to its end";
  }
}

// Without --userdir the saved game goes where the environment says; a variable that is
// empty (or, for the XDG folder, not absolute) counts as unset, so the game never saves
// at the filesystem root or in the folder it was started from.
TEST(PlatformHeadlessCli, DocumentsFolderFromTheEnvironment) {
  struct Case {
    const char* name;
    // Three states matter: no value means the variable is not set, an empty string means set to
    // nothing, and a leading "@" stands for the run's own folder, which is not known until the
    // loop makes it.
    std::optional<std::string> userdir, xdg;
    const char* expected;  // under the run's folder
  };
  // Where the fallback ends up, given that HOME is set to "home" in the run's folder. The rows
  // keep pointers into this string, so it has to outlive them.
  const std::string pref = "home/.local/share/Pellimar";
  const Case cases[] = {
      {"PELLIMAR_USERDIR", "@/mine", std::nullopt, "mine"},
      {"empty PELLIMAR_USERDIR", "", std::nullopt, pref.c_str()},
      {"XDG_DATA_HOME", std::nullopt, "@/xdg", "xdg/Pellimar"},
      {"empty XDG_DATA_HOME", "", "", pref.c_str()},
      {"relative XDG_DATA_HOME", std::nullopt, "relative", pref.c_str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // "@/mine" becomes the run's folder plus "/mine". No value, the empty string and "relative"
    // pass through unchanged, since those are the very forms under test.
    auto under = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
      if (v && v->rfind("@", 0) == 0) return dir.path() + v->substr(1);
      return v;
    };
    // The game starts in this empty folder, so a path wrongly taken as relative would leave
    // something here, and the check for emptiness at the end would catch it.
    const std::string started = dir.file("started-here");
    std::filesystem::create_directories(started);
    pellimar_test::RunEnvironment env;
    env.variables = {{"PELLIMAR_USERDIR", under(c.userdir)}, {"XDG_DATA_HOME", under(c.xdg)}, {"HOME", dir.file("home")}};
    env.workingDir = started;
    GameRun r = runGame(dir, {"--headless", "--run-ms", "100"}, env);
    EXPECT_EQ(r.status, 0) << r.err;
    // The saved game appears after a mere 100 ms run, so its place tells which folder was chosen.
    EXPECT_TRUE(std::filesystem::exists(dir.file(std::string(c.expected) + "/data.txt")));
    EXPECT_TRUE(std::filesystem::is_empty(started)) << "wrote in the working directory";
  }
}

// Earlier builds saved one folder deeper ("Pellimar/Pellimar"): the first start moves
// the saved game up, and later starts find it there.
TEST(PlatformHeadlessCli, AnEarlierDoubledDocumentsFolderMovesUp) {
  TempDir dir;
  const std::string folder = dir.file("home/.local/share/Pellimar"), earlier = folder + "/Pellimar";
  // A real run makes the saved game in the doubled folder, so the move is tried on what the game
  // itself writes. --userdir names the deeper folder directly.
  ASSERT_EQ(runGame(dir, {"--headless", "--run-ms", "100", "--userdir", earlier}).status, 0);
  const std::string saved = pellimar_test::readFile(earlier + "/data.txt");
  // Without this check a missing field would read as empty both before and after the move, and the
  // comparison further down would pass for nothing.
  ASSERT_NE(saved.find("first_time_use="), std::string::npos) << saved;

  pellimar_test::RunEnvironment env;
  // Neither variable has a value, so HOME decides and the game picks the upper folder, the one
  // that holds the doubled one.
  env.variables = {{"PELLIMAR_USERDIR", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}, {"HOME", dir.file("home")}};
  // The clock is set to a time other than the first run's, so a new game begun here would not
  // carry the same first_time_use.
  GameRun first = runGame(dir, {"--headless", "--run-ms", "100", "--wallclock", "1900000000"}, env);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.err.find("Documents moved from " + earlier + " to " + folder), std::string::npos) << first.err;
  EXPECT_FALSE(std::filesystem::exists(earlier));
  const std::string moved = pellimar_test::readFile(folder + "/data.txt");
  // Cuts out "name=value" up to the next '~': from "first_time_use=5~x=1" it takes
  // "first_time_use=5". A missing field gives an empty string. In a last field without '~' the
  // length comes out huge, and substr stops at the end of the text.
  auto field = [](const std::string& record, const std::string& name) {
    auto at = record.find(name + "=");
    return at == std::string::npos ? std::string() : record.substr(at, record.find('~', at) - at);
  };
  EXPECT_EQ(field(moved, "first_time_use"), field(saved, "first_time_use")) << "the earlier game, not a new one";

  GameRun second = runGame(dir, {"--headless", "--run-ms", "100"}, env);
  EXPECT_EQ(second.status, 0) << second.err;
  // The message about the move must not come again, since the earlier folder is gone after the
  // first start.
  EXPECT_EQ(second.err.find("Documents"), std::string::npos) << second.err;
}

}  // namespace
