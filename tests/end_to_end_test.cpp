// The game binary played headless as a player would: title, Play, the map, level 1-1's
// popup, four jewels stacked, the results, Next, and the back key to the map.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using pellimar_test::readFile;
using pellimar_test::runGame;
using pellimar_test::TempDir;

TEST(EndToEnd, PlayTheFirstLevelFromTheTitleScreen) {
  TempDir dir;
  const std::string user = dir.file("user");
  std::filesystem::create_directories(user);
  const std::vector<std::string> shots = {"title", "map", "popup", "level", "stacked", "results", "next", "map_after"};
  auto shot = [&](const std::string& name) { return " shot " + dir.file(name + ".png") + "\n"; };
  // The default screen shows content 0..320 x 0..480; the shelf's active icon sits
  // at (screenRight - 25.5, screenTop + 22) and the platform on the bottom edge.
  std::string drops;
  for (int i = 0; i < 4; ++i) {
    int t = 9500 + 2000 * i;
    drops += std::to_string(t) + " touch began 294.5 22\n" + std::to_string(t + 50) + " touch moved 160 240\n" +
             std::to_string(t + 100) + " touch ended 160 240\n";
  }
  std::string script = "1500" + shot("title") +
                       "1600 touch began 160 290\n1650 touch ended 160 290\n"  // Play
                       "2800" + shot("map") +
                       "2900 touch began 50 95\n2950 touch ended 50 95\n"  // level 1-1's building
                       "3300" + shot("popup") +
                       "3400 touch began 160 295\n3450 touch ended 160 295\n"  // Play in the popup
                       "4500" + shot("level") + drops + "16000" + shot("stacked") + "24000" + shot("results") +
                       "24100 touch began 245 220\n24150 touch ended 245 220\n"  // Next
                       "25500" + shot("next") + "25600 key back\n27000" + shot("map_after");
  const std::string scriptFile = dir.file("play.txt");
  std::ofstream(scriptFile) << script;

  auto run = runGame(dir, {"--headless", "--userdir", user, "--script", scriptFile});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const auto& s : shots) EXPECT_TRUE(std::filesystem::exists(dir.file(s + ".png"))) << s;
  std::string data = readFile(user + "/data.txt");
  EXPECT_NE(data.find("best_scores:Simple Start="), std::string::npos) << data;
  EXPECT_NE(data.find("best_stars:Simple Start="), std::string::npos) << data;
  EXPECT_NE(data.find("last_stage_played=1"), std::string::npos) << data;
}

// Without a login only the development simulator opens the online challenge; the
// leaderboard is a grey stand-in scene for now, while the login popup leaves the
// title's backdrop showing at the screen's left edge.
TEST(EndToEnd, OnlineChallengeOpensWithoutALoginOnlyInTheSimulator) {
  struct Case {
    const char* device;
    bool opened;
  } cases[] = {{"simulator=true", true}, {"simulator=false", false}, {"model=PC", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    TempDir dir;
    const std::string shot = dir.file("after.png"), scriptFile = dir.file("online.txt");
    std::ofstream(scriptFile) << "1600 touch began 160 344\n1650 touch ended 160 344\n2500 shot " << shot << "\n";
    auto run = runGame(dir, {"--headless", "--userdir", dir.file("user"), "--device", c.device, "--script", scriptFile});
    ASSERT_EQ(run.status, 0) << run.err;
    SDL_Surface* s = IMG_Load(shot.c_str());
    ASSERT_NE(s, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + 600 * rgba->pitch + 10 * 4;  // content (5, 300)
    bool grey = p[0] == 128 && p[1] == 128 && p[2] == 128;
    EXPECT_EQ(grey, c.opened);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
  }
}

}  // namespace
