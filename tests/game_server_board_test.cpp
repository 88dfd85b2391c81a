// A board that does not come: every way an answer can fail runs the board's callback
// once, leaves the board id alone and shows "Error fetching"; and answers that come out
// of order, of which only the newest request's counts.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "game_server_fixture.h"
#include "refusing_port.h"

namespace {

using pellimar_test::FakeAnswer;
using pellimar_test::GameServerTest;
using pellimar_test::RecordedRequest;
namespace lu = pellimar::leaderboard_utils;

// Sets a canned or computed answer on the fake server, sends requests through lu or by entering
// the scene, then steps frames so the answers land before anything is checked. Results are read
// from the lu globals, the callback counters and the scene on show. The lu globals outlive a row,
// so each row sets the level id and callbacks it depends on before it sends. Rows that open the
// leaderboard end by entering another scene.
class BoardAnswers : public GameServerTest {};

TEST_F(BoardAnswers, EveryFailureIsAFailedFetch) {
  pellimar_test::RefusingPort refusing;
  // The body is a complete board, so the cut connection is all that can make this row fail.
  FakeAnswer dropped = FakeAnswer::json(pellimar_test::fakeBoardJson());
  dropped.dropConnection = true;
  struct Row {
    const char* what;
    FakeAnswer answer;
    bool refused;
    const char* message;  // the red message, or nullptr for none
  };
  // The nesting sits in the Name of an otherwise ordinary row. These rows expect no red message,
  // like the text that is not JSON and unlike the row of the wrong shape.
  auto deepRow = [](std::size_t depth) {
    return FakeAnswer::json(R"({"status":0,"level_id":"20260101","global":[{"UID":"1","Name":)" +
                            pellimar_test::nestedArrays(depth) + "}]}");
  };
  // A reply that parses but holds no usable board expects the red message; the other failures
  // expect none. HTTP 500 carries a full board, so the status code alone has to reject it, and the
  // oversize body is one byte past the cap.
  const Row rows[] = {
      {"status 1", FakeAnswer::json(R"({"status":1,"level_id":"20260101"})"), false, "Could not get leaderboard"},
      {"not JSON", FakeAnswer::text("Service Unavailable"), false, nullptr},
      {"HTTP 500", FakeAnswer::json(pellimar_test::fakeBoardJson(), 500), false, nullptr},
      {"refused", FakeAnswer::json("{}"), true, nullptr},
      {"a stall past the time-out", FakeAnswer::stalled(), false, nullptr},
      {"an oversize body", FakeAnswer::oversize(pellimar::kMaxBoardReplyBytes + 1), false, nullptr},
      {"a dropped connection", dropped, false, nullptr},
      {"status 0 without a board id", FakeAnswer::json(R"({"status":0,"global":[]})"), false,
       "Could not get leaderboard"},
      {"status 0 with rows that are not a list", FakeAnswer::json(R"({"status":0,"level_id":"20260101","global":{}})"),
       false, "Could not get leaderboard"},
      {"status 0 with a row of the wrong shape",
       FakeAnswer::json(R"({"status":0,"level_id":"20260101","global":[{"UID":"1","ScoreTime":"fast"}]})"), false,
       "Could not get leaderboard"},
      {"a row nested 5,000 deep", deepRow(5000), false, nullptr},
      {"a row nested 65,000 deep", deepRow(65000), false, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    answerCommands(r.answer);
    // Set again for every row, so that the row after the refused one goes back to the fake server.
    useServerAt(r.refused ? "127.0.0.1:" + std::to_string(refusing.port())
                          : "127.0.0.1:" + std::to_string(server_.port()));
    // A marker message: where the row names no message, it must still be on show after the
    // failure.
    pellimar::utils::simple_message_show("before", {}, "yellow");
    // Differs from the 20260101 that several answers carry, so an id taken from a failed answer
    // would show.
    lu::level_id = "Simple Start";
    int calls = 0;
    lu::callback_getLeaderboard = [&calls] { ++calls; };
    lu::getLeaderboard();
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lu::level_id, "Simple Start");
    EXPECT_FALSE(lu::board);
    EXPECT_TRUE(showsText(r.message ? r.message : "before"));

    // The same failing answer is still routed, so the scene meets the failure too.
    openBoard("Simple Start");
    EXPECT_EQ(titleText(), "Error fetching");
    EXPECT_EQ(lu::level_id, "Simple Start");
    for (auto& b : {board().globalTab, board().friendsTab, board().invite, board().play}) EXPECT_LT(b->alpha(), 1);
    ASSERT_TRUE(board().table);
    EXPECT_EQ(board().table->rowCount(), 5);
    enter("stand_in");
  }
}

// A board keeps what the server sends up to a thousand rows a list, the largest rows
// there can be in both lists within the answer's size cap; beyond, the first thousand.
TEST_F(BoardAnswers, ALongBoardKeepsAThousandRows) {
  // The two lists start from different ids, both above the signed 64-bit range but within the
  // unsigned one.
  auto boardOf = [](std::size_t globalRows, std::size_t friendRows) {
    // A 20-digit id, 64 bytes of name beyond ASCII (sent escaped) and the largest numbers.
    auto rows = [](std::size_t n, std::uint64_t firstId) {
      nlohmann::json list = nlohmann::json::array();
      // Each pass adds one two-byte character: 64 bytes take 32 passes, and the escaped form, six
      // characters each, comes to 192.
      std::string name;
      while (name.size() < pellimar::kMaxNameBytes) name += "\xC3\xA9";
      // ScoreId counts down from 2^53 - 1, so each value stays exact even when held as a double.
      for (std::size_t i = 0; i < n; ++i)
        list.push_back({{"UID", std::to_string(firstId + i)}, {"Name", name}, {"ScorePoints", 999999999999.0},
                        {"ScoreTime", 999999999999.0}, {"HasReplay", true}, {"ScoreId", 9007199254740991 - i}});
      return list;
    };
    nlohmann::json b = {{"status", 0},          {"level_id", "Simple Start"}, {"challenge_type", 5},
                        {"numReplaysGlobal", 5000}, {"global", rows(globalRows, 10000000000000000000u)},
                        {"friends", rows(friendRows, 11000000000000000000u)}};
    return b.dump(-1, ' ', /*ensure_ascii=*/true);
  };
  struct Row {
    const char* what;
    std::size_t globalSent, friendsSent, globalKept, friendsKept;
  } rows[] = {
      {"a thousand rows in each list", 1000, 1000, 1000, 1000},
      {"more than a thousand", 1500, 3, 1000, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string body = boardOf(r.globalSent, r.friendsSent);
    // A body over the cap would fail as a whole and say nothing about how rows are trimmed.
    ASSERT_LE(body.size(), pellimar::kMaxBoardReplyBytes);
    answerCommands(FakeAnswer::json(body));
    openBoard("Simple Start");
    ASSERT_TRUE(lu::board);
    ASSERT_EQ(lu::board->global.size(), r.globalKept);
    EXPECT_EQ(lu::board->friends.size(), r.friendsKept);
    EXPECT_EQ(lu::board->global.front().UID, "10000000000000000000");
    // With 1,500 sent and 1,000 kept, the last id ends in 0999; keeping the final thousand instead
    // would end in 1499.
    EXPECT_EQ(lu::board->global.back().UID, std::to_string(10000000000000000000u + r.globalKept - 1));
    EXPECT_EQ(lu::numReplaysGlobal, 1000) << "no more replays than rows";
    EXPECT_EQ(board().table->rowCount(), static_cast<int>(r.globalKept));
    board().table->scrollToIndex(static_cast<int>(r.globalKept));
    frames(1);
    ASSERT_TRUE(board().table->rowView(static_cast<int>(r.globalKept) - 1)) << "the last row shows";
    enter("stand_in");
  }
}

// Two requests of one command answered out of order: the older answer, arriving last,
// changes nothing and runs no callback.
TEST_F(BoardAnswers, OnlyTheNewestRequestsAnswerCounts) {
  // The request's own parameters mark it as older, whatever order the requests reach the server
  // in. The 300 ms delay stays below the fixture's time-outs of 1000, so the older answer is late
  // but not timed out.
  answerCommands([](const RecordedRequest& r) {
    const bool older = r.param("level_id") == "Simple Start" || r.param("ScoreId") == "501";
    FakeAnswer a;
    if (r.param("Command") == "Games_GetLeaderboard") {
      auto board = nlohmann::json::parse(pellimar_test::fakeBoardJson());
      if (older) board["level_id"] = "Simple Start";
      a = FakeAnswer::json(board.dump());
    } else {
      a = FakeAnswer::json(nlohmann::json{{"status", 0}, {"replay", older ? "replay A" : "replay B"}}.dump());
    }
    if (older) a.delayMs = 300;
    return a;
  });
  struct Row {
    const char* what;
    std::function<void(std::function<void()>)> sendOlder, sendNewer;
    std::function<void()> expectNewer;
  };
  const Row rows[] = {
      {"boards",
       [](std::function<void()> done) {
         lu::level_id = "Simple Start";
         lu::callback_getLeaderboard = std::move(done);
         lu::getLeaderboard();
       },
       [](std::function<void()> done) {
         // The newer answer's id must replace this one, which expectNewer checks.
         lu::level_id = "*";
         lu::callback_getLeaderboard = std::move(done);
         lu::getLeaderboard();
       },
       [] {
         EXPECT_EQ(lu::level_id, pellimar_test::kFakeChallengeId);
         EXPECT_TRUE(lu::online_challenge);
       }},
      {"replays",
       [](std::function<void()> done) {
         lu::callback_getReplay = std::move(done);
         lu::getReplay(501);
       },
       [](std::function<void()> done) {
         lu::callback_getReplay = std::move(done);
         lu::getReplay(502);
       },
       [] {
         // On failure this leaves only the lambda, before the null pointer would be dereferenced.
         ASSERT_TRUE(lu::t);
         EXPECT_EQ((*lu::t)["replay"], "replay B");
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    int older = 0, newer = 0;
    // The server's count runs on across rows, so the wait below is relative to it.
    const size_t before = server_.requestCount();
    r.sendOlder([&older] { ++older; });
    r.sendNewer([&newer] { ++newer; });
    ASSERT_TRUE(framesUntil([&] { return server_.requestCount() == before + 2 && newer == 1; }));
    frames(3);  // the older answer lands after the newer one
    // Both sends share one callback slot. A late answer that ran its own callback would raise
    // older to 1; one that ran whatever is in the slot would raise newer to 2.
    EXPECT_EQ(older, 0);
    EXPECT_EQ(newer, 1);
    r.expectNewer();
  }
}

}  // namespace
