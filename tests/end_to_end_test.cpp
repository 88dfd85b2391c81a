// The game binary played headless as a player would: title, Play, the map, level 1-1's
// popup, four jewels stacked, the results, Next, and the back key to the map; and the
// online challenge, with and without a login, and played through the fake game server.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fake_game_server.h"
#include "fake_maker_routes.h"
#include "fake_server.h"
#include "rgba_picture.h"
#include "test_certificate.h"
#include "test_support.h"

namespace {

using pellimar_test::readFile;
using pellimar_test::RgbaPicture;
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

// Without a login only the development simulator opens the online challenge; without a
// game server the leaderboard fails to fetch, but its empty table is there, while the
// login popup leaves the title's backdrop showing at the screen's left edge.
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
    RgbaPicture picture(shot);
    ASSERT_TRUE(picture.ok());
    // Content (20, 400): the fourth row of the table, left of where the popup would be.
    const uint8_t* p = picture.at(40, 800);
    bool row = p[0] == 249 && p[1] == 216 && p[2] == 193;
    EXPECT_EQ(row, c.opened);
  }
}

// The colour at a point of the default 320 x 480 content shown on 640 x 960 pixels.
std::array<int, 3> contentColour(const RgbaPicture& picture, double x, double y) {
  const int px = std::clamp(static_cast<int>(x * 2), 0, picture.width() - 1);
  const int py = std::clamp(static_cast<int>(y * 2), 0, picture.height() - 1);
  const uint8_t* p = picture.at(px, py);
  return {p[0], p[1], p[2]};
}

