// The headless browser aid: off unless turned on, follows redirects a few hops, and
// hands the one that leads back to the waiting sign-in listener to that listener.
#include <gtest/gtest.h>

#include <vector>

#include "fake_server.h"
#include "platform/alerts.h"
#include "platform/headless_browser.h"
#include "platform/loopback_redirect.h"
#include "test_support.h"

namespace pellimar_test {
namespace {

class HeadlessBrowserTest : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(server_.start());
  }
  void TearDown() override {
    HeadlessEngineTest::TearDown();
    server_.stop();
  }
  // A sign-in that waits for its redirect; returns the address to come back to.
  std::string waitForRedirect() {
    platform::RedirectRequest r;
    r.path = "/back";
    r.state = "s1";
    return e().loopbackRedirect().begin(r, [this](const platform::RedirectOutcome& o) { outcomes_.push_back(o); });
  }
  FakeServer server_;
  std::vector<platform::RedirectOutcome> outcomes_;
};

TEST_F(HeadlessBrowserTest, FollowsTheRedirectsBackToTheListener) {
  e().headlessBrowser().setEnabled(true);
  const std::string back = waitForRedirect();
  server_.route("GET", "/authorize", FakeAnswer::redirect(server_.url("/approve")));
  server_.route("GET", "/approve", FakeAnswer::redirect(back + "?code=c%201&state=s1"));
  platform::openURL(server_.url("/authorize?client_id=1"));
  frames(10);
  ASSERT_EQ(outcomes_.size(), 1u);
  ASSERT_TRUE(outcomes_[0].ok());
  EXPECT_EQ(outcomes_[0].query.at("code"), "c 1");
  EXPECT_EQ(server_.requestCount(), 2u);
}

TEST_F(HeadlessBrowserTest, StaysOffUnlessTurnedOn) {
  waitForRedirect();
  server_.route("GET", "/authorize", FakeAnswer::text("a page"));
  platform::openURL(server_.url("/authorize"));
  frames(10);
  EXPECT_EQ(server_.requestCount(), 0u);
  EXPECT_TRUE(e().loopbackRedirect().waiting());
}

TEST_F(HeadlessBrowserTest, GivesUpOnARedirectLoop) {
  e().headlessBrowser().setEnabled(true);
  waitForRedirect();
  server_.route("GET", "/loop", FakeAnswer::redirect("/loop"));
  platform::openURL(server_.url("/loop"));
  frames(20);
  EXPECT_EQ(server_.requestCount(), static_cast<size_t>(platform::HeadlessBrowser::kMaxHops));
  EXPECT_TRUE(outcomes_.empty());
}

}  // namespace
}  // namespace pellimar_test
