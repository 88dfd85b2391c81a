// The shared helpers: value operations, image names and the skin fallback, the one
// on-screen message, the timer registry, the form encoding and the addresses of the
// maker's server and web site.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/constants.h"
#include "app/device_profile.h"
#include "app/layout.h"
#include "app/outside_services.h"
#include "app/remote_setting_values.h"
#include "app/saved_data.h"
#include "app/stash.h"
#include "app/utils_device_facts.h"
#include "app/utils_images.h"
#include "app/utils_message.h"
#include "app/utils_server.h"
#include "app/utils_values.h"
#include "platform/alerts.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/scenes.h"
#include "platform/timers.h"
#include "platform/tweens.h"
#include "recording_services.h"
#include "test_support.h"

namespace pellimar {
namespace {

using pellimar_test::HeadlessEngine;
using pellimar_test::HeadlessEngineTest;
using pellimar_test::recordingServices;
using pellimar_test::restoreConsoleServices;
using pellimar_test::ServiceLog;

// ---- values

TEST(UtilsRound, HalvesGoUpAndPlacesCount) {
  struct Row {
    double x;
    std::optional<int> places;
    double expected;
  };
  // Halves go towards plus infinity, not away from zero, so -2.5 gives -2 while -2.6 gives -3.
  // Missing places, written as nullopt or {}, mean a whole number. 0.125 is exact in binary, which
  // makes it a true half at two places: 12.5 goes up to 13, giving 0.13.
  const Row rows[] = {
      {2.5, std::nullopt, 3}, {-2.5, std::nullopt, -2}, {2.4, 0, 2},   {-2.6, {}, -3},
      {1.234, 2, 1.23},       {1.235, 1, 1.2},          {0.125, 2, 0.13},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.x);
    EXPECT_DOUBLE_EQ(utils::round(r.x, r.places), r.expected);
  }
}

TEST(UtilsSplit, PiecesBetweenSeparators) {
  using V = std::vector<std::string>;
  struct Row {
    const char* text;
    V expected;
  };
  // An empty piece survives only between two separators. In "a\n\n" the piece between the two is
  // kept and the one after the last is not, giving "a" and "". A lone "\n" has just a leading and
  // a trailing empty piece, so nothing is left.
  const Row rows[] = {
      {"a\nb", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\na", {"a"}},         // the empty piece before a leading separator is dropped
      {"\n\na", {"", "a"}},   // only the very first one
      {"a\n", {"a"}},         // no empty last piece
      {"a\n\n", {"a", ""}},
      {"abc", {"abc"}},
      {"", {}},
      {"\n", {}},
  };
  for (const Row& r : rows) {
    // PrintToString shows newlines as escapes, so a failing row stays readable on one line.
    SCOPED_TRACE(testing::PrintToString(std::string(r.text)));
    EXPECT_EQ(utils::split(r.text, "\n"), r.expected);
  }
}

// The two edges are 0x7f, the last ASCII byte, and 0x80, the first beyond it. Where char is
// signed, 0x80 is a negative value, so a plain comparison with 127 would miss it.
TEST(UtilsContainsNonAscii, AnyByteAbove127) {
  EXPECT_FALSE(utils::containsNonAscii(""));
  EXPECT_FALSE(utils::containsNonAscii("Plain name 123 ~\x7f"));
  EXPECT_TRUE(utils::containsNonAscii("Jos\xc3\xa9"));
  EXPECT_TRUE(utils::containsNonAscii("\x80"));
}

TEST(UtilsRot, ShiftsPrintableAsciiOnly) {
  struct Row {
    std::string in;
    int count;
    std::string out;
  };
  // The turn covers the 95 characters from blank (32) to "~" (126). For "~" by 1: 126 - 32 + 1 =
  // 95, which is 0 modulo 95, so it becomes the blank. A blank by -1 gives -1, which has to wrap
  // to 94 and not stay negative. 96 acts as 1, turning "Az" into "B{".
  const Row rows[] = {
      {"abc", 1, "bcd"},
      {"~", 1, " "},               // wraps from the last printable to the blank
      {" ", -1, "~"},
      {"Hello", 95, "Hello"},      // a whole turn
      {"Hello", -190, "Hello"},
      {"Az", 96, "B{"},
      {"a\tb\n", 3, "d\te\n"},    // control bytes stay
      {"\x7f\x1f", 5, "\x7f\x1f"},
      {"J\xc3\xa9!", 2, "L\xc3\xa9#"},  // both bytes of a multi-byte character stay
      {"", 7, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.in) + " by " + std::to_string(r.count));
    EXPECT_EQ(utils::rot(r.in, r.count), r.out);
  }
}

TEST(UtilsRot, RoundTripGivesTheTextBack) {
  std::string all;
  // The counter is an int because an 8-bit one could never reach 256 and end the loop. The text
  // holds every byte value, zero included, so the round trip also covers the bytes that must stay
  // put.
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  // The list ends at min() + 1 because -n must itself fit an int; negating min() would overflow.
  // Large counts reduce to small shifts: 1000003 is 95 * 10526 + 33, so it moves by 33.
  for (int n : {1, 13, 47, 94, -200, 1000003, std::numeric_limits<int>::min() + 1}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(utils::rot(utils::rot(all, n), -n), all);
  }
  // The most negative count has no negation, yet shifts like any other: it is
  // -(95 * 22605091 + 3).
  EXPECT_EQ(utils::rot(all, std::numeric_limits<int>::min()), utils::rot(all, -3));
}

// ---- the developer's device listing

TEST(UtilsDeviceFacts, OneLinePerFact) {
  // The listing reads plain globals, so the test sets each one it expects to see instead of
  // relying on what an earlier test left there.
  platform_ = PlatformFlags{};
  platform_.android = true;
  platform_.name = "android";
  _MODEL = "GT-P7510";
  _ARCH = "arm";
  _COUNTRY = "DE";
  _LANGUAGE = "de";
  _FPS = 60;
  _KINDLE = _NOOK = _isIpad = false;
  _isGalaxyTab = _isTablet = true;
  // The corner lies 26.25 units above the 480-unit-high content area, and the same margin is added
  // below: 480 + 2 * 26.25 = 532.5. With a corner x of 0 the width stays 320.
  setLayoutFromCorner(0, -26.25);
  const std::vector<std::string> expected = {
      "platform: android", "model: GT-P7510", "arch: arm",         "country: DE",
      "language: de",      "fps: 60",         "kindle: false",     "nook: false",
      "ipad: false",       "galaxy tab: true", "tablet: true",      "visible: 320 x 532.5",
  };
  EXPECT_EQ(utils::deviceFacts(), expected);
}

TEST(UtilsUrlEncode, FormEncoding) {
  struct Row {
    std::optional<std::string> in, out;
  };
  // Only ASCII letters and digits pass unchanged in these rows. Even "-", ".", "_" and "~", which
  // many encoders leave alone, are escaped. A blank becomes "+", a newline becomes the CR LF pair,
  // and other characters go byte by byte in upper-case hex. No value stays no value, distinct from
  // an empty text.
  const Row rows[] = {
      {"GT-P7510", "GT%2DP7510"},
      {"iphone os", "iphone+os"},
      {"\n", "%0D%0A"},
      {"a.b_c*~", "a%2Eb%5Fc%2A%7E"},
      {"\xc3\xa9", "%C3%A9"},
      {"", ""},
      {std::nullopt, std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in.value_or("<nothing>"));
    EXPECT_EQ(utils::url_encode(r.in), r.out);
  }
}

// ---- the maker's server and web site: nothing is addressed until a host is set, and
// https unless a scheme setting asks for http

class UtilsServerHosts : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    // Host and scheme variables are passed as null so that values in the environment of the test
    // run do not mix with the settings each test writes.
    for (const char* v : {"PELLIMAR_GAME_SERVER_HOST", "PELLIMAR_GAME_SERVER_SCHEME", "PELLIMAR_WEB_HOST",
                          "PELLIMAR_WEB_SCHEME", "PELLIMAR_INSTALL_PING_HOST", "PELLIMAR_INSTALL_PING_SCHEME"})
      env_.set(v, nullptr);
  }
  void TearDown() override {
    // The switch is a global that outlives the engine. Left on, it would turn the http addresses
    // of later tests into https.
    _useHTTPS = false;
    HeadlessEngineTest::TearDown();
  }
  // ASSERT_TRUE needs a function returning void, which is why this is a helper without a result. A
  // failure returns from the helper only; the calling test carries on.
  static void settings(const std::string& text) {
    ASSERT_TRUE(pellimar_test::writeSettings(text));
  }
  pellimar_test::ScopedEnvironment env_;
};

