// The README's recipes for the hand-run fake, run as they are written there: each
// recipe's first line starts the fake, its game command runs the game headless with a
// script of tools/scripts/, and where the run ends is checked: the fake's request lines,
// the documents folder, the game's messages and a few points of its shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "hand_run_fake.h"
#include "rgba_picture.h"
#include "test_support.h"

namespace {

using pellimar_test::readFile;
using pellimar_test::TempDir;

constexpr const char* kFakeProgram = "./build/pellimar_fake_server";
constexpr const char* kGameProgram = "./build/pellimar";
constexpr const char* kScripts = "tools/scripts/";

struct Command {
  std::vector<std::pair<std::string, std::string>> env;  // NAME=VALUE before the program
  std::vector<std::string> argv;                         // the program and its arguments
};

struct Recipe {
  std::string script;  // the script's file name
  Command fake, game;
};

bool isAssignment(const std::string& word) {
  const auto eq = word.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  return std::all_of(word.begin(), word.begin() + static_cast<long>(eq),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

Command parseCommand(const std::string& line) {
  Command c;
  std::istringstream words(line);
  for (std::string w; words >> w;) {
    if (w[0] == '#') break;  // a comment to the end of the line
    if (c.argv.empty() && isAssignment(w))
      c.env.emplace_back(w.substr(0, w.find('=')), w.substr(w.find('=') + 1));
    else
      c.argv.push_back(w);
  }
  return c;
}

// The script a command runs from tools/scripts/, or "".
std::string scriptOf(const Command& c) {
  for (size_t i = 0; i + 1 < c.argv.size(); ++i)
    if (c.argv[i] == "--script" && c.argv[i + 1].rfind(kScripts, 0) == 0) return c.argv[i + 1].substr(strlen(kScripts));
  return "";
}

// Every indented block of the README that runs the game with a script of tools/scripts/,
// with the fake command of the same block.
std::vector<Recipe> readmeRecipes() {
  std::istringstream readme(readFile(std::string(PELLIMAR_SOURCE_DIR) + "/README.md"));
  std::vector<std::vector<Command>> blocks(1);
  std::string pending;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("    ", 0) != 0) {
      if (!blocks.back().empty()) blocks.emplace_back();
      continue;
    }
    const bool continued = !line.empty() && line.back() == '\\';
    pending += " " + (continued ? line.substr(0, line.size() - 1) : line);
    if (continued) continue;
    blocks.back().push_back(parseCommand(pending));
    pending.clear();
  }
  std::vector<Recipe> recipes;
  for (const auto& block : blocks) {
    Recipe r;
    for (const auto& c : block) {
      if (c.argv.empty()) continue;
      if (c.argv[0] == kFakeProgram) r.fake = c;
      if (c.argv[0] == kGameProgram && !scriptOf(c).empty()) {
        r.script = scriptOf(c);
        r.game = c;
      }
    }
    if (!r.script.empty()) recipes.push_back(r);
  }
  return recipes;
}

// The shots a script writes, as it names them.
std::vector<std::string> shotsOf(const std::string& script) {
  std::istringstream lines(script);
  std::vector<std::string> shots;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string time, kind, file;
    if (words >> time >> kind >> file && kind == "shot") shots.push_back(file);
  }
  return shots;
}

// A point of a shot, in content units of the 320 x 480 design on the default 640 x 960
// screen, and the colour it shows (within a JPEG profile picture's error; a picture's
// point lies in its top left corner, off the head).
struct Probe {
  const char* shot;
  double x, y;
  std::array<int, 3> rgb;
  const char* what;
};

struct Outcome {
  const char* script;
  std::vector<std::string> requests;  // lines of the fake's log, in this order (others between)
  std::vector<std::pair<std::string, std::string>> files;  // in the documents folder, with a part of each
  std::vector<std::string> messages;  // parts of the game's standard error
  std::vector<Probe> probes;
};

void PrintTo(const Outcome& o, std::ostream* os) { *os << o.script; }

