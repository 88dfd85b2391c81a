// The fake web server itself, as the tests and the hand-run fake use it: a port in use is
// refused rather than shared; the hand-run fake's command line and what it prints; and
// the fake game server's boards, the challenge's and one per level title, keeping the
// scores reported to them, and the replay uploads it takes in.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "fake_game_server.h"
#include "fake_replay_document.h"
#include "fake_server.h"
#include "hand_run_fake.h"
#include "platform/outside_json.h"
#include "refusing_port.h"
#include "test_certificate.h"
#include "test_support.h"

namespace {

using nlohmann::json;
using pellimar_test::FakeServer;
using pellimar_test::ListeningSocket;
using pellimar_test::RecordedRequest;
using pellimar_test::TempDir;

// Each row occupies a port in its own way, and both an http and an https fake must then fail to
// start on it. Both kinds are tried because they are built on different httplib classes.
TEST(FakeServerPort, APortInUseIsRefused) {
  pellimar_test::TestCertificate cert;
  ASSERT_TRUE(cert.ok());
  struct Row {
    const char* what;
    // Returns whatever occupies the port and writes its number to port. A shared_ptr<void> still
    // destroys the object as its real type, so one signature serves fakes and bare sockets alike.
    std::function<std::shared_ptr<void>(int& port)> hold;
  };
  const Row rows[] = {
      {"another fake",
       [](int& port) {
         auto s = std::make_shared<FakeServer>();
         EXPECT_TRUE(s->start());
         port = s->port();
         return s;
       }},
      {"another https fake",
       [&cert](int& port) {
         auto s = std::make_shared<FakeServer>(cert);
         EXPECT_TRUE(s->start());
         port = s->port();
         return s;
       }},
      {"a listener that shares its port",
       [](int& port) {
         auto s = std::make_shared<ListeningSocket>(true);
         port = s->port();
         return s;
       }},
      {"a plain listener",
       [](int& port) {
         auto s = std::make_shared<ListeningSocket>(false);
         port = s->port();
         return s;
       }},
      {"a bound socket that does not listen",
       [](int& port) {
         auto s = std::make_shared<pellimar_test::RefusingPort>();
         port = s->port();
         return s;
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    int port = 0;
    // Has to live until both starts have been tried; letting it go would free the port.
    auto holder = r.hold(port);
    // Port 0 would ask start() for any free port, and the checks below would then say nothing
    // about a port in use.
    ASSERT_GT(port, 0);
    FakeServer plain;
    EXPECT_FALSE(plain.start(port));
    FakeServer secure(cert);
    EXPECT_FALSE(secure.start(port));
  }
}

// A fake that answered on a port and stopped leaves it in TIME_WAIT; the next fake
// still takes it.
TEST(FakeServerPort, APortJustFreedIsTakenAgain) {
  // Kept outside the block, because the first fake is destroyed at the block's end and its
  // destructor stops it before the second one starts.
  int port = 0;
  {
    FakeServer first;
    first.route("GET", "/ping", pellimar_test::FakeAnswer::text("pong"));
    ASSERT_TRUE(first.start());
    port = first.port();
    httplib::Client client("127.0.0.1", port);
    // The exchange is needed: only a connection that was really opened and closed can leave the
    // port in TIME_WAIT.
    auto answer = client.Get("/ping");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "pong");
  }
  FakeServer second;
  EXPECT_TRUE(second.start(port));
}

// Runs the program once per argument list and checks its exit status and both output streams.
// Status 0 is for help, 2 for arguments it cannot use and 1 for a port it cannot listen on. Every
// row must make the program end by itself, as the test waits for its exit.
TEST(HandRunFake, CommandLine) {
  // Stays open for the whole test, since the last row needs its port to be taken.
  ListeningSocket held(true);
  const std::string heldPort = std::to_string(held.port());
  struct Row {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* out;  // a part of the standard output, or "" for nothing said there
    const char* err;
  };
  // The port rows sit at the edges of the range: 0 and 65536 lie just outside 1 to 65535, and
  // "80a" catches a parser that stops at the first letter and takes 80.
  const Row rows[] = {
      {"--help", {"--help"}, 0, "usage: pellimar_fake_server --port N", ""},
      {"--help after other options", {"--port", "8080", "--help"}, 0, "--microblog-decline", ""},
      {"no port", {}, 2, "", "usage: pellimar_fake_server"},
      {"port 0", {"--port", "0"}, 2, "", "usage:"},
      {"a port beyond 65535", {"--port", "65536"}, 2, "", "usage:"},
      {"a port that is no number", {"--port", "80a"}, 2, "", "usage:"},
      {"--port without its value", {"--port"}, 2, "", "usage:"},
      {"an unknown option", {"--port", "8080", "--verbose"}, 2, "", "usage:"},
      {"--https with an empty folder", {"--port", "8080", "--https", ""}, 2, "", "usage:"},
      {"a port in use", {"--port", heldPort}, 1, "", "cannot listen on 127.0.0.1:"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TempDir dir;
    pellimar_test::BackgroundProgram fake(dir, "fake", PELLIMAR_FAKE_SERVER_BINARY, r.args);
    ASSERT_TRUE(fake.started());
    EXPECT_EQ(fake.waitForExit(), r.status) << fake.out();
    // The two empty strings differ in strictness: an empty out only rules out the word "serving",
    // while an empty err demands that nothing at all was written to standard error.
    if (*r.out)
      EXPECT_NE(fake.out().find(r.out), std::string::npos) << fake.out();
    else
      EXPECT_EQ(fake.out().find("serving"), std::string::npos) << fake.out();
    if (*r.err)
      EXPECT_NE(fake.err().find(r.err), std::string::npos) << fake.err();
    else
      EXPECT_EQ(fake.err(), "");
  }
  // With port 0 the last row would have tested "--port 0" rather than a port in use.
  EXPECT_NE(held.port(), 0);
}

// What the fake prints at start can be pasted; each request is one line that shows the
// game server's command and board, never another field, and nothing but printable text.
TEST(HandRunFake, PrintsTheSettingsToPasteAndALineForEachRequest) {
  TempDir dir;
  auto fake = pellimar_test::startHandRunFake(dir, {"--port", "", "--https", dir.file("ca")});
  ASSERT_TRUE(fake.program);
  const std::string out = fake.program->out();
  // The newline in the searched text makes the port match whole: 8080 is not found in a line that
  // ends in 80801.
  EXPECT_NE(out.find("serving https://127.0.0.1:" + std::to_string(fake.port) + "\n"), std::string::npos) << out;
  const std::string caFile = dir.file("ca/pellimar-fake-ca.pem");
  EXPECT_NE(out.find("certificate authority: " + caFile + "\n"), std::string::npos) << out;
  // A search that may only match at position 0 tests that the file starts with this text.
  EXPECT_EQ(pellimar_test::readFile(caFile).rfind("-----BEGIN CERTIFICATE-----", 0), 0u);
  // Key and secret must share one line with nothing before or after them, so that the line can be
  // pasted as it stands.
  EXPECT_TRUE(std::regex_search(out, std::regex("(^|\n)PELLIMAR_MICROBLOG_CONSUMER_KEY=[A-Za-z0-9]{22} "
                                                "PELLIMAR_MICROBLOG_CONSUMER_SECRET=[A-Za-z0-9]{43}\n")))
      << out;

  struct Row {
    const char* what;
    const char* method;
    const char* path;
    const char* body;
    const char* line;
  };
  // An expected line that ends in a newline also proves that nothing follows it, such as the ftok
  // field of Games_NewUser. In the control character row, %1B and %0A decode to escape and newline
  // and each is printed as "?", while %5B is a plain "[" and stays: a?[2Jb?c.
  const Row rows[] = {
      {"a board", "POST", "/kd/s/CP", "Command=Games_GetLeaderboard&platform=x&faid=1&level_id=Simple+Start",
       "POST /kd/s/CP Games_GetLeaderboard level_id=Simple Start"},
      {"the challenge's board", "POST", "/kd/s/CP", "Command=Games_GetLeaderboard&level_id=%2A",
       "POST /kd/s/CP Games_GetLeaderboard level_id=*"},
      {"a command without a board", "POST", "/kd/s/CP", "Command=Games_NewUser&faid=1&fid=2&ftok=hush-hush-token",
       "POST /kd/s/CP Games_NewUser\n"},
      {"a board id with control characters", "POST", "/kd/s/CP", "Command=Games_GetLevel&level_id=a%1B%5B2Jb%0Ac",
       "POST /kd/s/CP Games_GetLevel level_id=a?[2Jb?c\n"},
      {"a picture", "GET", "/1001/picture", "", "GET /1001/picture\n"},
      {"a path with an escape", "GET", "/x%1B%5B31my", "", "GET /x?[31my\n"},
  };
  // The client trusts the authority file the fake has just written, so each answer also shows that
  // the server's certificate was issued by it.
  httplib::SSLClient client("127.0.0.1", fake.port);
  client.set_ca_cert_path(caFile.c_str());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    auto answer = std::string(r.method) == "GET"
                      ? client.Get(r.path)
                      : client.Post(r.path, r.body, "application/x-www-form-urlencoded");
    // Only the transport is checked. The answer's status does not matter here, so a path without a
    // route will do as well.
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    // The output is read straight after the answer, so the fake has to have written the line by
    // then.
    EXPECT_NE(fake.program->out().find(r.line), std::string::npos) << fake.program->out();
  }
  // Checked once after all the requests, over the whole output, so the token may not turn up in a
  // later line either.
  EXPECT_EQ(fake.program->out().find("hush-hush"), std::string::npos);
  EXPECT_EQ(fake.program->stop(), 0) << "a stop by signal is a normal end";
}

// Builds the record that the server would have made of a form post, so the game server's answers
// can be tested without a connection. Command comes first, followed by the given fields in their
// order.
RecordedRequest command(const std::string& name, std::vector<std::pair<std::string, std::string>> params) {
  RecordedRequest r;
  r.method = "POST";
  r.path = "/kd/s/CP";
  r.params = {{"Command", name}};
  r.params.insert(r.params.end(), params.begin(), params.end());
  return r;
}

// When there is no answer this records a failure and returns a null value, on which a caller's
// value() call throws, so the test cannot go on and pass by accident.
json board(const std::string& levelId) {
  auto a = pellimar_test::gameServerAnswer(command("Games_GetLeaderboard", {{"level_id", levelId}}));
  EXPECT_TRUE(a);
  return a ? json::parse(a->body) : json();
}

// The UIDs of a board's global list, in rank order.
std::vector<std::string> ranks(const json& b) {
  // A board without a global list gives an empty result, and an entry without a UID gives an empty
  // string, so either shows up as a difference in the comparison.
  std::vector<std::string> uids;
  for (const auto& e : b.value("global", json::array())) uids.push_back(e.value("UID", ""));
  return uids;
}

// Asks for boards by different ids and checks which fields mark the challenge. A refused id must
// come back without a list; an accepted one must have the same number of players, whichever board
// it is.
TEST(FakeGameServer, EachLevelTitleHasItsBoardBesideTheChallenges) {
  pellimar_test::resetFakeGameServer();
  struct Row {
    const char* what;
    std::string asked;
    int status;
    // Null means that the board must name itself by the id that was asked for.
    const char* levelId;
    bool challenge;
  };
  // The limit on a title counts bytes, not characters: 100 are accepted and 101 refused. The title
  // beyond ASCII is written as UTF-8 bytes, with two for its second letter.
  const Row rows[] = {
      {"the current challenge", "*", 0, pellimar_test::kFakeChallengeId, true},
      {"the challenge by its id", pellimar_test::kFakeChallengeId, 0, pellimar_test::kFakeChallengeId, true},
      {"a level", "Simple Start", 0, "Simple Start", false},
      {"a title beyond ASCII", "Z\xc3\xb6rp", 0, "Z\xc3\xb6rp", false},
      {"a title of 100 bytes", std::string(100, 'x'), 0, nullptr, false},
      {"a title of 101 bytes", std::string(101, 'x'), 1, nullptr, false},
      {"no title", "", 1, nullptr, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const json b = board(r.asked);
    EXPECT_EQ(b.value("status", -1), r.status);
    if (r.status != 0) {
      EXPECT_FALSE(b.contains("global"));
      continue;
    }
    EXPECT_EQ(b.value("level_id", ""), r.levelId ? r.levelId : r.asked);
    EXPECT_EQ(b.contains("timeleft"), r.challenge);
    EXPECT_EQ(b.contains("challenge_type"), r.challenge);
    // A missing count reads as -1, so a level's board passes with the field at 0 or left out,
    // while the challenge needs at least one replay.
    EXPECT_EQ(b.value("numReplaysGlobal", -1) > 0, r.challenge);
    EXPECT_EQ(ranks(b).size(), 7u);
    EXPECT_EQ(b["friends"].size(), 2u);
    int replays = 0, scored = 0;
    // Adds up truth values as 0 or 1. A ScoreTime of -1 stands for no score, so of the seven
    // players six are counted.
    for (const auto& e : b["global"]) {
      replays += e.value("HasReplay", false);
      scored += e.value("ScoreTime", -1.0) >= 0;
    }
    EXPECT_EQ(replays > 0, r.challenge);
    EXPECT_EQ(scored, 6) << "one player without a score";
  }
  // Parsing and dumping sorts the keys and drops the spacing, so equal text here means that both
  // ways give the same board, in the same compact form.
  EXPECT_EQ(pellimar_test::fakeLevelBoardJson("Simple Start"), board("Simple Start").dump());
  EXPECT_EQ(pellimar_test::fakeBoardJson(), board("*").dump());
}

// Scores reported take the player's row on the board they were reported to, and only
// there; a survival score turns its level's board to points.
TEST(FakeGameServer, AReportedBestTakesItsPlaceOnItsOwnBoard) {
  // One score to send, with best as the expected newPersonalBest. An empty fid leaves the field
  // out of the request altogether.
  struct Report {
    std::string levelId, fid;
    long long points, time;
    bool best;
  };
  struct Row {
    const char* what;
    std::vector<Report> reports;
    // The board looked at afterwards, which may differ from the one reported to; that is how the
    // rows show that a score stays on its own board.
    std::string board;
    std::vector<std::string> ranks;
    const char* units;
  };
  // The order after a reset. A row that expects it unchanged says that the report had no effect on
  // that board.
  const std::vector<std::string> canned = {"1001", "1002", "1003", "1004", "1005", "1006", "1007"};
  // The times are chosen around the canned ones of a level: 5000 comes in just behind 1001, and
  // 6000 just behind 1002. The slower 20000 must leave 1005 where it was, and 8000 after 5000 must
  // not replace the better time.
  const Row rows[] = {
      {"a level time between the second and the third",
       {{"Simple Start", "1005", 0, 6000, true}},
       "Simple Start",
       {"1001", "1002", "1005", "1003", "1004", "1006", "1007"},
       "sec"},
      {"the board of another level keeps its rows",
       {{"Simple Start", "1005", 0, 1000, true}},
       "Second Step",
       canned,
       "sec"},
      {"the challenge keeps its rows",
       {{"Simple Start", "1005", 0, 1000, true}},
       "*",
       canned,
       "sec"},
      {"a level time slower than the player's canned one",
       {{"Simple Start", "1005", 0, 20000, false}},
       "Simple Start",
       canned,
       "sec"},
      {"only the best of two",
       {{"Simple Start", "1007", 0, 5000, true}, {"Simple Start", "1007", 0, 8000, false}},
       "Simple Start",
       {"1001", "1007", "1002", "1003", "1004", "1005", "1006"},
       "sec"},
      {"a new player",
       {{"Simple Start", "4242", 0, 100, true}},
       "Simple Start",
       {"4242", "1001", "1002", "1003", "1004", "1005", "1006", "1007"},
       "sec"},
      {"survival points",
       {{"Long Night", "1005", 45, 0, true}},
       "Long Night",
       {"1001", "1005", "1002", "1003", "1004", "1006", "1007"},
       "pts"},
      {"a challenge time",
       {{pellimar_test::kFakeChallengeId, "1005", 0, 3000, true}},
       "*",
       {"1005", "1001", "1002", "1003", "1004", "1006", "1007"},
       "sec"},
      {"a challenge time on no level's board",
       {{pellimar_test::kFakeChallengeId, "1005", 0, 3000, true}},
       "Simple Start",
       canned,
       "sec"},
      {"a report without a player", {{"Simple Start", "", 0, 100, false}}, "Simple Start", canned, "sec"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The boards are shared state that outlives a row, so without this a score from one row would
    // shift the ranks in the next.
    pellimar_test::resetFakeGameServer();
    for (const Report& rep : r.reports) {
      std::vector<std::pair<std::string, std::string>> params = {
          {"level_id", rep.levelId}, {"scorePoints", std::to_string(rep.points)}, {"scoreTime", std::to_string(rep.time)}};
      if (!rep.fid.empty()) params.emplace_back("fid", rep.fid);
      auto a = pellimar_test::gameServerAnswer(command("Games_ReportScore", params));
      ASSERT_TRUE(a);
      // The default is the opposite of what is expected, so an answer without the field fails in
      // either case: when true is expected, a missing field reads as false.
      EXPECT_EQ(json::parse(a->body).value("newPersonalBest", !rep.best), rep.best);
    }
    const json b = board(r.board);
    EXPECT_EQ(ranks(b), r.ranks);
    EXPECT_EQ(b.value("score_units", ""), r.units);
    if (std::string(r.units) == "pts") {
      for (const auto& e : b["global"]) {
        SCOPED_TRACE(e.dump());
        // The two conditions must agree. The reported row has 45 points and a time of 0, so both
        // are false; a player without a score has -1 and 0, so both are true.
        EXPECT_EQ(e["ScoreTime"] == -1, e["ScorePoints"] == 0) << "points, or no score";
      }
    }
  }
  pellimar_test::resetFakeGameServer();
}

// An upload is kept, and served back, only when it reads as the recorder writes one; the
// fake reads it as the game reads outside JSON, so a document nested deeper than any
// real one is refused before anything copies or prints it.
TEST(FakeGameServer, AnUploadIsKeptOnlyWhenItReadsAsARecording) {
  constexpr std::int64_t kScoreId = 9001;  // no row of the canned board
  const json recorded = pellimar_test::fakeReplayDocument(0, kScoreId);
  // The recording with a field of the first object nested `depth` arrays deep.
  auto nested = [&](size_t depth) {
    std::string text = recorded.dump();
    const std::string first = "\"objects\":[{";
    // The field is spliced into the text, just inside the first object and with a comma before the
    // fields already there, so the deep document is never built as a JSON value in the test.
    text.insert(text.find(first) + first.size(), "\"deep\":" + pellimar_test::nestedArrays(depth) + ",");
    return text;
  };
  struct Row {
    const char* what;
    std::string body;
    bool kept;
  };
  // The field already sits inside three levels: the document, its objects array and the first
  // object. Three less than the bound therefore reaches it exactly, and two less goes one past it.
  const Row rows[] = {
      {"as recorded", recorded.dump(), true},
      {"a field nested to the bound", nested(platform::kMaxJsonNesting - 3), true},
      {"a field nested past the bound", nested(platform::kMaxJsonNesting - 2), false},
      {"a field nested a hundred thousand deep", nested(100000), false},
      {"cut short", recorded.dump().substr(0, 200), false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Clears what an earlier row had stored, so that a refused upload cannot pass for a kept one
    // or the reverse.
    pellimar_test::resetFakeGameServer();
    RecordedRequest upload;
    upload.method = "POST";
    upload.path = "/kd/s/Ctrl";
    // The request has no form fields, so the score id under which the replay is looked up below
    // can only come from the document itself.
    upload.body = r.body;
    const json answer = json::parse(pellimar_test::replayUploadAnswer(upload).body);
    // The default of -1 matches neither outcome, so an answer without a status fails whether or
    // not the upload should be kept.
    EXPECT_EQ(answer.value("status", -1), r.kept ? 0 : 1);
    EXPECT_EQ(pellimar_test::fakeReplayFor(kScoreId).has_value(), r.kept);
  }
  pellimar_test::resetFakeGameServer();
}

}  // namespace