TEST_F(UtilsServerHosts, ServerAddressOnlyWithAHostAndHttpsUnlessAskedForHttp) {
  struct Row {
    const char* settings;
    bool remoteHttps;
    const char* url;
  };
  // Only the exact scheme "http" leaves https, so "ftp" still yields an https address. A host may
  // carry a port, but 99999 is above the largest port, 65535, and the address comes out empty.
  const Row rows[] = {
      {"", false, ""},
      {"", true, ""},
      {"game_server_host=games.example\n", false, "https://games.example/kd/s/CP"},
      {"game_server_host=games.example\ngame_server_scheme=https\n", false, "https://games.example/kd/s/CP"},
      {"game_server_host=127.0.0.1:8080\ngame_server_scheme=http\n", false, "http://127.0.0.1:8080/kd/s/CP"},
      // The remote switch turns https on, and a reply saying false cannot turn it off.
      {"game_server_host=127.0.0.1:8080\ngame_server_scheme=http\n", true, "https://127.0.0.1:8080/kd/s/CP"},
      {"game_server_host=games.example\ngame_server_scheme=ftp\n", false, "https://games.example/kd/s/CP"},
      // Not a host: the service stays inert rather than sending somewhere unexpected.
      {"game_server_host=games.example/evil?\n", false, ""},
      {"game_server_host=user@games.example\n", false, ""},
      {"game_server_host=games.example:99999\n", false, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "'" << r.settings << "' remote https " << r.remoteHttps);
    // The engine is not restarted between rows, so the address has to follow the settings and the
    // switch as they are at the call, not as they were at start.
    settings(r.settings);
    _useHTTPS = r.remoteHttps;
    EXPECT_EQ(utils::getServerURL(), r.url);
  }
}