// The daily challenge through the fake game server, as a player would: Online Challenge
// on the title screen, the board (both tabs, scrolled), Play, the four jewels let go side
// by side on the base, the results with the server's acknowledgement and the replay
// uploaded, back to the board, where the new best sits third with Watch it; that replay
// at 1x and 8x, and Back to the board again.
TEST(EndToEnd, PlayTheDailyChallengeThroughTheFakeServer) {
  pellimar_test::TestCertificate cert;
  ASSERT_TRUE(cert.ok());
  pellimar_test::FakeServer server(cert);
  pellimar_test::addMakerRoutes(server);
  ASSERT_TRUE(server.start());
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  TempDir dir;
  const std::string caFile = dir.file("fake-ca.pem");
  ASSERT_TRUE(cert.writeAuthorityFile(caFile));
  const std::string user = dir.file("user");
  std::filesystem::create_directories(user);
  const std::vector<std::string> shots = {"board",       "friends",   "scrolled",  "level",     "stacked", "results",
                                          "board_after", "replay_1x", "replay_8x", "board_back"};
  auto shot = [&](int ms, const std::string& name) { return std::to_string(ms) + " shot " + dir.file(name + ".png") + "\n"; };
  auto tap = [](int ms, int x, int y) {
    return std::to_string(ms) + " touch began " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(ms + 50) + " touch ended " + std::to_string(x) + " " + std::to_string(y) + "\n";
  };
  std::string script = tap(1600, 160, 344) + shot(2600, "board") + tap(2700, 210, 25) + shot(3100, "friends") +
                       tap(3200, 110, 25) +
                       "3400 touch began 160 400\n3450 touch moved 160 350\n3500 touch moved 160 300\n"
                       "3550 touch moved 160 250\n3600 touch ended 160 250\n" +
                       shot(4500, "scrolled") + tap(4600, 250, 449) + shot(5600, "level");
  // The shelf's active icon sits at (screenRight - 25.5, screenTop + 22); each jewel goes
  // beside the last, none where the fake's own replays stack theirs.
  const int dropX[] = {90, 130, 190, 230};
  for (int i = 0; i < 4; ++i) {
    int t = 9000 + 1000 * i;
    script += std::to_string(t) + " touch began 294.5 22\n" + std::to_string(t + 50) + " touch moved " +
              std::to_string(dropX[i]) + " 250\n" + std::to_string(t + 100) + " touch ended " +
              std::to_string(dropX[i]) + " 250\n";
  }
  script += shot(15500, "stacked") + shot(20000, "results") + tap(23100, 100, 220) + shot(24500, "board_after");
  // The third row's Watch it, while the replay is still before the first drop; 8x, and
  // with the jewels at rest Back below the replay.
  script += tap(24600, 260, 318) + shot(26000, "replay_1x") + tap(26100, 270, 440) + shot(27100, "replay_8x") +
            tap(27200, 50, 440) + shot(28300, "board_back");
  const std::string scriptFile = dir.file("challenge.txt");
  std::ofstream(scriptFile) << script;

  pellimar_test::RunEnvironment env;
  env.variables = {{"PELLIMAR_GAME_SERVER_HOST", host}, {"PELLIMAR_EXTRA_CA_FILE", caFile},
                   {"PELLIMAR_FB_GRAPH_ADDRESS", server.url()}, {"PELLIMAR_FB_APP_ID", "123456"},
                   {"PELLIMAR_FB_TEST_USER_ID", "1005"}};
  auto run = runGame(dir, {"--headless", "--userdir", user, "--device", "simulator=true", "--script", scriptFile}, env);
  ASSERT_EQ(run.status, 0) << run.err;
  for (const auto& s : shots) EXPECT_TRUE(std::filesystem::exists(dir.file(s + ".png"))) << s;
  for (const char* picture : {"fb1001.jpg", "fb1002.jpg", "fb1007.jpg"})
    EXPECT_TRUE(std::filesystem::exists(user + "/" + picture)) << picture;
  std::string data = readFile(user + "/data.txt");
  EXPECT_NE(data.find("best_scores:Daily Tower="), std::string::npos) << data;

  std::vector<std::string> commands;
  const pellimar_test::RecordedRequest* report = nullptr;
  auto requests = server.requests();
  for (const auto& r : requests) {
    if (r.path != "/kd/s/CP") continue;
    commands.push_back(r.param("Command"));
    if (r.param("Command") == "Games_ReportScore") report = &r;
  }
  EXPECT_EQ(commands, (std::vector<std::string>{"Games_GetLeaderboard", "Games_GetLevel", "Games_ReportScore",
                                                "Games_GetLeaderboard", "Games_GetLevel", "Games_GetReplay",
                                                "Games_GetLeaderboard", "Games_GetLevel"}));
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->param("level_id"), "20260101");
  EXPECT_EQ(report->param("fid"), "1005");
  EXPECT_EQ(report->param("stars"), "3");
  // Between the second row's 4.1 s and the third's 5.2 s: the row Watch it was tapped on.
  const int scoreTime = std::stoi(report->param("scoreTime"));
  EXPECT_GT(scoreTime, 4100);
  EXPECT_LT(scoreTime, 5200);
  // The upload came with the id the report got and the fake, which refuses a document
  // that does not look recorded, took it in; Watch it asked for that id.
  std::string scoreId;
  for (const auto& r : requests)
    if (r.path == "/kd/s/Ctrl") scoreId = std::to_string(nlohmann::json::parse(r.body).value("ScoreId", 0));
  EXPECT_EQ(scoreId, "1001") << "the fake's first report";
  auto uploaded = pellimar_test::fakeReplayFor(std::atoll(scoreId.c_str()));
  ASSERT_TRUE(uploaded);
  EXPECT_EQ((*uploaded)["sw"], 320);
  EXPECT_EQ((*uploaded)["objects"].size(), 14u) << "background, four platforms, shelf, four icons, four jewels";
  for (const auto& r : requests) {
    if (r.param("Command") == "Games_GetReplay") {
      EXPECT_EQ(r.param("ScoreId"), scoreId);
    }
  }

  // The replay is the player's own: where the play left each dropped jewel (the last
  // four objects, at their last recorded place), the 8x picture shows it, and the 1x
  // picture, from before the first drop, does not. The recording's 320 x 480 sits at
  // scale 395/480 from (28.33, 10).
  RgbaPicture early(dir.file("replay_1x.png")), late(dir.file("replay_8x.png"));
  ASSERT_TRUE(early.ok() && late.ok());
  const auto& objects = (*uploaded)["objects"];
  const double s = 395.0 / 480, fitX = 320 * (1 - s) / 2, fitY = 480 * (1 - s) / 2 - 32.5;
  for (size_t id = objects.size() - 3; id <= objects.size(); ++id) {
    SCOPED_TRACE(objects[id - 1]["fn"].get<std::string>());
    double d = -1, h = -1;
    for (const auto& ev : (*uploaded)["events"])
      for (const auto& rec : ev["o"])
        if (rec["id"] == id && rec.contains("d")) d = rec["d"], h = rec["h"];
    ASSERT_GE(d, 0);
    const auto a = contentColour(early, fitX + d * s, fitY + h * s), b = contentColour(late, fitX + d * s, fitY + h * s);
    EXPECT_GT(std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]), 90)
        << "the same colour before and after the drop at " << d << ", " << h;
  }
}

}  // namespace
