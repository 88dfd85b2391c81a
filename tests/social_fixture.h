#pragma once
// A headless game whose social-network settings point at a fake social network and a
// fake game server on one https port, with the headless browser aid approving every
// page the game opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fake_maker_routes.h"
#include "fake_server.h"
#include "fake_social_routes.h"
#include "for_each_object.h"
#include "online/fb_utils.h"
#include "online/social_network.h"
#include "platform/alerts.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "platform/scenes.h"
#include "recording_services.h"
#include "test_certificate.h"
#include "test_support.h"

namespace pellimar_test {

constexpr const char* kTestAppId = "4242424242";

class SocialTest : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(cert_.ok());
    caFile_ = h_->dir().file("fake-ca.pem");
    ASSERT_TRUE(cert_.writeAuthorityFile(caFile_));
    server_ = std::make_unique<FakeServer>(cert_);
    addMakerRoutes(*server_);
    social_ = std::make_unique<FakeSocialNetwork>(*server_);
    ASSERT_TRUE(server_->start());
    const std::string base = "https://127.0.0.1:" + std::to_string(server_->port());
    env_.set("PELLIMAR_FB_APP_ID", kTestAppId);
    env_.set("PELLIMAR_FB_SIGNIN_ADDRESS", (base + "/oauth/authorize").c_str());
    env_.set("PELLIMAR_FB_TOKEN_ADDRESS", (base + "/oauth/access_token").c_str());
    env_.set("PELLIMAR_FB_GRAPH_ADDRESS", base.c_str());
    env_.set("PELLIMAR_FB_DIALOG_ADDRESS", (base + "/dialog").c_str());
    env_.set("PELLIMAR_GAME_SERVER_HOST", ("127.0.0.1:" + std::to_string(server_->port())).c_str());
    env_.set("PELLIMAR_HEADLESS_BROWSER", "true");
    env_.set("PELLIMAR_EXTRA_CA_FILE", caFile_.c_str());
  }
  void TearDown() override {
    if (h_ && h_->ok() && e().scenes().current()) e().scenes().exitCurrent();
    restoreConsoleServices();
    HeadlessEngineTest::TearDown();
    if (server_) server_->stop();
  }

  // Starts the game (which loads "fb.txt"); the game server speaks https by default.
  void start(const std::string& firstScene = "stand_in") {
    startGame(e(), recordingServices(log_), firstScene);
    pellimar::fb_utils::network().timeouts.requestMs = 2000;
    runMs(300);
  }
  // Steps frames until the condition holds, a frame at a time as the game runs.
  bool until(const std::function<bool()>& done, int maxFrames = 400) {
    for (int i = 0; i < maxFrames && !done(); ++i) e().frame();
    return done();
  }
  // Runs frames until nothing is in flight and the aid has nothing left to deliver.
  void settle() {
    for (int i = 0; i < 20; ++i) e().frame();
  }

  // Signs in once with no command pending, and waits until the profile has been asked.
  void signIn() {
    pellimar::fb_utils::LoginOnly();
    ASSERT_TRUE(until([] { return pellimar::fb_utils::GetfbSavedData().fb_id.has_value(); }));
    settle();
  }

  int events(const std::string& name) const {
    return static_cast<int>(std::count(log_.calls.begin(), log_.calls.end(), "analytics " + name));
  }
  bool loggedStartingWith(const std::string& head) const {
    return std::any_of(log_.calls.begin(), log_.calls.end(),
                       [&](const std::string& c) { return c.rfind("analytics " + head, 0) == 0; });
  }
  std::vector<RecordedRequest> requestsTo(const std::string& method, const std::string& path) const {
    std::vector<RecordedRequest> out;
    for (auto& r : server_->requests())
      if (r.method == method && r.path == path) out.push_back(r);
    return out;
  }
  std::vector<RecordedRequest> commands(const std::string& command) const {
    std::vector<RecordedRequest> out;
    for (auto& r : requestsTo("POST", "/kd/s/CP"))
      if (r.param("Command") == command) out.push_back(r);
    return out;
  }
  // The on-screen message, wherever it is.
  std::string message() {
    std::string text;
    forEachObject(e().stage().shared_from_this(), [&](const platform::ObjectPtr& o) {
      if (auto t = std::dynamic_pointer_cast<platform::BitmapText>(o); t && t->parent() == &e().stage())
        text = t->text();
    });
    return text;
  }
  std::string recordFile() const { return readFile(h_->dir().file("fb.txt")); }
  size_t urlsOpened() const { return platform::openedURLs().size(); }

 public:  // for the tables of cases that arrange the fakes

  TestCertificate cert_;
  std::string caFile_;
  std::unique_ptr<FakeServer> server_;
  std::unique_ptr<FakeSocialNetwork> social_;
  ScopedEnvironment env_;
  ServiceLog log_;
};

}  // namespace pellimar_test
