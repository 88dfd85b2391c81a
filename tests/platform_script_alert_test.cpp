// The script's "alert N" line: which alert and button it presses, the lines it
// refuses, a run that ends with an error when no alert is waiting, and the input that
// nothing beneath a waiting alert receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/alerts.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/script.h"
#include "test_support.h"

namespace {

using pellimar_test::HeadlessEngineTest;

// Scripts are parsed from text and played by a headless engine against alerts that show() queues.
// Each alert's callback notes the pressed button in a vector of the test, which shows which alert
// was answered and with what. The queue of waiting alerts is shared by the whole process, so the
// fixture empties it before and after each test. Parser errors and run errors are told apart: the
// first refuse the script, the second end a run under way.
std::vector<platform::ScriptEvent> parsed(const std::string& text) {
  std::vector<platform::ScriptEvent> events;
  std::string error;
  EXPECT_TRUE(platform::parseScript(text, events, error)) << error;
  return events;
}

TEST(PlatformScriptAlert, MalformedAlertLinesAreNamed) {
  for (const char* line : {"700 alert", "700 alert 0", "700 alert 4", "700 alert 1.5", "700 alert x", "700 alert nan", "700 alert 1 2"}) {
    SCOPED_TRACE(line);
    std::vector<platform::ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(platform::parseScript(std::string("500 key back\n") + line + "\n", events, error));
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
  }
  auto events = parsed("700 alert 3\n");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, "alert");
  EXPECT_EQ(events[0].button, 3);
}

class PlatformScriptAlertRun : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    platform::pendingAlerts().clear();
  }
  void TearDown() override {
    platform::pendingAlerts().clear();
    HeadlessEngineTest::TearDown();
  }
  // The callback keeps a reference to presses, so the vector must live until the alert is answered
  // or cleared.
  void show(const std::string& title, std::vector<int>& presses, int buttons = 3) {
    platform::Alert a;
    a.title = title;
    for (int i = 1; i <= buttons; ++i) a.buttons.push_back("button " + std::to_string(i));
    a.onComplete = [&presses](int index) { presses.push_back(index); };
    platform::showAlert(std::move(a));
  }
};

TEST_F(PlatformScriptAlertRun, PressesTheButtonOfTheOldestAlertAtItsTime) {
  std::vector<int> first, second;
  show("first", first);
  show("second", second);
  e().setScript(parsed("310 alert 2\n600 alert 3\n"));
  while (e().now() + e().frameMs() < 310) e().frame();
  EXPECT_TRUE(first.empty()) << "not before its time";
  e().frame();
  EXPECT_EQ(first, std::vector<int>{2});
  EXPECT_TRUE(second.empty());
  // run() plays the rest of the script, and the second alert is now the oldest.
  EXPECT_EQ(e().run(), 0);
  EXPECT_EQ(second, std::vector<int>{3});
  EXPECT_TRUE(platform::pendingAlerts().empty());
}

// What a text box would take while it holds the keyboard focus.
struct TypedInto : platform::TextInputTarget {
  // Text is appended, so "under" would still show in front of "over" had it got through.
  std::string typed;
  void onTextInput(const std::string& utf8) override { typed += utf8; }
  void onTextEditing(const std::string&, int) override {}
  void onEditKey(platform::EditKey) override {}
  void onKeyboardFocusLost() override {}
  const platform::DisplayObject* focusObject() const override { return nullptr; }
};

TEST_F(PlatformScriptAlertRun, WaitingAlertTakesEveryInputUntilAnswered) {
  std::vector<std::string> got;
  e().input().addTouchListener([&](platform::TouchEvent& t) {
    got.push_back("touch " + t.phase);
    return true;
  });
  e().input().addKeyListener([&](const platform::KeyEvent& k) {
    got.push_back("key " + k.phase);
    return true;
  });
  auto box = std::make_shared<TypedInto>();
  e().input().setKeyboardFocus(box);
  std::vector<int> presses;
  show("modal", presses, 1);
  // The same inputs come before and after the press at 300 ms. Only the later ones may arrive: two
  // touches, the down and up of one back key, and "over". The refused text is the script's fourth
  // line, which the message must name.
  e().setScript(parsed("100 touch began 10 10\n150 touch ended 10 10\n200 key back\n250 text under\n"
                       "300 alert 1\n400 touch began 10 10\n450 touch ended 10 10\n500 key back\n550 text over\n"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(e().run(), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(presses, std::vector<int>{1});
  EXPECT_EQ(got, (std::vector<std::string>{"touch began", "touch ended", "key down", "key up"}));
  EXPECT_EQ(box->typed, "over");
  EXPECT_NE(err.find("script line 4: an alert is waiting"), std::string::npos) << err;
  // The text box belongs to this test, so the focus is given up before it goes.
  e().input().setKeyboardFocus(nullptr);
}

TEST_F(PlatformScriptAlertRun, RunFailsWhenNoAlertCanTakeThePress) {
  struct Case {
    const char* name;
    int buttonsShown;  // 0: no alert
    const char* message;
  } cases[] = {{"no alert waiting", 0, "no alert is waiting"}, {"too few buttons", 1, "has 1 button"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning the new engine directly would build it while the old one still exists.
    h_.reset();  // one engine at a time
    h_ = std::make_unique<pellimar_test::HeadlessEngine>();
    // SetUp does not run between cases, so an alert left unanswered must be dropped here.
    platform::pendingAlerts().clear();
    std::vector<int> presses;
    if (c.buttonsShown) show("only one", presses, c.buttonsShown);
    e().setScript(parsed("200 alert 2\n900 quit\n"));
    testing::internal::CaptureStderr();
    int status = e().run();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(status, 0);
    // Had the failed press been passed over, the run would have gone on to the quit at 900 ms.
    EXPECT_LT(e().now(), 300) << "the run stops at the failed line";
    EXPECT_NE(err.find("script line 1"), std::string::npos) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_TRUE(presses.empty());
  }
}

}  // namespace
