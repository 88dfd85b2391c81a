// The start-up dialog check: how a reply sets every remote setting (and what wrongly
// typed values, a body that is no object and a network error leave), the request on
// the wire over https, the install ping, the game-analytics gate, the failures that
// keep every default while frames step on, and a late reply over a level.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/install_id.h"
#include "app/outside_services.h"
#include "app/saved_data.h"
#include "app/utils_server.h"
#include "platform/alerts.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/scenes.h"
#include "refusing_port.h"
#include "remote_settings_fixture.h"

namespace pellimar {
namespace {

using pellimar_test::answerWith;
using pellimar_test::FakeAnswer;
using pellimar_test::remoteSettingsNow;
using pellimar_test::RemoteSettingsTest;

// The remote settings from the moment the module loads until a reply applies.
constexpr const char* kAtLoad =
    "ad_type=unset min_time=unset moreapps=unset ratethis=unset showhint=unset nextlevel=unset "
    "levelsucceeded=unset levelfailed=unset backtomap=unset backtohome=unset startup=unset home_timer=unset "
    "playtomic=0 recorder=5000 https=0 rate=1 more=1 s2s=0 appid=unset ssk=unset ";
// After a reply without advertisement values: every occasion at 0.
std::string zeroAdsAnd(const std::string& rest) {
  return "ad_type=0 min_time=0 moreapps=0 ratethis=0 showhint=0 nextlevel=0 levelsucceeded=0 levelfailed=0 "
         "backtomap=0 backtohome=0 startup=0 home_timer=0 " +
         rest;
}
// The tail that zeroAdsAnd() completes. remoteSettingsNow() is compared as one string, so names,
// order and the trailing space must match what it writes; a new setting there has to be added
// here, in kAtLoad and in the full rows.
std::string defaultsWithRecorder(const char* limit) {
  return std::string("playtomic=0 recorder=") + limit + " https=0 rate=1 more=1 s2s=0 appid=unset ssk=unset ";
}
const std::string kDefaultsRest = defaultsWithRecorder("5000");

// Adds nothing to the fixture; it only gives the tests below, which run without a reachable host,
// a suite name of their own.
class RemoteSettingsApply : public RemoteSettingsTest {};

TEST_F(RemoteSettingsApply, EachReplyFixesEveryValue) {
  struct Row {
    const char* name;
    std::optional<std::string> body;  // nothing: a network error
    std::string expected;
  };
  // The expected texts fall into two groups. A body that parses as an object sets all twelve
  // advertisement values, to 0 where a value is absent or wrongly typed; anything else leaves them
  // unset. Switches accept numbers, with any nonzero one as on: -2 and 0.5 give 1. A wrongly typed
  // switch ends up off, so "showRateThis":"true" gives rate=0 while leaving it out keeps rate=1.
  // The recorder limit takes whole numbers from 0 to 20000 and otherwise stays at 5000.
  const Row rows[] = {
      {"network error", std::nullopt, kAtLoad},
      {"empty object", "{}", zeroAdsAnd(kDefaultsRest)},
      {"full reply",
       R"({"revmob_ad_type":1,"revmob_min_time":30,"revmob_chance_moreapps":1,"revmob_chance_ratethis":2,)"
       R"("revmob_chance_showhint":3,"revmob_chance_nextlevel":4,"revmob_chance_levelsucceeded":5,)"
       R"("revmob_chance_levelfailed":6,"revmob_chance_backtomap":7,"revmob_chance_backtohome":8,)"
       R"("revmob_chance_startup":9,"revmob_chance_home_timer":10.5,"playtomic":true,"recorder_max_events":1200,)"
       R"("useHTTPS":true,"showRateThis":false,"showMoreApps":false,"enableAppTrailersS2S":true,)"
       R"("appTrailersAppId":"4711","appTrailersSSK":"k3y"})",
       "ad_type=1 min_time=30 moreapps=1 ratethis=2 showhint=3 nextlevel=4 levelsucceeded=5 levelfailed=6 "
       "backtomap=7 backtohome=8 startup=9 home_timer=10.5 "
       "playtomic=1 recorder=1200 https=1 rate=0 more=0 s2s=1 appid=4711 ssk=k3y "},
      {"wrongly typed values",
       R"({"revmob_ad_type":"1","revmob_min_time":null,"revmob_chance_moreapps":true,"revmob_chance_ratethis":[5],)"
       R"("revmob_chance_showhint":{"v":5},"revmob_chance_startup":"100","playtomic":"true","recorder_max_events":"100",)"
       R"("useHTTPS":"yes","showRateThis":"true","showMoreApps":null,"enableAppTrailersS2S":"1",)"
       R"("appTrailersAppId":"47a1","appTrailersSSK":17})",
       zeroAdsAnd("playtomic=0 recorder=5000 https=0 rate=0 more=0 s2s=0 appid=unset ssk=unset ")},
      {"switches as numbers, the app id as a number",
       R"({"playtomic":1,"useHTTPS":-2,"showRateThis":0,"showMoreApps":0.5,"enableAppTrailersS2S":1,)"
       R"("appTrailersAppId":4711,"appTrailersSSK":"k"})",
       zeroAdsAnd("playtomic=1 recorder=5000 https=1 rate=0 more=1 s2s=1 appid=4711 ssk=k ")},
      {"ids out of bounds",
       R"({"appTrailersAppId":"123456789012345678901","appTrailersSSK":")" + std::string(300, 'k') + R"("})",
       zeroAdsAnd(kDefaultsRest)},
      {"recorder limit 0", R"({"recorder_max_events":0})", zeroAdsAnd(defaultsWithRecorder("0"))},
      {"recorder limit 20000", R"({"recorder_max_events":20000})",
       zeroAdsAnd(defaultsWithRecorder("20000"))},
      {"recorder limit -5", R"({"recorder_max_events":-5})", zeroAdsAnd(kDefaultsRest)},
      {"recorder limit x", R"({"recorder_max_events":"x"})", zeroAdsAnd(kDefaultsRest)},
      {"recorder limit 12.5", R"({"recorder_max_events":12.5})", zeroAdsAnd(kDefaultsRest)},
      {"recorder limit 20001", R"({"recorder_max_events":20001})", zeroAdsAnd(kDefaultsRest)},
      {"an array", "[1,2]", kAtLoad},
      {"a string", R"("{}")", kAtLoad},
      {"a number", "5", kAtLoad},
      {"garbage", "<html>busy</html>", kAtLoad},
      {"cut short", R"({"playtomic":true,"revmob_chance_startup":10)", kAtLoad},
      {"empty body", "", kAtLoad},
      {"a number too large", R"({"revmob_chance_startup":1e400,"playtomic":true})", kAtLoad},
  };
  // The service ids have to be in the settings before any row runs, because the check for
  // playtomic.start below expects them in the logged call.
  start(serviceIds());  // no hosts: nothing goes out, an install ping included
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The settings are globals that outlive a row, so each is put back by hand before the next
    // reply. The assertion on kAtLoad then proves the reset complete: without it, the 0 left by
    // "recorder limit 0" could pass for the result of a later row.
    dialog_check::load();
    _recorder_max_events = kDefaultRecorderEvents;  // as the recorder sets it when it loads
    _playtomic_enabled = false;
    utils::resetAdChance();
    log_.calls.clear();
    ASSERT_EQ(remoteSettingsNow(), kAtLoad);
    // A default-made HttpResponse plays the network error, which is why answerWith() has to clear
    // networkError itself.
    dialog_check::applyReply(r.body ? answerWith(*r.body) : platform::HttpResponse{});
    EXPECT_EQ(remoteSettingsNow(), r.expected);
    // Checks both directions: a reply that switches playtomic on must start the service with the
    // configured ids, and any other must not. It depends on the log having been cleared for this
    // row.
    EXPECT_EQ(logged("playtomic.start 123456 0123456789abcdef k3y"), _playtomic_enabled);
    EXPECT_TRUE(platform::pendingAlerts().empty());
  }
  // The full reply asks for an install ping and carries both ids, so this also shows that a ping
  // without a configured host is not left queued.
  EXPECT_EQ(e().http().pendingCount(), 0u);
}

TEST_F(RemoteSettingsApply, NetworkErrorIsPrintedAndAHostlessStartTakesThatRoad) {
  // Capturing has to begin before start(), since without a host the check fails, and prints its
  // message, during start-up itself.
  testing::internal::CaptureStdout();
  start("");  // no web host
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("dialog_check: Network error"), std::string::npos) << out;
  EXPECT_EQ(e().http().pendingCount(), 0u) << "nothing was sent";
  h_->frames(3);
  EXPECT_EQ(remoteSettingsNow(), kAtLoad);
  EXPECT_EQ(server_.requestCount(), 0u);
}

