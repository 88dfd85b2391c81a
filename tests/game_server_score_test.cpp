// What a score report's answer brings: the message, and whether the pending replay goes
// up under the answer's score id; a later report carries no replay; a report without a
// player id or with altered values goes nowhere.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game_server_fixture.h"

namespace {

using pellimar_test::FakeAnswer;
using pellimar_test::GameServerTest;
namespace lu = pellimar::leaderboard_utils;

// Each test sets the score module's pending replay and its second copies of points and time, calls
// reportScore, and runs frames so that the answer is taken in. The fake server answers the report
// through answerCommands, while a replay upload arrives at the separate /kd/s/Ctrl route, so the
// two can be counted apart. The module's values and the server's request log last from one row to
// the next, so each row sets the values anew and the first test compares upload counts with those
// taken before.
class ScoreReport : public GameServerTest {
 protected:
  void SetUp() override {
    GameServerTest::SetUp();
    server_.route("POST", "/kd/s/Ctrl", FakeAnswer::json(R"({"status":0})"));
  }
  // A finished challenge play: its replay pending, the copies kept, the report sent.
  void reportChallenge(bool withReplay = true) {
    if (withReplay) lu::replay = nlohmann::json{{"sw", 320}, {"sh", 480}, {"scoreTime", 7.25}};
    // These copies must match the values passed to reportScore; with 3.5 here against a reported
    // 7.25 the report would stop at "Score check failed".
    lu::secondary_scorePoints = 0;
    lu::secondary_scoreTime = 7.25;
    lu::reportScore("20260101", 0, 7.25, 2);
  }
};

TEST_F(ScoreReport, TheAnswerDecidesTheMessageAndTheUpload) {
  FakeAnswer dropped = FakeAnswer::json(R"({"status":0,"ScoreId":90})");
  dropped.dropConnection = true;
  struct Row {
    const char* what;
    FakeAnswer answer;
    const char* message;  // nullptr: none
    long long uploadedUnder;  // 0: nothing uploaded
  };
  const Row rows[] = {
      {"personal best", FakeAnswer::json(R"({"status":0,"newPersonalBest":true,"ScoreId":71})"),
       "Score uploaded - personal best!", 71},
      {"plain", FakeAnswer::json(R"({"status":0,"newPersonalBest":false,"ScoreId":72})"), "Score uploaded", 72},
      {"no score id", FakeAnswer::json(R"({"status":0,"ScoreId":0})"), "Score uploaded", 0},
      {"toast with time", FakeAnswer::json(R"({"status":0,"toastMessage":"Top ten today!","toastMessageTime":1500,"ScoreId":73})"),
       "Top ten today!", 73},
      {"toast without time", FakeAnswer::json(R"({"status":0,"toastMessage":"Top ten today!","ScoreId":74})"),
       "Score uploaded", 74},
      {"status 1", FakeAnswer::json(R"({"status":1,"ScoreId":75})"), "Score upload failed", 0},
      {"status as text", FakeAnswer::json(R"({"status":"0","ScoreId":76})"), "Score upload failed", 0},
      {"wrong shape", FakeAnswer::json(R"({"status":0,"newPersonalBest":"yes","ScoreId":77})"), "Score upload failed", 0},
      {"not JSON", FakeAnswer::text("<html>busy</html>"), nullptr, 0},
      {"dropped connection", dropped, nullptr, 0},
      {"nested 5,000 deep",
       FakeAnswer::json(R"({"status":0,"ScoreId":78,"x":)" + pellimar_test::nestedArrays(5000) + "}"), nullptr, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // A row with no message of its own is proved by this text still showing after the answer.
    pellimar::utils::simple_message_show("before", {}, "yellow");
    answerCommands(r.answer);
    const size_t uploadsBefore = requestsTo("/kd/s/Ctrl").size();
    reportChallenge();
    EXPECT_FALSE(lu::replay) << "the report takes the pending replay";
    frames(1);
    EXPECT_TRUE(showsText(r.message ? r.message : "before"));
    frames(2);
    auto uploads = requestsTo("/kd/s/Ctrl");
    // ASSERT keeps back() below from reading an empty list. With one upload from the first row,
    // the second row expects 1 + 1 = 2 and the third, whose ScoreId is 0, stays at 2.
    ASSERT_EQ(uploads.size(), uploadsBefore + (r.uploadedUnder ? 1 : 0));
    if (r.uploadedUnder) {
      auto doc = nlohmann::json::parse(uploads.back().body);
      EXPECT_EQ(doc["ScoreId"], r.uploadedUnder);
      EXPECT_EQ(doc["scoreTime"], 7.25);
    }
    // The next report, of any level, carries no replay with it.
    answerCommands(FakeAnswer::json(R"({"status":0,"ScoreId":99})"));
    // The answer is a success with a usable score id, so the empty replay is the only thing left
    // to hold back an upload.
    reportChallenge(false);
    frames(3);
    EXPECT_EQ(requestsTo("/kd/s/Ctrl").size(), uploads.size());
  }
}

TEST_F(ScoreReport, NothingGoesOutWithoutAPlayerIdOrWithAlteredValues) {
  answerCommands(FakeAnswer::json(R"({"status":0,"ScoreId":80})"));
  struct Row {
    const char* what;
    bool simulator;
    double copyOfTime;
    const char* message;  // nullptr: none
  };
  // In the first row the copy agrees, so only the missing id stops the report; in the second the
  // id is there and 3.5 against 7.25 stops it.
  const Row rows[] = {
      {"no user id outside the simulator", false, 7.25, nullptr},
      {"a tampered copy", true, 3.5, "Score check failed"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    pellimar::utils::simple_message_show("before", {}, "yellow");
    e().device().simulator = r.simulator;
    lu::replay = nlohmann::json{{"scoreTime", 7.25}};
    lu::secondary_scorePoints = 0;
    lu::secondary_scoreTime = r.copyOfTime;
    lu::reportScore("20260101", 0, 7.25, 2);
    EXPECT_FALSE(lu::replay) << "the replay is dropped";
    frames(3);
    // Nothing has gone out since the fixture started, so the total itself must stay 0 over both
    // rows.
    EXPECT_EQ(server_.requestCount(), 0u);
    EXPECT_TRUE(showsText(r.message ? r.message : "before"));
  }
}

}  // namespace