TEST_F(UtilsServerHosts, LinksOpenNothingWithoutAWebHost) {
  // The list of opened addresses may already hold entries, so everything below is counted from
  // this size.
  size_t before = platform::openedURLs().size();
  utils::rateApp();
  utils::moreApps();
  EXPECT_EQ(platform::openedURLs().size(), before);

  settings("web_host=www.example\n");
  utils::rateApp();
  utils::moreApps();
  settings("web_host=127.0.0.1:8080\nweb_scheme=http\n");
  utils::rateApp();
  const auto& opened = platform::openedURLs();
  // Fatal on purpose: the indexing below would read past the end if fewer links had been opened.
  ASSERT_EQ(opened.size(), before + 3);
  // Built by the same function the links use, so this test covers only scheme, host, path and the
  // joining "?". The query's contents are checked in UtilsDeviceQuery.
  const std::string query = "?" + utils::getParametersForServer();
  EXPECT_EQ(opened[before], "https://www.example/sarnovo_rate_this.jsp" + query);
  EXPECT_EQ(opened[before + 1], "https://www.example/sarnovo_more_apps.jsp" + query);
  EXPECT_EQ(opened[before + 2], "http://127.0.0.1:8080/sarnovo_rate_this.jsp" + query);
}

// The device query string of a started game: a fresh install has shown no dialog yet.
// A hand-edited record's counters go out as plain digits when they are exact whole
// numbers, else as 0.
TEST(UtilsDeviceQuery, FreshInstallKindleBuildAndEditedCounters) {
  // Because -1 stands for "do not touch", no row can use it as a counter value; the row for
  // negative numbers takes -3 instead.
  const double kFresh = -1;  // leave the value the start gave
  struct Row {
    const char* name;
    bool kindle;
    double ndc, ftu, ldt;
    const char* expected;
  } rows[] = {
      {"standard build", false, kFresh, kFresh, kFresh,
       "platform=android&model=GT%2DP7510&ndc=0&av=135&ftu=1767225600&kindle=false&nook=false&ctry=US&lang=en"
       "&ldt=0&fps=30"},
      // The e-reader edition runs at 60 frames a second on any Android model.
      {"Kindle build", true, kFresh, kFresh, kFresh,
       "platform=android&model=GT%2DP7510&ndc=0&av=135&ftu=1767225600&kindle=true&nook=false&ctry=US&lang=en"
       "&ldt=0&fps=60"},
      {"the largest exact whole numbers", false, 9007199254740991, 9007199254740990, 4102444800,
       "platform=android&model=GT%2DP7510&ndc=9007199254740991&av=135&ftu=9007199254740990&kindle=false&nook=false"
       "&ctry=US&lang=en&ldt=4102444800&fps=30"},
      // Three hundred digits would not fit any buffer; past 2^53 a double no longer
      // counts exactly.
      {"too large to be exact", false, 1e300, 9007199254740992, 1.8e19,
       "platform=android&model=GT%2DP7510&ndc=0&av=135&ftu=0&kindle=false&nook=false&ctry=US&lang=en&ldt=0&fps=30"},
      {"fractions", false, 2.5, 1767225600.25, 0.999,
       "platform=android&model=GT%2DP7510&ndc=0&av=135&ftu=0&kindle=false&nook=false&ctry=US&lang=en&ldt=0&fps=30"},
      {"signs", false, -3, -0.0, -1e300,
       "platform=android&model=GT%2DP7510&ndc=0&av=135&ftu=0&kindle=false&nook=false&ctry=US&lang=en&ldt=0&fps=30"},
      {"not finite", false, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
       -std::numeric_limits<double>::infinity(),
       "platform=android&model=GT%2DP7510&ndc=0&av=135&ftu=0&kindle=false&nook=false&ctry=US&lang=en&ldt=0&fps=30"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Set before the engine and the game start, because the edition decides the frame rate: the
    // same model reports 60 with it and 30 without.
    _KINDLE = r.kindle;
    HeadlessEngine h({"platform=Android", "model=GT-P7510", "country=US", "language=en"});
    ASSERT_TRUE(h.ok()) << h.error();
    ServiceLog log;
    pellimar_test::startGame(h.engine(), recordingServices(log));
    // Counters are overwritten after the start, which would otherwise fill in its own fresh
    // values. The test against kFresh also lets NaN through, since NaN differs from every number.
    if (r.ndc != kFresh) savedData.num_dialog_checks = r.ndc;
    if (r.ftu != kFresh) savedData.first_time_use = r.ftu;
    if (r.ldt != kFresh) savedData.last_dialog_time = r.ldt;
    EXPECT_EQ(utils::getParametersForServer(), r.expected);
    // The log lives for one row only, so the console services return before it goes out of scope.
    restoreConsoleServices();
    _KINDLE = false;
  }
}

// ---- images

TEST(UtilsImageNames, SafeNamesOnly) {
  struct Row {
    std::string name;
    bool safe;
  };
  // A ".." counts only as a whole path step, in the middle or at the end, so "a..b.png" passes and
  // "a/.." does not. The explicit length 15 (7 + 1 + 7) keeps the zero byte and what follows it;
  // without it the string would end at "btn.png" and be accepted.
  const Row rows[] = {
      {"btn.png", true},
      {"title_screen/cloud1_320x114.png", true},
      {"a..b.png", true},  // dots inside a name are no path step
      {"../x.png", false},
      {"/etc/passwd", false},
      {"a\\b.png", false},
      {"a/../../b", false},
      {"a/..", false},
      {std::string("btn.png\0../../x", 15), false},
      {"", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.name));
    EXPECT_EQ(utils::isSafeImageName(r.name), r.safe);
  }
}