// ---- on the wire

TEST_F(RemoteSettingsTest, DialogCheckRequestOnTheWire) {
  // The route must exist before start(), which already sends the request.
  server_.route("GET", "/wq_dialog_check.jsp", FakeAnswer::json(R"({"revmob_chance_nextlevel":25})"));
  start(fakeHosts(), {"platform=iPhone OS", "model=iPhone", "country=DE", "language=de"});
  EXPECT_EQ(server_.requestCount(), 0u) << "sent from start-up, answered between frames";
  h_->frames(1);
  auto sent = requestsFor("/wq_dialog_check.jsp");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "GET");
  // The expected query is computed afresh, so this holds only while getParametersForServer() gives
  // the same text now as it did at start-up. The next two lines pin the case: the platform arrives
  // in lower case, the country unchanged.
  EXPECT_EQ(sent[0].query, utils::getParametersForServer());
  EXPECT_EQ(sent[0].param("platform"), "iphone os");
  EXPECT_EQ(sent[0].param("ctry"), "DE");
  EXPECT_EQ(sent[0].header("Accept-Language"), "en-US");
  EXPECT_TRUE(sent[0].body.empty());
  EXPECT_EQ(revmob_chance_nextlevel, 25) << "the reply came back over https and applied";
  h_->frames(30);
  EXPECT_EQ(server_.requestCount(), 1u) << "once per launch";
}

