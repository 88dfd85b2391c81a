// The server dialog: its alert's texts and buttons, which addresses a button opens,
// what it counts in the saved game and logs, and a hand-run's view of it: the game
// binary pointed at the fake server by its settings, the dialog pressed from a script,
// and the count arriving as the next start's ndc.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/saved_data.h"
#include "app/saved_record_format.h"
#include "app/utils_server.h"
#include "fake_maker_routes.h"
#include "platform/alerts.h"
#include "platform/input.h"
#include "platform/scenes.h"
#include "platform/script.h"
#include "remote_settings_fixture.h"
#include "screens/title_screen.h"

namespace pellimar {
namespace {

using pellimar_test::answerWith;
using pellimar_test::FakeAnswer;
using pellimar_test::FakeServer;
using pellimar_test::RemoteSettingsTest;

// Reads the count back from data.txt and not from savedData in memory, so a match proves the count
// was written out. A missing file, a missing key or a value that isn't a number gives -1, which no
// real count equals.
double savedDialogCount() {
  auto onDisk = Load("data.txt");
  const Value* v = onDisk ? onDisk->find("num_dialog_checks") : nullptr;
  return v && v->isNumber() ? v->number().value() : -1;
}

class ServerDialogTest : public RemoteSettingsTest {
 protected:
  void SetUp() override {
    RemoteSettingsTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // game would be started on a half-built fixture.
    if (HasFatalFailure()) return;
    start(fakeHosts());
    h_->frames(1);  // the fake's 404 for the start-up request: nothing applied
  }
};

// All the cases run in one started game, so the saved count and the list of opened addresses grow
// from case to case. Each pass therefore compares with what it read just before its reply: the
// third case goes from 2 to 3.
TEST_F(ServerDialogTest, AlertShowsTheTextsAndOnlyWebAddressesOpen) {
  // The second literal needs the delimiter j because its text contains a parenthesis followed by a
  // quote, in alert(1)", which would end a plain raw string there.
  const char* both =
      R"({"playtomic":true,"dialog":true,"title":"T","description":"Line one\nLine two","positiveButton":"Open",)"
      R"j("negativeButton":"Later","positiveURL":"https://www.example/news?id=7","negativeURL":"javascript:alert(1)"})j";
  // In a case, press counts buttons from 1, and an empty opened means the press must close the
  // alert without opening an address.
  struct Case {
    const char* name;
    const char* reply;
    std::string title, message;
    std::vector<std::string> buttons;
    int press;
    std::optional<std::string> opened;
  } cases[] = {
      {"first button opens its https address", both, "T", "Line one\nLine two", {"Open", "Later"}, 1,
       "https://www.example/news?id=7"},
      {"a javascript: address is not opened", both, "T", "Line one\nLine two", {"Open", "Later"}, 2, std::nullopt},
      {"without labels one button that only closes",
       R"({"playtomic":true,"dialog":true,"title":"T","positiveURL":"https://www.example/x"})", "T", "", {"OK"}, 1,
       std::nullopt},
      {"the second label alone opens its own address",
       R"({"playtomic":true,"dialog":1,"title":"T","negativeButton":"Later","negativeURL":"http://www.example/later"})",
       "T", "", {"Later"}, 1, "http://www.example/later"},
      {"no title, control characters dropped, a file address not opened",
       R"({"playtomic":true,"dialog":true,"description":"a\u001b[2Jb\u0000c","positiveButton":"Go\u0007",)"
       R"("positiveURL":"file:///etc/passwd"})",
       "", "a[2Jbc", {"Go"}, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Several cases share the title T, so a log line left by an earlier case would satisfy the
    // logged() checks below.
    log_.calls.clear();
    double before = savedData.num_dialog_checks;
    size_t opened = platform::openedURLs().size();
    dialog_check::applyReply(answerWith(c.reply));

    ASSERT_EQ(platform::pendingAlerts().size(), 1u);
    // This refers into the pending list, which answering empties, so the alert's fields are
    // checked before the press and later checks use c.title.
    const platform::Alert& a = platform::pendingAlerts().front();
    EXPECT_EQ(a.title, c.title);
    EXPECT_EQ(a.message, c.message);
    EXPECT_EQ(a.buttons, c.buttons);
    platform::answerAlert(0, c.press);
    EXPECT_TRUE(platform::pendingAlerts().empty());
    if (c.opened) {
      ASSERT_EQ(platform::openedURLs().size(), opened + 1);
      EXPECT_EQ(platform::openedURLs().back(), *c.opened);
    } else {
      EXPECT_EQ(platform::openedURLs().size(), opened);
    }

    // Counted, saved at once, and sent with every later request.
    EXPECT_EQ(savedData.num_dialog_checks, before + 1);
    EXPECT_EQ(savedDialogCount(), before + 1);
    EXPECT_EQ(savedData.last_dialog_time, std::floor(e().wallClock()));
    std::string query = utils::getParametersForServer();
    // The cast makes the text "1" where to_string on a double gives "1.000000", and the closing &
    // keeps ndc=1 from matching ndc=10.
    EXPECT_NE(query.find("&ndc=" + std::to_string(static_cast<int>(before + 1)) + "&"), std::string::npos) << query;
    EXPECT_NE(query.find("&ldt=1767225600&"), std::string::npos) << query;
    EXPECT_TRUE(logged("analytics showDialog - " + c.title));
    EXPECT_TRUE(logged("playtomic showDialog - " + c.title));
  }
}

// The switch must be a real true or a nonzero number such as the 1 used in the test above. Absent,
// false, 0, null and the string "true" all count as off, and a refused reply leaves the count at
// 0.
TEST_F(ServerDialogTest, NoDialogUnlessItsSwitchIsOn) {
  for (const char* reply : {R"({"title":"T"})", R"({"dialog":false,"title":"T"})", R"({"dialog":0,"title":"T"})",
                            R"({"dialog":"true","title":"T"})", R"({"dialog":null,"title":"T"})"}) {
    SCOPED_TRACE(reply);
    dialog_check::applyReply(answerWith(reply));
    EXPECT_TRUE(platform::pendingAlerts().empty());
    EXPECT_EQ(savedData.num_dialog_checks, 0);
  }
}

// Limits are in bytes and differ by field: the 300-byte title keeps 200 bytes, which is 100 whole
// two-byte characters, and the 500-byte label keeps 60.
TEST_F(ServerDialogTest, OversizeTextsAreCutOnACharacterBoundary) {
  std::string longTitle;
  for (int i = 0; i < 150; ++i) longTitle += "\xc3\xa9";  // 300 bytes of two-byte characters
  dialog_check::applyReply(
      answerWith(R"({"dialog":true,"title":")" + longTitle + R"(","positiveButton":")" + std::string(500, 'b') + "\"}"));
  ASSERT_EQ(platform::pendingAlerts().size(), 1u);
  const auto& a = platform::pendingAlerts().front();
  EXPECT_EQ(a.title, longTitle.substr(0, 200));
  ASSERT_EQ(a.buttons.size(), 1u);
  EXPECT_EQ(a.buttons[0], std::string(60, 'b'));
}

// Headless, the dialog is as modal as a window's: a tap on Play and the back key under
// it reach nothing (the back key would leave the game), a Play held when it came lets
// go; once the script answers it, the same tap opens the map.
TEST_F(ServerDialogTest, WaitingDialogHoldsTheTitleScreenUntilTheScriptAnswersIt) {
  start(fakeHosts(), {}, "title_screen");
  h_->runMs(600);
  ASSERT_EQ(e().scenes().currentName(), "title_screen");
  const double y = titleLayout(_showRateThis, _showMoreApps).play;
  const std::string play = " 160 " + std::to_string(y) + "\n";
  auto at = [&](double ms) { return std::to_string(static_cast<long>(e().now() + ms)) + " "; };
  std::vector<platform::ScriptEvent> script;
  std::string error;
  ASSERT_TRUE(platform::parseScript(at(100) + "touch began" + play + at(250) + "key back\n" + at(300) +
                                        "touch ended" + play + at(400) + "touch began" + play + at(450) +
                                        "touch ended" + play + at(900) + "alert 2\n" + at(1000) + "touch began" +
                                        play + at(1050) + "touch ended" + play,
                                    script, error))
      << error;
  e().setScript(std::move(script));
  h_->runMs(200);
  // The dialog comes while Play is held down.
  dialog_check::applyReply(
      answerWith(R"({"dialog":true,"title":"T","positiveButton":"Open","negativeButton":"Later"})"));
  ASSERT_EQ(platform::pendingAlerts().size(), 1u);
  h_->runMs(600);
  EXPECT_EQ(e().scenes().currentName(), "title_screen");
  EXPECT_FALSE(e().quitting());
  EXPECT_EQ(platform::pendingAlerts().size(), 1u);
  EXPECT_EQ(e().input().focus(), nullptr) << "the held Play let go";

  h_->runMs(600);
  EXPECT_TRUE(platform::pendingAlerts().empty());
  EXPECT_EQ(e().scenes().currentName(), "level_select");
}

// The binary as a hand-run drives it: settings from the environment, the fake's dialog
// drawn over the title screen and pressed by the script.
TEST(ServerDialogHandRun, ScriptPressesTheDialogAndTheNextStartSendsItsCount) {
  FakeServer server;
  pellimar_test::addMakerRoutes(server, {.dialog = true});
  ASSERT_TRUE(server.start());
  pellimar_test::TempDir dir;
  const std::string user = dir.file("user"), shot = dir.file("dialog.png"), script = dir.file("s.txt");
  // The shot comes before the press so that the alert is still on screen in it, and quit comes
  // last so the press has been handled. The unnamed stream closes at the end of the statement, so
  // the script is complete on disk before the game reads it.
  std::ofstream(script) << "800 shot " << shot << "\n900 alert 1\n1000 quit\n";
  pellimar_test::RunEnvironment env;
  env.variables["PELLIMAR_WEB_HOST"] = "127.0.0.1:" + std::to_string(server.port());
  env.variables["PELLIMAR_WEB_SCHEME"] = "http";
  env.variables["PELLIMAR_INSTALL_PING_HOST"] = std::nullopt;

  auto first = pellimar_test::runGame(dir, {"--headless", "--userdir", user, "--script", script}, env);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.err.find("alert: A message from the test server | Nothing is real here. | [1: Open] [2: Later]"),
            std::string::npos)
      << first.err;
  EXPECT_NE(first.err.find("alert answered: Open"), std::string::npos) << first.err;
  EXPECT_NE(first.err.find("browser (not opened in a headless run): " + server.url("/universal_download.jsp")),
            std::string::npos)
      << first.err;
  // The ~ is part of the match so that a count of 10 or more can't pass as 1.
  EXPECT_NE(pellimar_test::readFile(user + "/data.txt").find("num_dialog_checks=1~"), std::string::npos);

  // The screenshot shows the alert's box where the title screen was.
  SDL_Surface* s = IMG_Load(shot.c_str());
  ASSERT_NE(s, nullptr);
  // Converting fixes the byte order as red, green, blue, alpha, whatever pixel format the image
  // was loaded in, so p[0] to p[2] are the colour channels.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  // Rows are pitch bytes apart and pixels 4 bytes, so this is pixel (80, 480), two pixels to each
  // content unit.
  const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + 480 * rgba->pitch + 80 * 4;  // content (40, 240)
  EXPECT_GT(p[0], 225);
  EXPECT_GT(p[1], 225);
  EXPECT_GT(p[2], 225);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(s);

  // Opening the stream again replaces the old script, so the second run presses nothing. It gets
  // the same user directory, which is how the first run's count reaches it.
  std::ofstream(script) << "500 quit\n";
  auto second = pellimar_test::runGame(dir, {"--headless", "--userdir", user, "--script", script}, env);
  ASSERT_EQ(second.status, 0) << second.err;
  auto checks = server.requests();
  // One request per start: the first went out before the dialog was counted and so carries zeros,
  // the second carries what the first run saved.
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_EQ(checks[0].param("ndc"), "0");
  EXPECT_EQ(checks[0].param("ldt"), "0");
  EXPECT_EQ(checks[1].param("ndc"), "1");
  EXPECT_EQ(checks[1].param("ldt"), "1767225600");
}

}  // namespace
}  // namespace pellimar
