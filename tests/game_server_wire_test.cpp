// The game server's commands on the wire: method, address, headers and the exact body
// of each, the ids that may go out, the time in whole milliseconds, and the replay
// upload's JSON.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "app/utils_server.h"
#include "game_server_fixture.h"
#include "online/fb_utils.h"
#include "online/server_wire.h"

namespace {

using pellimar_test::GameServerTest;
namespace lu = pellimar::leaderboard_utils;

// Every row calls a client function, lets two frames pass and compares the last request the fake
// server recorded with the one expected. Bodies are compared byte for byte, so parameter order and
// escaping count as well as values. Score reports are the exception: their beginning is compared,
// and the closing fields are recomputed with verifyScore from the numbers in the request itself.
class GameServerWire : public GameServerTest {};

TEST_F(GameServerWire, EachCommandsRequest) {
  const std::string form = "application/x-www-form-urlencoded";
  // The middle part comes from the client's own getParametersForServer, called while the table is
  // built, so its result must still hold when the row is sent.
  auto command = [](const char* name, const char* parameters) {
    return std::string("Command=") + name + "&" + pellimar::utils::getParametersForServer() + parameters;
  };
  struct Row {
    const char* what;
    bool simulator;
    std::function<void()> send;
    std::string path, query, contentType;
    std::string body;  // a score report's ends with its verification fields, checked apart
  };
  // The values are captured by copy because the closure runs after report has returned. The second
  // copies are set to the same values, or reportScore would send nothing.
  auto report = [](double points, double seconds, int stars) {
    return [=] {
      lu::secondary_scorePoints = points;
      lu::secondary_scoreTime = seconds;
      lu::reportScore("Daily Tower", points, seconds, stars);
    };
  };
  auto board = [](const char* id) {
    return [id] {
      lu::level_id = id;
      lu::getLeaderboard();
    };
  };
  // Times are given in seconds and sent as rounded milliseconds: 0.0015 is 1.5 ms and goes out as
  // 2, 0.0014 is 1.4 ms and goes out as 1. A replay id of 0 leaves the ScoreId parameter out, but
  // the command is still sent. In the upload the keys stand in sorted order, capitals first, as
  // nlohmann::json keeps its objects.
  const Row rows[] = {
      {"the challenge's board", true, board("*"), "/kd/s/CP", "", form,
       command("Games_GetLeaderboard", "&faid=4242&fid=777&level_id=%2A")},
      {"a level's board without a user id", false, board("Simple Start"), "/kd/s/CP", "", form,
       command("Games_GetLeaderboard", "&faid=4242&level_id=Simple+Start")},
      {"ids that are not digits", true,
       [&] {
         // Neither value is all digits, so faid and fid both drop out of the body instead of
         // carrying an extra parameter into it. The proper ids are put back within the same row,
         // as the rows after it expect 4242 and 777.
         env_.set("PELLIMAR_FB_APP_ID", "42&fid=1");
         env_.set("PELLIMAR_FB_TEST_USER_ID", "7 7");
         pellimar::loadSettings();
         pellimar::fb_utils::load();  // the social settings are read as the client loads
         board("*")();
         env_.set("PELLIMAR_FB_APP_ID", pellimar_test::kTestAppId);
         env_.set("PELLIMAR_FB_TEST_USER_ID", pellimar_test::kTestUserId);
         pellimar::loadSettings();
         pellimar::fb_utils::load();
       },
       "/kd/s/CP", "", form, command("Games_GetLeaderboard", "&level_id=%2A")},
      {"the challenge level", true,
       [] {
         lu::level_id = "20260101";
         lu::getOnlineChallengeLevel();
       },
       "/kd/s/CP", "", form, command("Games_GetLevel", "&faid=4242&fid=777&level_id=20260101")},
      {"a time score", true, report(0, 0.0015, 3), "/kd/s/CP", "", form,
       command("Games_ReportScore", "&faid=4242&fid=777&level_id=Daily+Tower&scorePoints=0&scoreTime=2&stars=3")},
      {"a time just under half a millisecond", true, report(0, 0.0014, 2), "/kd/s/CP", "", form,
       command("Games_ReportScore", "&faid=4242&fid=777&level_id=Daily+Tower&scorePoints=0&scoreTime=1&stars=2")},
      {"a survivor score", true, report(85, 0, 1), "/kd/s/CP", "", form,
       command("Games_ReportScore", "&faid=4242&fid=777&level_id=Daily+Tower&scorePoints=85&scoreTime=0&stars=1")},
      {"a replay", true, [] { lu::getReplay(501); }, "/kd/s/CP", "", form, command("Games_GetReplay", "&ScoreId=501")},
      {"a replay id out of range", true, [] { lu::getReplay(0); }, "/kd/s/CP", "", form,
       command("Games_GetReplay", "")},
      {"the replay upload", true,
       [] { lu::reportReplay(1001, nlohmann::json{{"sw", 320}, {"model", "PC"}}); }, "/kd/s/Ctrl",
       "Command=Games_ReportReplay", "application/json", R"({"ScoreId":1001,"model":"PC","sw":320})"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    e().device().simulator = r.simulator;
    const size_t before = server_.requestCount();
    r.send();
    frames(2);
    auto sent = server_.requests();
    ASSERT_EQ(sent.size(), before + 1);
    const auto& q = sent.back();
    EXPECT_EQ(q.method, "POST");
    EXPECT_EQ(q.path, r.path);
    EXPECT_EQ(q.query, r.query);
    EXPECT_EQ(q.header("Accept-Language"), "en-US");
    EXPECT_EQ(q.header("Content-Type"), r.contentType);
    if (q.param("Command") != "Games_ReportScore") {
      EXPECT_EQ(q.body, r.body);
      continue;
    }
    // A body shorter than expected stops the test here; otherwise the substr below could start
    // past the end and throw.
    ASSERT_EQ(q.body.substr(0, r.body.size()), r.body);
    // The three verification fields close the report, and agree with what it reports.
    auto v = pellimar::verifyScore(std::stoll(q.param("r")), std::stoll(q.param("scorePoints")),
                                   std::stoll(q.param("scoreTime")));
    // Comparing up to the end of the body also proves that nothing follows str.
    EXPECT_EQ(q.body.substr(r.body.size()),
              "&r=" + std::to_string(v.r) + "&spr=" + std::to_string(v.spr) + "&str=" + std::to_string(v.str));
  }
}

}  // namespace