TEST_F(RemoteSettingsTest, InstallPingCarriesEncodedValuesAndGoesOnlyWhenAskedWithBothIds) {
  struct Case {
    const char* name;
    std::vector<std::string> device;
    const char* reply;
    const char* path;  // nullptr: no ping
    const char* appid = nullptr;
    const char* ssk = nullptr;
  } cases[] = {
      {"ios", {"platform=iPhone OS"},
       R"({"enableAppTrailersS2S":true,"appTrailersAppId":"4711","appTrailersSSK":"x&uuid=1 2+3"})", "/redeem.php",
       "4711", "x&uuid=1 2+3"},
      {"android", {"platform=Android"},
       R"({"enableAppTrailersS2S":1,"appTrailersAppId":4711,"appTrailersSSK":"k3y"})", "/redeem_android.php", "4711",
       "k3y"},
      {"switch off", {}, R"({"enableAppTrailersS2S":false,"appTrailersAppId":"4711","appTrailersSSK":"k"})", nullptr},
      {"switch absent", {}, R"({"appTrailersAppId":"4711","appTrailersSSK":"k"})", nullptr},
      {"no ssk", {}, R"({"enableAppTrailersS2S":true,"appTrailersAppId":"4711"})", nullptr},
      {"no app id", {}, R"({"enableAppTrailersS2S":true,"appTrailersSSK":"k"})", nullptr},
      {"app id not digits", {}, R"({"enableAppTrailersS2S":true,"appTrailersAppId":"47&x=1","appTrailersSSK":"k"})",
       nullptr},
  };
  // Each pass builds a new engine through start(), but the fake server is shared, so its routes
  // are set again and its request list keeps growing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.route("GET", "/wq_dialog_check.jsp", FakeAnswer::json(c.reply));
    server_.route("GET", "/redeem.php", FakeAnswer::text("OK"));
    server_.route("GET", "/redeem_android.php", FakeAnswer::text("OK"));
    // Marks where this case begins in the growing request list. The first new entry is the dialog
    // check, so pings start at before + 1. In the ios case before is 0, the check is entry 0 and
    // the ping entry 1; the android case then starts with before at 2 and finds its ping at entry
    // 3.
    size_t before = server_.requestCount();
    start(fakeHosts(), c.device);
    h_->frames(3);  // the reply, then the ping it sends
    auto all = server_.requests();
    std::vector<pellimar_test::RecordedRequest> pings(all.begin() + static_cast<long>(before) + 1, all.end());
    if (!c.path) {
      // GoogleTest evaluates the streamed message only when the expectation fails, so front() is
      // not called on an empty vector.
      EXPECT_TRUE(pings.empty()) << pings.front().path;
      continue;
    }
    ASSERT_EQ(pings.size(), 1u);
    const auto& p = pings[0];
    EXPECT_EQ(p.path, c.path);
    std::string id = installId();
    EXPECT_EQ(id.size(), 32u);
    // The ios ssk "x&uuid=1 2+3" holds separators on purpose. Pasted in raw, it would end the ssk
    // at "x" and add a second uuid to the query; encoded, it comes back whole from param("ssk")
    // and the only uuid is the install id.
    EXPECT_EQ(p.query, "uuid=" + id + "&appid=" + c.appid + "&ssk=" + *utils::url_encode(c.ssk));
    EXPECT_EQ(p.param("ssk"), c.ssk);
    EXPECT_EQ(p.param("uuid"), id) << "one uuid, ours";
    EXPECT_EQ(p.header("Accept-Language"), "en-US");
  }
}

