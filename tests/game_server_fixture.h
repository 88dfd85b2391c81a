#pragma once
// A started game whose game server and graph host are a fake on 127.0.0.1, running as
// the development simulator with a test user: what the client sends, what it makes of
// the answers and what the leaderboard shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/utils_message.h"
#include "fake_game_server.h"
#include "fake_server.h"
#include "online/leaderboard_utils.h"
#include "platform/scenes.h"
#include "platform/table_view.h"
#include "screen_fixture.h"
#include "screens/leaderboard_scene.h"
#include "test_certificate.h"

namespace pellimar_test {

constexpr const char* kTestAppId = "4242";
constexpr const char* kTestUserId = "777";

class GameServerTest : public ScreenTest {
 protected:
  std::vector<std::string> deviceOverrides() const override { return {"simulator=true"}; }
  // The fake speaks https, as the game does by default, with an authority of the test's.
  void beforeStart() override {
    ASSERT_TRUE(cert_.ok());
    const std::string caFile = h_->dir().file("fake-ca.pem");
    ASSERT_TRUE(cert_.writeAuthorityFile(caFile));
    ASSERT_TRUE(server_.start());
    useServerAt("127.0.0.1:" + std::to_string(server_.port()));
    env_.set("PELLIMAR_EXTRA_CA_FILE", caFile.c_str());
    env_.set("PELLIMAR_FB_GRAPH_ADDRESS", server_.url().c_str());
    env_.set("PELLIMAR_FB_APP_ID", kTestAppId);
    env_.set("PELLIMAR_FB_TEST_USER_ID", kTestUserId);
  }
  void SetUp() override {
    ScreenTest::SetUp();
    // A stalled answer gives up soon.
    pellimar::leaderboard_utils::requestTimeouts = {1000, 1000};
  }
  void TearDown() override {
    pellimar::leaderboard_utils::requestTimeouts = {};
    ScreenTest::TearDown();
    server_.stop();
  }
  void useServerAt(const std::string& hostAndPort) {
    env_.set("PELLIMAR_GAME_SERVER_HOST", hostAndPort.c_str());
    pellimar::loadSettings();
  }

  // The game server answers every form command with answer.
  void answerCommands(FakeAnswer answer) { server_.route("POST", "/kd/s/CP", std::move(answer)); }
  void answerCommands(FakeServer::Handler handler) { server_.route("POST", "/kd/s/CP", std::move(handler)); }

  std::vector<RecordedRequest> requestsFor(const std::string& command) const {
    std::vector<RecordedRequest> out;
    for (auto& r : server_.requests())
      if (r.path == "/kd/s/CP" && r.param("Command") == command) out.push_back(r);
    return out;
  }
  std::vector<RecordedRequest> requestsTo(const std::string& path) const {
    std::vector<RecordedRequest> out;
    for (auto& r : server_.requests())
      if (r.path == path) out.push_back(r);
    return out;
  }

  // The leaderboard's visit, or nullptr while it is not showing.
  pellimar::LeaderboardState* showing() {
    auto* scene = dynamic_cast<pellimar::LeaderboardScene*>(e().scenes().scene("leaderboard"));
    return scene ? scene->board() : nullptr;
  }
  // The leaderboard on show (the test fails when it is not).
  pellimar::LeaderboardState& board() {
    if (!showing()) throw std::logic_error("the leaderboard is not showing");
    return *showing();
  }
  // Opens the leaderboard of id and lets the board's (and a challenge level's) answers land.
  void openBoard(const std::string& id) {
    pellimar::leaderboard_utils::level_id = id;
    enter("leaderboard");
    frames(3);
  }
  std::string titleText() { return board().title ? board().title->text() : ""; }
  std::string subtitleText() { return board().subtitle ? board().subtitle->text() : ""; }

  TestCertificate cert_;
  FakeServer server_{cert_};
  ScopedEnvironment env_;
};

}  // namespace pellimar_test