class UtilsImages : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    setAppConstants();  // the skin
    // One known picture stands for the whole generated set. Skipping in SetUp keeps the test body
    // from running, so a checkout without resources reports skipped tests and not failures.
    if (!std::filesystem::exists(platform::resourcePath("images/default/btn_pause_45x48_2x.png")))
      GTEST_SKIP() << "generated resources missing under " << platform::resourceDir();
  }
  // Declared before group_ because members are initialised in order and the reference is taken
  // from this pointer, which also keeps the group alive.
  std::shared_ptr<platform::Group> groupPtr_ = platform::make<platform::Group>();
  platform::Group& group_ = *groupPtr_;
};

// The file name tells which folder supplied the picture. The teal background is found only under
// images/default, while the rock background comes from the skin's own folder, images/ZORP.
TEST_F(UtilsImages, SkinFolderFirstThenDefault) {
  auto fromDefault = utils::newImageRect(group_, "backgrounds/circus_teal_320x480.jpg", 320, 480);
  ASSERT_NE(fromDefault, nullptr);
  EXPECT_EQ(fromDefault->fileName(), "images/default/backgrounds/circus_teal_320x480.jpg");
  EXPECT_EQ(fromDefault->parent(), &group_);
  EXPECT_DOUBLE_EQ(fromDefault->width(), 320);
  EXPECT_DOUBLE_EQ(fromDefault->height(), 480);

  auto fromSkin = utils::newImageRect(group_, "backgrounds/rock_bg_320x480.jpg", 320, 480);
  ASSERT_NE(fromSkin, nullptr);
  EXPECT_EQ(fromSkin->fileName(), "images/ZORP/backgrounds/rock_bg_320x480.jpg");
  EXPECT_EQ(group_.numChildren(), 2);
}

