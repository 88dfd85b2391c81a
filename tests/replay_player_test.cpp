// The replay player: the fit of a recording to this screen, a small replay served by the
// fake and played frame by frame, documents made to break it, the back key while it
// fetches, and an answer that comes after the visit.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/layout.h"
#include "app/play_state.h"
#include "app/stash.h"
#include "back_key.h"
#include "fake_replay_document.h"
#include "game_server_fixture.h"
#include "online/replay_document.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "platform/http.h"
#include "platform/input.h"
#include "platform/scenes.h"
#include "screens/replay_fit.h"
#include "screens/replay_player_scene.h"

namespace {

using nlohmann::json;
using pellimar::ReplayPlayerState;
using pellimar_test::FakeAnswer;
using pellimar_test::GameServerTest;
using pellimar_test::RecordedRequest;
namespace lu = pellimar::leaderboard_utils;

TEST(ReplayFit, ScalesToTheScreenAndLeavesRoomForTheControls) {
  struct Row {
    const char* what;
    double sw, sh, screenW, screenH;
    double s, x, y;
  };
  const Row rows[] = {
      {"the same size", 320, 480, 320, 480, 395.0 / 480, 160 * (1 - 395.0 / 480), 240 * (1 - 395.0 / 480) - 32.5},
      // Down to this width first (s1 0.5), then the 85 units off the height.
      {"a wider recording", 640, 480, 320, 480, (240.0 - 85) / 480, 160 * (1 - 155.0 / 480), 240 * (1 - 155.0 / 480) - 32.5},
      {"a taller recording", 320, 960, 320, 480, (480.0 - 85) / 960, 160 * (1 - 395.0 / 960), 240 * (1 - 395.0 / 960) - 32.5},
      {"a smaller recording", 160, 240, 320, 480, (240.0 - 85) / 240, 160 * (1 - 155.0 / 240), 240 * (1 - 155.0 / 240) - 32.5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    auto fit = pellimar::fitReplay(r.sw, r.sh, r.screenW, r.screenH);
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->scale, r.s, 1e-12);
    EXPECT_NEAR(fit->x, r.x, 1e-9);
    EXPECT_NEAR(fit->y, r.y, 1e-9);
  }
  auto same = pellimar::fitReplay(320, 480, 320, 480);
  EXPECT_NEAR(same->x, 28.33, 0.005);
  EXPECT_NEAR(same->y, 10, 1e-9);
  // Nothing left to show: no scale at or below 0, and no division by 0.
  EXPECT_FALSE(pellimar::fitReplay(320, 0, 320, 480));
  EXPECT_FALSE(pellimar::fitReplay(320, 85, 320, 480));
  EXPECT_FALSE(pellimar::fitReplay(320 * 100, 480, 320, 480));
}

// Two squares: the first created at 1000 ms and sampled at 2000, 3000, 5000 and 6000;
// the second erased at 4000; a "b" event at 3500 that would throw the first off its line.
json smallReplay() {
  auto created = [](int id, double d, double h) {
    return json{{"id", id}, {"act", "c"}, {"d", d}, {"h", h}, {"r", 0}, {"a", 1}, {"xs", 1}, {"ys", 1}, {"xr", 0}, {"yr", 0}};
  };
  auto at = [](double d, double h, double r) { return json::array({json{{"id", 1}, {"d", d}, {"h", h}, {"r", r}}}); };
  return {{"sw", 320},
          {"sh", 480},
          {"platform", "ios"},
          {"model", "Test Phone"},
          {"av", 1.4},
          {"objects", json::array({json{{"id", 1}, {"name", "jewel"}, {"fn", "square_red_256.png"}, {"w", 40}, {"h", 40}},
                                   json{{"id", 2}, {"name", "jewel"}, {"fn", "square_blue_256.png"}, {"w", 30}, {"h", 30}}})},
          {"events", json::array({json{{"t", "k"}, {"ts", 1000}, {"o", json::array({created(1, 100, 100), created(2, 250, 400)})}},
                                  json{{"t", "f"}, {"ts", 2000}, {"o", at(100, 100, 0)}},
                                  json{{"t", "f"}, {"ts", 3000}, {"o", at(200, 300, 90)}},
                                  json{{"t", "b"}, {"ts", 3500}, {"o", at(0, 0, 0)}},
                                  json{{"t", "k"}, {"ts", 4000}, {"o", json::array({json{{"id", 2}, {"act", "e"}}})}},
                                  json{{"t", "f"}, {"ts", 5000}, {"o", at(100, 100, 30)}},
                                  json{{"t", "f"}, {"ts", 6000}, {"o", at(150, 100, 30)}}})},
          {"num_events", 7}};
}

// Where the first square of smallReplay is recorded to be at a replay time, between its samples.
struct Pose {
  double d, h, r;
};
Pose firstSquareAt(double ms) {
  struct Sample {
    double ts;
    Pose p;
  };
  const Sample samples[] = {{2000, {100, 100, 0}}, {3000, {200, 300, 90}}, {5000, {100, 100, 30}}, {6000, {150, 100, 30}}};
  for (size_t i = 1; i < std::size(samples); ++i) {
    if (ms > samples[i].ts) continue;
    const double f = (ms - samples[i - 1].ts) / (samples[i].ts - samples[i - 1].ts);
    auto mix = [f](double a, double b) { return a + (b - a) * f; };
    const Pose &a = samples[i - 1].p, &b = samples[i].p;
    return {mix(a.d, b.d), mix(a.h, b.h), mix(a.r, b.r)};
  }
  return samples[std::size(samples) - 1].p;
}

class ReplayPlayerTest : public GameServerTest {
 protected:
  // Games_GetReplay answers with answer; every other command as the fake does.
  void serveReplay(FakeAnswer answer) {
    answerCommands([answer](const RecordedRequest& r) {
      if (r.param("Command") == "Games_GetReplay") return answer;
      if (auto a = pellimar_test::gameServerAnswer(r)) return *a;
      return FakeAnswer::json(R"({"status":1})");
    });
  }
  void serveReplay(const json& document) { serveReplay(FakeAnswer::json(pellimar_test::fakeReplayReplyJson(document))); }