TEST_F(RemoteSettingsTest, InstallIdIsMadeOnceAndKept) {
  start("");
  std::string first = installId();
  EXPECT_EQ(first.find_first_not_of("0123456789"), std::string::npos) << first;
  EXPECT_EQ(installId(), first);
  EXPECT_EQ(pellimar_test::readFile(h_->dir().file("install_id.txt")), first + "\n");
  // Replaces the stored id with text that is no id. Since the id goes into the ping's query,
  // installId() must answer with 32 digits again and not hand on what the file holds.
  ASSERT_TRUE(platform::writeTextFileAtomic(platform::documentsPath("install_id.txt"), "../../etc\n"));
  std::string remade = installId();
  EXPECT_EQ(remade.size(), 32u);
  EXPECT_EQ(remade.find_first_not_of("0123456789"), std::string::npos) << remade;
}

// ---- the game-analytics gate

TEST_F(RemoteSettingsTest, GameAnalyticsEventsGoOutOnlyAfterAReplySwitchesThemOn) {
  server_.route("GET", "/wq_dialog_check.jsp", FakeAnswer::json(R"({"playtomic":true})"));
  start(fakeHosts());
  // No frame has run yet, so the reply has not been applied and the gate is closed. logEventBoth()
  // reaches only the plain analytics, and the level counter reaches nothing. "Level Started" is
  // missing from the expected list because such events are dropped, not kept for sending once the
  // gate opens.
  logEventBoth("before the reply");
  logLevelCounter("Level Started", "1-1 Simple Start");
  h_->frames(1);
  logEventBoth("after the reply");
  logLevelCounter("Level Succeeded", "1-1 Simple Start");
  const std::vector<std::string> expected = {
      "analytics before the reply", "playtomic.start 123456 0123456789abcdef k3y", "analytics after the reply",
      "playtomic after the reply", "playtomic counter Level Succeeded | 1-1 Simple Start"};
  std::vector<std::string> seen;
  // Leaves out the analytics calls that are not under test. rfind with position 0 is a starts-with
  // check, needed because the init entry ends in its key.
  for (const auto& c : log_.calls)
    if (c.rfind("analytics.init", 0) != 0 && c != "analytics main") seen.push_back(c);
  EXPECT_EQ(seen, expected);
}

// ---- failures: every default holds and the frames step on