TEST_F(UtilsImages, MissingOrUnsafeGivesNothing) {
  for (const char* name : {"no_such_picture_1x1.png", "../ZORP/btn_pause_45x48_2x.png", "/btn_pause_45x48_2x.png"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(utils::newImageRect(group_, name, 10, 10), nullptr);
    EXPECT_EQ(utils::newImageRectNoGroup(name, 10, 10), nullptr);
  }
  // A failed load must not leave an empty object behind in the group.
  EXPECT_EQ(group_.numChildren(), 0);
}

TEST_F(UtilsImages, NoGroupLandsOnTheStage) {
  auto img = utils::newImageRectNoGroup("btn_pause_45x48_2x.png", 45, 48);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->parent(), &e().stage());
}

// ---- the on-screen message (needs the fonts and colours of a started game)

class EmptyScene : public platform::Scene {};

// Holds its own engine instead of deriving from HeadlessEngineTest, because the message needs a
// fully started game.
class UtilsMessage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h_.ok()) << h_.error();
    pellimar_test::startGame(h_.engine(), recordingServices(log_));
    h_.engine().scenes().registerScene("empty", [] { return std::make_unique<EmptyScene>(); });
  }
  void TearDown() override {
    // The message outlives engines; leave none behind for the next test's engine.
    if (utils::messageShowing()) {
      utils::simple_message_delete();
      // 300 ms is longer than the 200 ms fade, so the message is really gone when the engine goes.
      runFor(300);
    }
    restoreConsoleServices();
  }
  platform::Engine& e() { return h_.engine(); }
  void runFor(double ms) { h_.runMs(ms); }
  // The message texts on the stage, top level.
  std::vector<std::shared_ptr<platform::BitmapText>> messages() {
    std::vector<std::shared_ptr<platform::BitmapText>> out;
    for (auto& c : e().stage().children())
      if (auto t = std::dynamic_pointer_cast<platform::BitmapText>(c)) out.push_back(t);
    return out;
  }

  HeadlessEngine h_;
  ServiceLog log_;
};

// The "|" stays in the stored text as given.
TEST_F(UtilsMessage, PlacedAtTopCentre) {
  utils::simple_message_show("Hello|there");
  auto shown = messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->text(), "Hello|there");
  EXPECT_DOUBLE_EQ(shown[0]->x(), _W2);
  EXPECT_DOUBLE_EQ(shown[0]->y(), screenTop + 18);
  EXPECT_DOUBLE_EQ(shown[0]->xScale(), 0.33);
  EXPECT_TRUE(shown[0]->hasCharset());
}

// At 300 ms the first message still has 200 ms to go when it is replaced. The further 1000 ms pass
// both that moment and the fade after it, so a leftover timer would show up as a faded or missing
// second message.
TEST_F(UtilsMessage, NewOneRemovesTheOldAtOnce) {
  utils::simple_message_show("first", 500.0);
  auto first = messages().at(0);
  runFor(300);
  utils::simple_message_show("second");
  EXPECT_TRUE(first->isRemoved());
  ASSERT_EQ(messages().size(), 1u);
  auto second = messages()[0];
  EXPECT_EQ(second->text(), "second");
  // The first one's pending delete must not fade the second.
  runFor(1000);
  EXPECT_TRUE(utils::messageShowing());
  EXPECT_DOUBLE_EQ(second->alpha(), 1);
}

TEST_F(UtilsMessage, NewOneReplacesAFadingOne) {
  utils::simple_message_show("first");
  auto first = messages().at(0);
  utils::simple_message_delete();
  runFor(100);
  // Confirms that the old message is in mid-fade, 100 ms into 200; otherwise the test would not
  // exercise the replacement it is about. The fade must neither carry over to the new message nor
  // remove it when it would have ended.
  ASSERT_LT(first->alpha(), 1);
  utils::simple_message_show("second");
  EXPECT_TRUE(first->isRemoved());
  runFor(500);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_DOUBLE_EQ(messages()[0]->alpha(), 1);
}