// The players' picture colours on the fake's boards.
constexpr std::array<int, 3> kSorensPicture = {0x8b, 0x3a, 0xd5}, kMaximiliansPicture = {0xd5, 0xb8, 0x3a};
constexpr std::array<int, 3> kEvenRow = {249, 216, 193};

std::vector<Outcome> outcomes() {
  return {
      {"online_challenge.txt",
       {"POST /kd/s/CP Games_GetLeaderboard level_id=*", "POST /kd/s/CP Games_GetLevel level_id=20260101",
        "POST /kd/s/CP Games_ReportScore level_id=20260101", "POST /kd/s/Ctrl Games_ReportReplay",
        "POST /kd/s/CP Games_GetLeaderboard level_id=*", "POST /kd/s/CP Games_GetReplay"},
       {{"data.txt", "best_scores:Daily Tower="}, {"fb1001.jpg", ""}},
       {},
       {{"online_challenge_after.png", 58, 287, kSorensPicture, "the player's new best is third"},
        {"online_challenge_replay.png", 5, 240, {0, 0, 0}, "the replay player's black border"}}},
      {"level_board.txt",
       {"POST /kd/s/CP Games_GetLeaderboard level_id=Simple Start", "POST /kd/s/CP Games_ReportScore level_id=Simple Start",
        "POST /kd/s/CP Games_GetLeaderboard level_id=Simple Start"},
       {{"data.txt", "best_scores:Simple Start="}},
       {},
       {{"level_board.png", 58, 362, kMaximiliansPicture, "the level's board, as canned"},
        {"level_board_after.png", 58, 362, kSorensPicture, "the player's time is fourth"}}},
      {"social_signin.txt",
       {"GET /oauth/authorize", "POST /oauth/access_token", "GET /me", "POST /kd/s/CP Games_NewUser",
        "POST /kd/s/CP Games_GetLeaderboard level_id=*"},
       {{"fb.txt", "fb_id=12345678901234567890"}},
       {},
       {{"social_signin_board.png", 20, 400, kEvenRow, "the board's fourth row"}}},
      {"tweet.txt",
       {"POST /microblog/oauth/request_token", "GET /microblog/oauth/authorize", "POST /microblog/oauth/access_token",
        "POST /microblog/1.1/statuses/update.json"},
       {},
       {},
       {{"tweet_typed.png", 200, 210, {255, 255, 255}, "the post popup's text box"}}},
      {"server_dialog.txt",
       {"GET /wq_dialog_check.jsp", "GET /universal_download.jsp"},
       {},
       {"alert: A message from the test server | Nothing is real here. | [1: Open] [2: Later]",
        "alert answered: Open"},
       {}},
      {"install_ping.txt", {"GET /wq_dialog_check.jsp", "GET /redeem.php"}, {{"install_id.txt", ""}}, {}, {}},
  };
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

// What the fake printed to paste: NAME=VALUE pairs of its line of settings.
std::map<std::string, std::string> pastedSettings(const std::string& out) {
  std::map<std::string, std::string> settings;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("PELLIMAR_", 0) != 0) continue;
    Command c = parseCommand(line);
    for (const auto& [name, value] : c.env) settings[name] = value;
  }
  return settings;
}

TEST(ReadmeRecipes, EveryScriptHasARecipeAndAnOutcome) {
  std::set<std::string> scripts, recipes, expected;
  for (const auto& f : std::filesystem::directory_iterator(std::string(PELLIMAR_SOURCE_DIR) + "/" + kScripts))
    scripts.insert(f.path().filename().string());
  for (const auto& r : readmeRecipes()) {
    SCOPED_TRACE(r.script);
    EXPECT_TRUE(recipes.insert(r.script).second) << "one recipe per script";
    ASSERT_FALSE(r.fake.argv.empty()) << "the recipe starts the fake";
  }
  for (const auto& o : outcomes()) expected.insert(o.script);
  EXPECT_EQ(recipes, scripts);
  EXPECT_EQ(expected, scripts);
}