TEST_F(RemoteSettingsTest, FailuresKeepEveryDefaultWhileFramesStepOn) {
  // Each would switch everything on, were it applied.
  const std::string tempting =
      R"({"playtomic":true,"revmob_chance_startup":100,"useHTTPS":true,"dialog":true,"title":"T"})";
  auto deep = [&tempting](std::size_t depth) {
    return tempting.substr(0, tempting.size() - 1) + ",\"x\":" + pellimar_test::nestedArrays(depth) + "}";
  };
  pellimar_test::RefusingPort refusing;
  struct Case {
    const char* name;
    FakeAnswer answer;
    bool refused;
  } cases[] = {
      {"refused connection", FakeAnswer::json(tempting), true},
      {"stall past the time-out", FakeAnswer::stalled(), false},
      {"HTTP 500", FakeAnswer::json(tempting, 500), false},
      {"oversize body", FakeAnswer::json(tempting + std::string(70 * 1024, ' ')), false},
      {"garbage", FakeAnswer::text("\x89PNG\r\n\x1a\n not json at all"), false},
      {"nested 5,000 deep", FakeAnswer::json(deep(5000)), false},
      {"nested 32,000 deep, within the size cap", FakeAnswer::json(deep(32000)), false},
  };
  dialog_check::requestLimits().totalTimeoutMs = 600;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.route("GET", "/wq_dialog_check.jsp", c.answer);
    std::string settings = fakeHosts();
    if (c.refused) settings = "web_host=127.0.0.1:" + std::to_string(refusing.port()) + "\n";
    start(settings);
    // As in a window: the poll never waits for the answer.
    e().http().setWaitForAnswers(false);
    int steppedWhilePending = 0;
    ASSERT_TRUE(h_->framesUntil([&] {
      if (e().http().pendingCount() == 0) return true;
      ++steppedWhilePending;
      return false;
    }));
    if (c.answer.stall) {
      EXPECT_GT(steppedWhilePending, 10) << "frames kept stepping while the server said nothing";
    }
    h_->runMs(1500);  // long enough for a start-up advertisement to have shown
    EXPECT_EQ(remoteSettingsNow(), kAtLoad);
    EXPECT_TRUE(platform::pendingAlerts().empty());
    for (const auto& call : log_.calls) {
      EXPECT_EQ(call.rfind("playtomic", 0), std::string::npos) << call;
      EXPECT_EQ(call.rfind("revmob", 0), std::string::npos) << call;
    }
    EXPECT_EQ(savedData.num_dialog_checks, 0);
  }
}

// ---- a reply that comes while a level is played

TEST_F(RemoteSettingsTest, LateReplyAppliesOverTheLevel) {
  FakeAnswer slow = FakeAnswer::json(
      R"({"revmob_chance_startup":100,"revmob_chance_levelfailed":40,"dialog":true,"title":"Over the level",)"
      R"("positiveButton":"OK"})");
  // Holds the answer back long enough for the game scene to be entered first; the check on now()
  // below relies on this exceeding 1000 ms.
  slow.delayMs = 1500;
  server_.route("GET", "/wq_dialog_check.jsp", slow);
  start(fakeHosts(), {}, "game");
  _current_stage = 1;  // as --start-level 1-1 does
  _current_level = 1;
  _repeating_last_level = false;
  // Without this the headless engine would wait for the answer in its first frame, and the reply
  // would no longer come late. It follows start() because that is where the engine is made.
  e().http().setWaitForAnswers(false);
  // The alert from the reply's dialog part is the sign that the reply has been applied, so the
  // levelfailed chance can be read straight after.
  ASSERT_TRUE(h_->framesUntil([&] { return !platform::pendingAlerts().empty(); }));
  EXPECT_EQ(e().scenes().currentName(), "game");
  EXPECT_GT(e().now(), 1000) << "the level was entered before the reply came";
  EXPECT_EQ(revmob_chance_levelfailed, 40) << "applied at once";
  EXPECT_EQ(platform::pendingAlerts().front().title, "Over the level");
  // The popup follows its draw by 1000 ms, so 1100 leaves a small margin. The scene is checked
  // again afterwards because neither the alert nor the popup may take the player out of the level.
  h_->runMs(1100);
  EXPECT_TRUE(logged("revmob.popup")) << "the start-up advertisement, 1000 ms after its draw";
  EXPECT_EQ(e().scenes().currentName(), "game");
}

}  // namespace
}  // namespace pellimar