// A fading message still counts as showing until its fade ends at 1000 + 200 = 1200 ms. The checks
// at 900, 1100 and 1300 keep 100 ms away from those edges, leaving room for frame rounding.
TEST_F(UtilsMessage, TimedOneFadesAfterItsDuration) {
  utils::simple_message_show("timed", 1000.0, "green");
  auto m = messages().at(0);
  runFor(900);
  EXPECT_DOUBLE_EQ(m->alpha(), 1);
  runFor(200);  // 1100: fading
  EXPECT_TRUE(utils::messageShowing());
  EXPECT_GT(m->alpha(), 0);
  EXPECT_LT(m->alpha(), 1);
  runFor(200);  // 1300: the 200 ms fade is over
  EXPECT_FALSE(utils::messageShowing());
  EXPECT_TRUE(m->isRemoved());
  EXPECT_TRUE(messages().empty());
}

TEST_F(UtilsMessage, WithoutDurationStays) {
  utils::simple_message_show("stays");
  runFor(10000);
  EXPECT_TRUE(utils::messageShowing());
  EXPECT_DOUBLE_EQ(messages().at(0)->alpha(), 1);
}

TEST_F(UtilsMessage, DeleteWithNoneDoesNothing) {
  size_t before = e().stage().children().size();
  utils::simple_message_delete();
  runFor(300);
  EXPECT_FALSE(utils::messageShowing());
  EXPECT_EQ(e().stage().children().size(), before);
}

// The message is a direct child of the stage and not part of a scene's view, so changing scenes
// does not take it along. Its clock runs on meanwhile: 600 + 700 = 1300 ms is past the 1000 ms
// duration and the 200 ms fade.
TEST_F(UtilsMessage, SurvivesASceneChange) {
  runFor(500);  // the first scene is in
  utils::simple_message_show("across", 1000.0);
  auto m = messages().at(0);
  e().scenes().gotoScene("empty", 250);
  runFor(600);
  ASSERT_EQ(e().scenes().currentName(), "empty");
  EXPECT_FALSE(m->isRemoved());
  EXPECT_DOUBLE_EQ(m->alpha(), 1);
  // Its own timer still ends it.
  runFor(700);
  EXPECT_FALSE(utils::messageShowing());
}

// ---- the timer registry

class UtilsStash : public HeadlessEngineTest {};

TEST_F(UtilsStash, FilingTwiceReplacesAndOnlyTheFiledIsCancelled) {
  // Both registries are globals, so entries left by earlier tests are dropped first; otherwise the
  // size check could count them.
  timerStash.clear();
  transitionStash.clear();
  int firstFired = 0, secondFired = 0;
  timerStash["t"] = e().timers().performWithDelay(200, [&] { ++firstFired; });
  // Filing under a used key drops the old handle without cancelling its timer. Code that wants the
  // first timer stopped has to cancel it before filing the second.
  timerStash["t"] = e().timers().performWithDelay(200, [&] { ++secondFired; });
  EXPECT_EQ(timerStash.size(), 1u);
  cancelAllStashed();
  EXPECT_TRUE(timerStash.empty());
  frames(20);
  EXPECT_EQ(firstFired, 1);  // no longer filed: runs on by itself
  EXPECT_EQ(secondFired, 0);
}

TEST_F(UtilsStash, TransitionsCancelWithoutCompleting) {
  timerStash.clear();
  transitionStash.clear();
  auto obj = platform::make<platform::RectShape>(10, 10);
  e().stage().insert(obj);
  int completed = 0;
  platform::TweenParams p;
  p.to(platform::Prop::X, 100);
  p.time = 300;
  p.onComplete = [&](platform::DisplayObject&) { ++completed; };
  transitionStash["move"] = trackedTo(obj, p);
  // A few frames let the move get under way, so the cancel hits a running transition.
  frames(3);
  cancelAllStashed();
  EXPECT_TRUE(transitionStash.empty());
  frames(20);
  EXPECT_EQ(completed, 0);
  // Cancelling leaves the object where it was: it neither jumps to the target of 100 nor calls
  // onComplete.
  EXPECT_LT(obj->x(), 100);
}

}  // namespace
}  // namespace pellimar