class RecipeRun : public ::testing::TestWithParam<Outcome> {};

TEST_P(RecipeRun, EndsWhereTheReadmeSays) {
  const Outcome& o = GetParam();
  Recipe recipe;
  for (const auto& r : readmeRecipes())
    if (r.script == o.script) recipe = r;
  ASSERT_FALSE(recipe.game.argv.empty()) << "no recipe in the README runs " << o.script;
  ASSERT_FALSE(recipe.fake.argv.empty());
  TempDir dir;
  std::filesystem::create_directories(dir.file("out"));
  // The README's paths and ports, made this run's own.
  auto own = [&](std::string s, int port) {
    replaceAll(s, "/tmp/ca", dir.file("ca"));
    replaceAll(s, "/tmp/x", dir.file("x"));
    if (s.rfind(kScripts, 0) == 0) s = std::string(PELLIMAR_SOURCE_DIR) + "/" + s;
    if (port > 0) {
      replaceAll(s, "127.0.0.1:8443", "127.0.0.1:" + std::to_string(port));
      replaceAll(s, "127.0.0.1:8080", "127.0.0.1:" + std::to_string(port));
    }
    return s;
  };
  std::vector<std::string> fakeArgs;
  for (size_t i = 1; i < recipe.fake.argv.size(); ++i) fakeArgs.push_back(own(recipe.fake.argv[i], 0));
  auto fake = pellimar_test::startHandRunFake(dir, fakeArgs);
  ASSERT_TRUE(fake.program && fake.port > 0);
  const auto pasted = pastedSettings(fake.program->out());

  pellimar_test::RunEnvironment env;
  env.workingDir = dir.path();
  for (const auto& [name, value] : recipe.game.env) {
    if (value == "...") {
      ASSERT_TRUE(pasted.count(name)) << name << " is not in what the fake printed:\n" << fake.program->out();
      env.variables[name] = pasted.at(name);
    } else {
      env.variables[name] = own(value, fake.port);
    }
  }
  std::vector<std::string> args;
  for (size_t i = 1; i < recipe.game.argv.size(); ++i) args.push_back(own(recipe.game.argv[i], fake.port));
  auto run = pellimar_test::runGame(dir, args, env);
  EXPECT_EQ(run.status, 0) << run.err;
  fake.program->stop();
  const std::string log = fake.program->out();

  // The requests came in the order the recipe makes them.
  size_t at = 0;
  for (const auto& line : o.requests) {
    size_t found = log.find("\n" + line, at);
    EXPECT_NE(found, std::string::npos) << line << " after position " << at << " of\n" << log;
    if (found != std::string::npos) at = found + 1;
  }
  for (const auto& [file, part] : o.files) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(std::filesystem::exists(dir.file("x/" + file)));
    EXPECT_NE(readFile(dir.file("x/" + file)).find(part), std::string::npos);
  }
  for (const auto& m : o.messages) EXPECT_NE(run.err.find(m), std::string::npos) << m << " in\n" << run.err;
  for (const auto& shot : shotsOf(readFile(std::string(PELLIMAR_SOURCE_DIR) + "/" + kScripts + o.script)))
    EXPECT_TRUE(std::filesystem::exists(dir.file(shot))) << shot;
  for (const Probe& p : o.probes) {
    SCOPED_TRACE(p.what);
    pellimar_test::RgbaPicture picture(dir.file(std::string("out/") + p.shot));
    ASSERT_TRUE(picture.ok()) << p.shot;
    const uint8_t* px = picture.at(static_cast<int>(p.x * 2), static_cast<int>(p.y * 2));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(px[c], p.rgb[static_cast<size_t>(c)], 16) << "channel " << c;
  }
}

INSTANTIATE_TEST_SUITE_P(ReadmeRecipes, RecipeRun, ::testing::ValuesIn(outcomes()),
                         [](const ::testing::TestParamInfo<Outcome>& info) {
                           std::string name = info.param.script;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