  ReplayPlayerState* player() {
    auto* scene = dynamic_cast<pellimar::ReplayPlayerScene*>(e().scenes().scene("scene_replay"));
    return scene ? scene->player() : nullptr;
  }
  // Watch it from the stand-in scene: true once the replay plays, false once the player
  // has gone back.
  bool watch(std::int64_t scoreId = 501) {
    enter("stand_in");
    pellimar::_current_replay_scoreId = scoreId;
    e().scenes().gotoScene("scene_replay");
    if (!framesUntil([&] { return player() != nullptr; }, 10)) return false;
    framesUntil([&] {
      return (player() && player()->replayReady) || e().scenes().currentName() != "scene_replay";
    });
    return player() && player()->replayReady;
  }
  const platform::Image* shownImage(int id) {
    auto* shown = player()->playback->shown(id);
    return shown ? shown->image.get() : nullptr;
  }
  void tapControl(const std::shared_ptr<platform::Image>& control) {
    ASSERT_TRUE(control);
    tap(control->x(), control->y());
  }
  double movieTime() { return player()->playback->movieTime(); }
};

TEST_F(ReplayPlayerTest, PlaysASmallReplayFrameByFrame) {
  serveReplay(smallReplay());
  ASSERT_TRUE(watch());
  const double s = player()->playback->replayScale();
  EXPECT_NEAR(s, 395.0 / 480, 1e-12);
  EXPECT_EQ(player()->playedOnText->text(), "Played on a Test Phone");
  EXPECT_FALSE(showsText("Fetching Replay..."));
  for (auto* control : {&player()->back, &player()->pause, &player()->play, &player()->fast4x, &player()->fast8x})
    ASSERT_TRUE(*control);
  EXPECT_EQ(player()->play->xScale(), 1) << "the current speed's control is larger";
  EXPECT_EQ(player()->pause->xScale(), 0.8);
  EXPECT_EQ(player()->back->xScale(), 0.8);

  auto expectOnLine = [&](const char* where) {
    SCOPED_TRACE(testing::Message() << where << " at " << movieTime() << " ms");
    const platform::Image* a = shownImage(1);
    ASSERT_TRUE(a);
    Pose p = firstSquareAt(movieTime());
    EXPECT_NEAR(a->x(), p.d * s, 1e-6);
    EXPECT_NEAR(a->y(), p.h * s, 1e-6);
    EXPECT_NEAR(a->rotation(), p.r, 1e-6);
  };
  // The first frame, which ran as the document came in, passes over the count-in:
  // everything up to 2000 ms is applied.
  EXPECT_EQ(movieTime(), 2000);
  expectOnLine("the first frame");
  ASSERT_TRUE(shownImage(2));
  EXPECT_NEAR(shownImage(2)->x(), 250 * s, 1e-9);
  EXPECT_NEAR(shownImage(1)->width(), 40 * s, 1e-9);
  std::weak_ptr<platform::DisplayObject> second = player()->playback->shown(2)->image;

  // Every frame on the straight line between samples, through the "b" event at 3500 and
  // the erasure at 4000.
  double last = movieTime();
  while (movieTime() < 4500) {
    frames(1);
    EXPECT_NEAR(movieTime() - last, e().frameMs(), 1e-9) << "at 1x the clock follows the frames";
    last = movieTime();
    expectOnLine("playing");
    EXPECT_EQ(shownImage(2) != nullptr, movieTime() < 4000);
  }
  EXPECT_TRUE(second.expired() || second.lock()->isRemoved()) << "\"e\" removed the second square";

  // Pause holds the square and the clock; play goes on from there without a jump.
  tapControl(player()->pause);
  EXPECT_EQ(player()->playback->playbackSpeed, 0);
  EXPECT_EQ(player()->pause->xScale(), 1);
  EXPECT_EQ(player()->play->xScale(), 0.8);
  frames(1);
  const double pausedAt = movieTime();
  const double x = shownImage(1)->x(), y = shownImage(1)->y();
  frames(20);
  EXPECT_EQ(movieTime(), pausedAt);
  EXPECT_EQ(shownImage(1)->x(), x);
  EXPECT_EQ(shownImage(1)->y(), y);
  tapControl(player()->play);
  frames(1);
  EXPECT_NEAR(movieTime(), pausedAt + e().frameMs(), 1e-9);
  expectOnLine("resumed");

  // The end: the picture cleared, the message for 2000 ms, and again from 2000 ms.
  ASSERT_TRUE(framesUntil([&] { return showsText("Replay restarting..."); }, 200));
  EXPECT_FALSE(shownImage(1));
  EXPECT_EQ(player()->playback->replayGroup()->numChildren(), 0u);
  frames(1);
  EXPECT_EQ(movieTime(), 2000);
  expectOnLine("started again");
  runMs(1900);
  EXPECT_TRUE(showsText("Replay restarting..."));
  runMs(400);
  EXPECT_FALSE(showsText("Replay restarting..."));

  // At 8x a round of 4000 ms takes 500 ms and the message shows for 250 ms.
  tapControl(player()->fast8x);
  EXPECT_EQ(player()->fast8x->xScale(), 1);
  ASSERT_TRUE(framesUntil([&] { return showsText("Replay restarting..."); }, 200));
  const double restartedAt = e().now();
  runMs(200);
  EXPECT_TRUE(showsText("Replay restarting..."));
  runMs(250);
  EXPECT_FALSE(showsText("Replay restarting..."));
  ASSERT_TRUE(framesUntil([&] { return showsText("Replay restarting..."); }, 200));
  EXPECT_NEAR(e().now() - restartedAt, 500, e().frameMs() * 2);
}

// The model is the uploading player's to write: whatever it holds, its line stays one
// line, below the controls and within the screen's sides.
TEST_F(ReplayPlayerTest, TheRecordingModelStaysOnItsLineWithinTheScreen) {
  struct Row {
    const char* what;
    std::string model, shown;
    bool shrinks;
  };
  const Row rows[] = {
      {"a model that fits", "Test Phone", "Test Phone", false},
      {"a long model", std::string(64, 'W'), std::string(64, 'W'), true},
      {"longer than a model is kept", std::string(100, 'M'), std::string(pellimar::kMaxReplayModelBytes, 'M'), true},
      {"bars", "Phone|Model|X", "Phone|Model|X", false},
      {"control characters", "Phone\nModel\r\x1b\xc2\x85X", "PhoneModelX", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    json d = smallReplay();
    d["model"] = r.model;
    serveReplay(d);
    ASSERT_TRUE(watch());
    const auto& line = player()->playedOnText;
    EXPECT_EQ(line->text(), "Played on a " + r.shown);
    EXPECT_EQ(line->layout().lineWidths.size(), 1u);
    const platform::Bounds box = line->contentBounds();
    EXPECT_GE(box.xMin, pellimar::screenLeft);
    EXPECT_LE(box.xMax, pellimar::screenRight);
    EXPECT_NEAR((box.xMin + box.xMax) / 2, pellimar::_W2, 1e-9);
    EXPECT_NEAR(box.yMax, pellimar::screenBottom - 2, 1e-9);
    for (auto* control : {&player()->back, &player()->pause, &player()->play, &player()->fast4x, &player()->fast8x})
      EXPECT_GE(box.yMin, (*control)->contentBounds().yMax - 1e-9) << "below the controls";
    EXPECT_EQ(line->xScale() < 0.5, r.shrinks);
    EXPECT_EQ(line->xScale(), line->yScale());
  }
}

TEST_F(ReplayPlayerTest, BackGoesToTheBoardAndAsksForTheChallengeAfresh) {
  struct Row {
    int stage;
    const char* levelId;
  };
  for (const Row& r : {Row{0, "*"}, Row{2, "before"}}) {
    SCOPED_TRACE(r.stage);
    serveReplay(smallReplay());
    pellimar::_current_stage = r.stage;
    lu::level_id = "before";
    ASSERT_TRUE(watch());
    frames(3);
    tapControl(player()->back);
    EXPECT_EQ(lu::level_id, r.levelId);
    runMs(400);
    EXPECT_EQ(e().scenes().currentName(), "stand_in") << "back where Watch it was";
  }
}

// Until the document is in there is no Back control: the key leaves whatever the stage.
TEST_F(ReplayPlayerTest, TheBackKeyLeavesWhileTheReplayIsFetched) {
  FakeAnswer stalled = FakeAnswer::json(pellimar_test::fakeReplayReplyJson(smallReplay()));
  stalled.delayMs = 800;
  e().http().setWaitForAnswers(false);
  for (int stage : {0, 3}) {
    SCOPED_TRACE(stage);
    serveReplay(stalled);
    pellimar::_current_stage = stage;
    enter("stand_in");
    e().scenes().gotoScene("scene_replay");
    frames(2);
    ASSERT_TRUE(showsText("Fetching Replay..."));
    // Set only now: the board the last row went back to may still be answering.
    lu::level_id = "before";
    EXPECT_TRUE(e().input().dispatchKey("back", "down"));
    EXPECT_TRUE(e().input().dispatchKey("back", "up"));
    EXPECT_EQ(lu::level_id, stage == 0 ? "*" : "before");
    runMs(400);
    EXPECT_EQ(e().scenes().currentName(), "leaderboard");
    // The answer of the visit that was left loads nothing.
    framesUntil([&] { return requestsFor("Games_GetReplay").size() >= static_cast<size_t>(stage ? 2 : 1); }, 50);
    runMs(1000);
    EXPECT_EQ(e().scenes().currentName(), "leaderboard");
    EXPECT_EQ(player(), nullptr);
  }
}

// A stalled fetch gives up at the network layer's time-out and goes back as a failed one.
TEST_F(ReplayPlayerTest, AStalledFetchTimesOutAndGoesBack) {
  FakeAnswer stalled = FakeAnswer::json(pellimar_test::fakeReplayReplyJson(smallReplay()));
  stalled.delayMs = 3000;  // beyond the fixture's time-out of 1000 ms
  serveReplay(stalled);
  e().http().setWaitForAnswers(false);
  pellimar::_current_stage = 0;
  lu::level_id = "before";
  EXPECT_FALSE(watch());
  EXPECT_EQ(lu::level_id, "*");
  runMs(400);
  EXPECT_EQ(e().scenes().currentName(), "stand_in");
}

// A second visit while the first one's answer is still on its way: only the second's
// answer loads, and the first's, arriving later, changes nothing.
TEST_F(ReplayPlayerTest, OnlyTheLatestVisitsAnswerLoads) {
  e().http().setWaitForAnswers(false);
  json first = smallReplay(), second = smallReplay();
  first["model"] = "First Visit";
  second["model"] = "Second Visit";
  FakeAnswer late = FakeAnswer::json(pellimar_test::fakeReplayReplyJson(first)),
             soon = FakeAnswer::json(pellimar_test::fakeReplayReplyJson(second));
  late.delayMs = 600;
  answerCommands([late, soon](const RecordedRequest& r) {
    if (r.param("Command") != "Games_GetReplay") return *pellimar_test::gameServerAnswer(r);
    return r.param("ScoreId") == "501" ? late : soon;
  });
  enter("stand_in");
  pellimar::_current_replay_scoreId = 501;
  e().scenes().gotoScene("scene_replay");
  ASSERT_TRUE(framesUntil([&] { return requestsFor("Games_GetReplay").size() == 1; }));
  enter("stand_in");
  EXPECT_EQ(player(), nullptr);
  pellimar::_current_replay_scoreId = 502;
  e().scenes().gotoScene("scene_replay");
  ASSERT_TRUE(framesUntil([&] { return player() && player()->replayReady; }));
  EXPECT_EQ(player()->playedOnText->text(), "Played on a Second Visit");
  framesUntil([] { return false; }, 900);  // the first answer is in by now
  ASSERT_TRUE(player());
  EXPECT_EQ(player()->playedOnText->text(), "Played on a Second Visit");
  EXPECT_EQ(e().scenes().currentName(), "scene_replay");
}

// An object that could never be seen whole on the recording screen (longer, scales and
// all, than its diagonal) is never shown: its size is no good, or the record that would
// scale it so is left out.
TEST(ReplayDocument, ObjectsTooLargeToBeSeenWholeAreNeverShown) {
  struct Row {
    const char* what;
    double sw, sh, w, xs;  // the second object's width, and its x scale in its creation
    bool shown;
    size_t skippedRecords;
  };
  const double diagonal = std::hypot(320.0, 480.0);
  const Row rows[] = {
      {"within the diagonal", 320, 480, std::floor(diagonal), 1, true, 0},
      {"beyond the diagonal", 320, 480, std::ceil(diagonal), 1, false, 0},
      {"the largest side on a large recording screen", 1000, 1000, 1024, 1, true, 0},
      {"scaled up to the diagonal", 320, 480, 144, 4, true, 0},
      {"scaled beyond it", 320, 480, 200, 3, true, 1},
      {"scaled beyond it, mirrored", 320, 480, 200, -3, true, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    json d = smallReplay();
    d["sw"] = r.sw;
    d["sh"] = r.sh;
    d["objects"][1]["w"] = r.w;
    d["events"][0]["o"][1]["xs"] = r.xs;
    std::string why;
    auto read = pellimar::readReplayDocument(d.dump(), why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(!read->objects[1].fn.empty(), r.shown);
    EXPECT_EQ(read->skippedRecords, r.skippedRecords);
  }
}

// Each document is made to break the player; none does. A fault of its top level is a
// failed fetch (back, with the message); a single bad event or record is left out.
TEST_F(ReplayPlayerTest, HostileDocumentsAreRefusedOrPassedOver) {
  struct Row {
    const char* what;
    std::function<void(json&)> spoil;
    bool plays;
    size_t skippedEvents, skippedRecords;
  };
  auto event = [](json& d, size_t i) -> json& { return d["events"][i]; };
  auto record = [event](json& d, size_t i) -> json& { return event(d, i)["o"][0]; };
  const Row rows[] = {
      {"no sw", [](json& d) { d.erase("sw"); }, false, 0, 0},
      {"no model", [](json& d) { d.erase("model"); }, false, 0, 0},
      {"no objects", [](json& d) { d.erase("objects"); }, false, 0, 0},
      {"no events", [](json& d) { d.erase("events"); }, false, 0, 0},
      {"sw 0", [](json& d) { d["sw"] = 0; }, false, 0, 0},
      {"sh 84", [](json& d) { d["sh"] = 84; }, false, 0, 0},
      {"sh 85", [](json& d) { d["sh"] = 85; }, false, 0, 0},
      {"sw negative", [](json& d) { d["sw"] = -320; }, false, 0, 0},
      {"sw huge", [](json& d) { d["sw"] = 1e300; }, false, 0, 0},
      {"sh as text", [](json& d) { d["sh"] = "480"; }, false, 0, 0},
      {"model a number", [](json& d) { d["model"] = 5; }, false, 0, 0},
      {"objects an object", [](json& d) { d["objects"] = json::object(); }, false, 0, 0},
      {"events a string", [](json& d) { d["events"] = "many"; }, false, 0, 0},
      {"the document an array", [](json& d) { d = json::array({1, 2}); }, false, 0, 0},
      {"as many objects as a replay holds", [](json& d) { while (d["objects"].size() < pellimar::kMaxReplayObjects) d["objects"].push_back(d["objects"][1]); }, true, 0, 0},
      {"too many objects", [](json& d) { d["objects"] = json::array(); for (size_t i = 0; i <= pellimar::kMaxReplayObjects; ++i) d["objects"].push_back(d["objects"].size()); }, false, 0, 0},
      {"too many events", [](json& d) { d["events"] = json(30001, json{{"t", "b"}, {"ts", 0}}); }, false, 0, 0},
      {"too many records", [](json& d) { d["events"] = json(260, json{{"t", "f"}, {"ts", 0}, {"o", json(1000, json{{"id", 1}})}}); }, false, 0, 0},
      {"an unsafe fn", [](json& d) { d["objects"][0]["fn"] = "../../etc/passwd"; }, true, 0, 0},
      {"an absolute fn", [](json& d) { d["objects"][0]["fn"] = "/tmp/x.png"; }, true, 0, 0},
      {"an fn that is no image", [](json& d) { d["objects"][0]["fn"] = "data.txt"; }, true, 0, 0},
      {"a size of 0", [](json& d) { d["objects"][1]["w"] = 0; }, true, 0, 0},
      {"a huge size", [](json& d) { d["objects"][1]["h"] = 1e9; }, true, 0, 0},
      {"an object that is no object", [](json& d) { d["objects"][1] = "square"; }, true, 0, 0},
      {"an id beyond the objects", [record](json& d) { record(d, 2)["id"] = 3; }, true, 0, 1},
      {"an id of 0", [record](json& d) { record(d, 2)["id"] = 0; }, true, 0, 1},
      {"an id that is no whole number", [record](json& d) { record(d, 2)["id"] = 1.5; }, true, 0, 1},
      {"an id as text", [record](json& d) { record(d, 2)["id"] = "1"; }, true, 0, 1},
      {"a position as text", [record](json& d) { record(d, 2)["d"] = "200"; }, true, 0, 1},
      {"a position far off", [record](json& d) { record(d, 2)["d"] = 1e200; }, true, 0, 1},
      {"a scale far off", [record](json& d) { record(d, 1)["xs"] = 1e6; }, true, 0, 1},
      {"an unknown act", [record](json& d) { record(d, 2)["act"] = "x"; }, true, 0, 1},
      {"a record that is no object", [record](json& d) { record(d, 2) = 7; }, true, 0, 1},
      {"an event without ts", [event](json& d) { event(d, 2).erase("ts"); }, true, 1, 0},
      {"a ts as text", [event](json& d) { event(d, 2)["ts"] = "3000"; }, true, 1, 0},
      {"a negative ts", [event](json& d) { event(d, 2)["ts"] = -5; }, true, 1, 0},
      {"an event type of two letters", [event](json& d) { event(d, 2)["t"] = "ff"; }, true, 1, 0},
      {"o that is no array", [event](json& d) { event(d, 2)["o"] = json::object(); }, true, 1, 0},
      {"an event that is null", [event](json& d) { event(d, 2) = nullptr; }, true, 1, 0},
      {"no events at all", [](json& d) { d["events"] = json::array(); }, false, 0, 0},
      {"only broken events", [](json& d) { d["events"] = json::array({nullptr, 7}); }, false, 0, 0},
  };
  pellimar::_current_stage = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    json d = smallReplay();
    r.spoil(d);
    std::string why;
    auto read = pellimar::readReplayDocument(d.dump(), why);
    EXPECT_EQ(read.has_value(), r.plays) << why;
    if (read) {
      EXPECT_EQ(read->skippedEvents, r.skippedEvents);
      EXPECT_EQ(read->skippedRecords, r.skippedRecords);
    }
    // And through the fake as a player would meet it: played through at 8x, or back.
    serveReplay(d);
    pellimar::utils::simple_message_delete();
    lu::level_id = "before";
    EXPECT_EQ(watch(), r.plays);
    if (r.plays) {
      tapControl(player()->fast8x);
      runMs(1200);
      EXPECT_EQ(e().scenes().currentName(), "scene_replay");
    } else {
      EXPECT_EQ(lu::level_id, "*");
      EXPECT_TRUE(showsText("Could not fetch replay"));
      runMs(400);
      EXPECT_EQ(e().scenes().currentName(), "stand_in");
    }
  }
  // Text that is no JSON at all, a replay that is no text, and documents nested deeper
  // than any recorder writes (the answer around them is shallow).
  auto nestedDocument = [](std::size_t depth) {
    std::string doc = smallReplay().dump();
    return json{{"status", 0}, {"replay", doc.insert(doc.rfind('}'), ",\"x\":" + pellimar_test::nestedArrays(depth))}}
        .dump();
  };
  for (const std::string& reply : {std::string(R"({"status":0,"replay":"{not json"})"),
                                   std::string(R"({"status":0,"replay":{"sw":320}})"), nestedDocument(5000),
                                   nestedDocument(65000)}) {
    SCOPED_TRACE(reply.substr(0, 60));
    if (auto text = pellimar::readReplayText(json::parse(reply))) {
      std::string why;
      EXPECT_FALSE(pellimar::readReplayDocument(*text, why));
    }
    serveReplay(FakeAnswer::json(reply));
    pellimar::utils::simple_message_delete();
    EXPECT_FALSE(watch());
    EXPECT_TRUE(showsText("Could not fetch replay"));
    runMs(400);
    EXPECT_EQ(e().scenes().currentName(), "stand_in");
  }
}

}  // namespace
