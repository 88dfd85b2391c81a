// The replay recorder on the test clock: a scripted online-challenge play and the
// document it leaves, a refused release, pruning, what the recorder keeps once a level
// has ended, a long survival play uploaded and watched back, and the recording at the
// most objects.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "app/device_profile.h"
#include "app/layout.h"
#include "app/play_state.h"
#include "fake_game_server.h"
#include "fake_server.h"
#include "level_fixture.h"
#include "online/leaderboard_utils.h"
#include "online/server_replies.h"
#include "online/server_wire.h"
#include "platform/display.h"
#include "platform/scenes.h"
#include "play/finished_replay.h"
#include "play/jewel.h"
#include "play/level_play_globals.h"
#include "play/recorder.h"
#include "play/replay_events.h"
#include "replay_fidelity.h"
#include "screens/replay_player_scene.h"
#include "test_certificate.h"

namespace pellimar {
namespace {

using nlohmann::json;
using pellimar_test::iconEntry;
using pellimar_test::platformEntry;
using pellimar_test::slidingPlatform;

// The script's level sits where the online challenge's level sits, under stage 0's own
// background and shelf pictures.
class RecorderPlay : public pellimar_test::GameTest {
 protected:
  // The simulator's test player reports every success, to a fake game server that stores
  // it under an id: the report's pending replay then goes up, and the test reads it there.
  std::vector<std::string> deviceOverrides() const override { return {"simulator=true"}; }
  void SetUp() override {
    ASSERT_TRUE(cert_.ok());
    const std::string caFile = caDir_.file("fake-ca.pem");
    ASSERT_TRUE(cert_.writeAuthorityFile(caFile));
    server_.route("POST", "/kd/s/CP", pellimar_test::FakeAnswer::json(R"({"status":0,"ScoreId":4711})"));
    server_.route("POST", "/kd/s/Ctrl", pellimar_test::FakeAnswer::json(R"({"status":0})"));
    ASSERT_TRUE(server_.start());
    env_.set("PELLIMAR_GAME_SERVER_HOST", ("127.0.0.1:" + std::to_string(server_.port())).c_str());
    env_.set("PELLIMAR_EXTRA_CA_FILE", caFile.c_str());
    env_.set("PELLIMAR_FB_TEST_USER_ID", "777");
    GameTest::SetUp();
    savedLimit_ = _recorder_max_events;
    leaderboard_utils::replay.reset();
  }
  size_t uploads() const {
    size_t n = 0;
    for (auto& r : server_.requests()) n += r.path == "/kd/s/Ctrl";
    return n;
  }
  // The replay the last play's score report took up, once it has arrived.
  json uploadedReplay(size_t before) {
    for (int i = 0; i < 10 && uploads() == before; ++i) e().frame();
    if (uploads() == before) return json();
    return json::parse(server_.requests().back().body, nullptr, false);
  }
  void TearDown() override {
    _recorder_max_events = savedLimit_;
    leaderboard_utils::replay.reset();
    GameTest::TearDown();
  }

  // Clears the challenge level, keeping stage 0's picture hooks, and opens it for building.
  LevelBuilder challengeLevel() {
    stage_definition& s = stages[0];
    stage_definition fresh;
    fresh.title = s.title;
    fresh.level_bg_draw_function = s.level_bg_draw_function;
    fresh.level_bg_shelf_draw_function = s.level_bg_shelf_draw_function;
    fresh.level_bg_shelf_hide_function = s.level_bg_shelf_hide_function;
    fresh.level_bg_stop_function = s.level_bg_stop_function;
    fresh.level_bg_dispose_function = s.level_bg_dispose_function;
    s = fresh;
    LevelBuilder b(s, 1);
    b.text({"Script Challenge"});
    return b;
  }

  // A time level: a wide floor platform, a small tilted platform whose position needs
  // rounding, an obstacle that slides to and fro, and three jewels behind a drop line.
  void buildScriptLevel() {
    static_jewel_entry probe = platformEntry(10.5, 200.49, 20, 10);
    probe.rotation = -12.5;
    challengeLevel()
        .platform(platformEntry(160, screenBottom - 10, 300, 20))
        .platform(probe)
        .platform(slidingPlatform(40, 300, 40, 10, 100, 2000))
        .icon(iconEntry("square", 20, 20), 3)
        .dropLine(300);
  }

  // Plays the challenge: enters it (or retries it in place), drops the three jewels onto
  // the floor platform one after the other and waits for the results; returns the
  // pending replay the success leaves.
  json playScript(bool retry = false) {
    const size_t before = uploads();
    if (retry)
      game().retryLevel();
    else
      enterLevel(1, 0, true);
    EXPECT_TRUE(recorder::isRecording());
    EXPECT_TRUE(runToGo());
    runMs(500);  // a sample sees the shelf light up
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(drop(130 + 60 * k, 150)) << "drop " << k;
      runMs(2000);
    }
    EXPECT_TRUE(waitForResults());
    EXPECT_TRUE(_succeeded);
    EXPECT_FALSE(recorder::isRecording()) << "the results stop the recording";
    EXPECT_FALSE(leaderboard_utils::replay) << "the score report takes the pending replay";
    return uploadedReplay(before);
  }

  double savedLimit_ = 5000;
  pellimar_test::TempDir caDir_;
  pellimar_test::TestCertificate cert_;
  pellimar_test::FakeServer server_{cert_};
  pellimar_test::ScopedEnvironment env_;
};

// The objects' records, event by event, by object id.
std::map<int, std::vector<json>> recordsById(const json& doc) {
  std::map<int, std::vector<json>> out;
  for (const json& ev : doc["events"])
    for (const json& rec : ev.value("o", json::array())) out[rec["id"].get<int>()].push_back(rec);
  return out;
}

int objectId(const json& doc, const std::string& name, int nth = 1) {
  for (const json& o : doc["objects"])
    if (o["name"] == name && --nth == 0) return o["id"].get<int>();
  return 0;
}

const std::vector<std::string> kAllProps = {"d", "h", "r", "a", "xs", "ys", "xr", "yr"};

TEST_F(RecorderPlay, AChallengePlayWritesTheDocument) {
  buildScriptLevel();
  json doc = playScript();
  ASSERT_TRUE(doc.is_object());

  // Header and the fields of a finished play.
  EXPECT_EQ(doc["sw"], 320);
  EXPECT_EQ(doc["sh"], 480);
  EXPECT_EQ(doc["platform"], platform_.name);
  EXPECT_TRUE(doc["av"].is_number_integer()) << doc["av"];
  EXPECT_EQ(doc["av"], 135);
  EXPECT_EQ(doc["ScoreId"], 4711) << "the server's id, in place of the recorder's -98";
  EXPECT_TRUE(doc["minimum_drop_height"].is_number_integer());
  EXPECT_EQ(doc["minimum_drop_height"], 300);
  EXPECT_EQ(doc["num_events"], doc["events"].size());
  EXPECT_FALSE(doc.contains("scorePoints")) << "a time level";
  ASSERT_TRUE(doc.contains("scoreTime"));
  EXPECT_GT(doc["scoreTime"].get<double>(), 0);

  // Objects in the order of registration: the background, the platforms, the shelf
  // picture, the shelf's icons, then each jewel as its drag starts.
  std::vector<std::string> names;
  for (const json& o : doc["objects"]) names.push_back(o["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"bg", "jewel", "jewel", "jewel", "shelf", "icon", "icon", "icon", "jewel",
                                             "jewel", "jewel"}));
  for (size_t i = 0; i < doc["objects"].size(); ++i) EXPECT_EQ(doc["objects"][i]["id"], i + 1);
  EXPECT_EQ(doc["objects"][0]["fn"], "backgrounds/circus_white_320x480.jpg");
  EXPECT_EQ(doc["objects"][0]["w"], _W);
  EXPECT_EQ(doc["objects"][0]["h"], _H);
  EXPECT_EQ(doc["objects"][4]["fn"], "backgrounds/rock_shelf_320x70.png");
  EXPECT_EQ(doc["objects"][4]["h"], 70);
  EXPECT_EQ(doc["objects"][1]["fn"], jewelImageName("square", defaultJewelColor("square", 300, 20)));
  EXPECT_EQ(doc["objects"][1]["w"], 300);
  EXPECT_EQ(doc["objects"][5]["w"], 26) << "icons are drawn at the icon size";
  EXPECT_EQ(doc["objects"][8]["w"], 20) << "a jewel at its own size";

  auto records = recordsById(doc);
  ASSERT_EQ(records.size(), doc["objects"].size());
  for (const auto& [id, recs] : records) {
    SCOPED_TRACE("object " + std::to_string(id));
    const std::string name = doc["objects"][id - 1]["name"];
    // One complete creation record first; the icons' without reference offsets.
    ASSERT_FALSE(recs.empty());
    EXPECT_EQ(recs[0].value("act", ""), "c");
    for (const std::string& p : kAllProps) EXPECT_EQ(recs[0].contains(p), name != "icon" || (p != "xr" && p != "yr")) << p;
    for (size_t i = 1; i < recs.size(); ++i) {
      const json& r = recs[i];
      EXPECT_NE(r.value("act", ""), "c") << "created once";
      EXPECT_EQ(r.contains("d"), r.contains("h")) << r;
      EXPECT_FALSE(name == "icon" && (r.contains("xr") || r.contains("yr"))) << r;
      if (r.value("act", "") == "e") {
        EXPECT_EQ(r.size(), 2u) << "an erasure carries no property: " << r;
      } else {
        EXPECT_GT(r.size(), 1u) << "an update carries something: " << r;
      }
    }
    // Whole numbers are written as integers, the rest with at most two decimals.
    for (const json& r : recs) {
      for (const char* p : {"d", "h", "r", "xr", "yr"}) {
        if (r.contains(p)) {
          EXPECT_TRUE(r[p].is_number_integer()) << p << " in " << r;
        }
      }
      for (const char* p : {"a", "xs", "ys"}) {
        if (!r.contains(p)) continue;
        double v = r[p].get<double>() * 100;
        EXPECT_NEAR(v, std::round(v), 1e-9) << p << " in " << r;
      }
    }
  }

  // The floor platform never moves: its creation and nothing more. The slider moves
  // along x alone: its updates carry d and h and nothing else.
  EXPECT_EQ(records[2].size(), 1u);
  ASSERT_GT(records[4].size(), 3u);
  for (size_t i = 1; i < records[4].size(); ++i) {
    std::set<std::string> keys;
    for (auto& [k, v] : records[4][i].items()) keys.insert(k);
    EXPECT_EQ(keys, (std::set<std::string>{"id", "d", "h"})) << records[4][i];
  }
  // Half up: 10.5 -> 11, 200.49 -> 200, -12.5 -> -12.
  EXPECT_EQ(records[3][0]["d"], 11);
  EXPECT_EQ(records[3][0]["h"], 200);
  EXPECT_EQ(records[3][0]["r"], -12);
  // The shelf picture's creation sits 7 units above its centre (screenTop + 35).
  EXPECT_EQ(records[5][0]["h"], static_cast<int>(std::floor(screenTop + 35 - 7 + 0.5)));
  // The first icon starts inactive at 0.2 and lights up at go: an update of its alpha alone.
  int icon = objectId(doc, "icon", 1);
  EXPECT_EQ(records[icon][0]["a"], 0.2);
  ASSERT_GT(records[icon].size(), 1u);
  EXPECT_EQ(records[icon][1], (json{{"id", icon}, {"a", 1}}));
  // Each icon is erased once, right after its jewel is let go.
  for (int nth = 1; nth <= 3; ++nth) {
    int id = objectId(doc, "icon", nth);
    EXPECT_EQ(records[id].back(), (json{{"id", id}, {"act", "e"}}));
  }
  // A jewel is created half transparent under the finger and sampled from then on.
  int jewel = objectId(doc, "jewel", 4);
  EXPECT_EQ(records[jewel][0]["a"], 0.5);
  EXPECT_GT(records[jewel].size(), 2u);

  // Events: times in ms from the start, in order; samples never empty, key events of one
  // record each.
  long long lastTs = -1;
  int keyEvents = 0;
  for (const json& ev : doc["events"]) {
    ASSERT_TRUE(ev["ts"].is_number_integer());
    EXPECT_GE(ev["ts"].get<long long>(), lastTs);
    lastTs = ev["ts"];
    if (ev["t"] == "k") {
      ++keyEvents;
      EXPECT_EQ(ev["o"].size(), 1u) << ev;
    } else {
      EXPECT_EQ(ev["t"], "f");
      EXPECT_FALSE(ev["o"].empty());
    }
  }
  EXPECT_EQ(keyEvents, 11 + 3) << "eleven creations and three erasures";
}

std::vector<json> eventsOfType(const json& doc, const std::string& type) {
  std::vector<json> out;
  for (const json& ev : doc["events"])
    if (ev["t"] == type) out.push_back(ev);
  return out;
}

// The document read as the replay player reads it, fitted to this screen and played back
// to its end against its last samples.
pellimar_test::ReplayFidelity playedBack(const json& doc, double frameMs) {
  std::string why;
  auto read = readReplayDocument(doc.dump(), why);
  EXPECT_TRUE(read) << why;
  if (!read) return {};
  auto document = std::make_shared<const ReplayDocument>(std::move(*read));
  auto fit = fitReplay(document->sw, document->sh, screenWidth, screenHeight);
  EXPECT_TRUE(fit);
  if (!fit) return {};
  return pellimar_test::replayFidelity(document, *fit, platform::make<platform::Group>(), frameMs);
}

// Played back as the replay player plays it, the document leaves every object that is
// still there within a unit of its last sample: the sliding platform, the jewels that
// fell, the pictures that never moved.
TEST_F(RecorderPlay, ItsDocumentPlaysBackToTheLastSamples) {
  buildScriptLevel();
  json doc = playScript();
  auto fidelity = playedBack(doc, e().frameMs());
  EXPECT_EQ(fidelity.objects, 8) << "background, three platforms, shelf and three jewels; the icons are gone";
  EXPECT_LE(fidelity.worstOff, 1);
}

// On a level that allows no warping, a release inside a platform is refused and the
// half-transparent jewel under the finger goes away: the replay erases it there, so
// watching it back shows no ghost of a refused drag, however often the player tries.
TEST_F(RecorderPlay, ARefusedReleaseLeavesNoGhostInTheReplay) {
  challengeLevel()
      .disallowWarping()
      .platform(platformEntry(160, screenBottom - 10, 300, 20))
      .platform(platformEntry(160, 250, 100, 20))
      .icon(iconEntry("square", 20, 20), 2);
  const size_t before = uploads();
  enterLevel(1, 0, true);
  ASSERT_TRUE(runToGo());
  std::vector<int> refused;
  for (int k = 0; k < 2; ++k) {
    JewelPtr held = drop(150 + 10 * k, 250);  // the centre inside the upper platform
    ASSERT_TRUE(held);
    ASSERT_TRUE(held->isRemoved()) << "refused " << k;
    refused.push_back(held->recorder_object_id);
    runMs(500);  // samples after the refusal
  }
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(drop(130 + 60 * k, 150)) << "drop " << k;
    runMs(2000);
  }
  ASSERT_TRUE(waitForResults());
  ASSERT_TRUE(_succeeded);
  json doc = uploadedReplay(before);
  ASSERT_TRUE(doc.is_object());

  auto records = recordsById(doc);
  for (int id : refused) {
    SCOPED_TRACE("refused jewel " + std::to_string(id));
    ASSERT_GT(id, 0);
    ASSERT_EQ(doc["objects"][id - 1]["name"], "jewel");
    EXPECT_EQ(records[id].back(), (json{{"id", id}, {"act", "e"}}));
    EXPECT_EQ(records[id].front()["a"], 0.5);
  }
  auto fidelity = playedBack(doc, e().frameMs());
  EXPECT_EQ(fidelity.objects, 6) << "background, two platforms, shelf and the two jewels let go";
}

// The same play under three limits: the default keeps everything, 3 keeps every
// (floor(n / 3) + 1)-th frame sample, 0 keeps no sample; key events all stay. A kept
// sample carries what the dropped ones before it changed, and one more sample at the end
// what changed after the last kept one, so the thinned replay ends where the play did.
TEST_F(RecorderPlay, PruningThinsFrameSamplesAndKeepsKeyEvents) {
  buildScriptLevel();
  ASSERT_EQ(_recorder_max_events, 5000);
  json full = playScript();
  const size_t n = full["events"].size();
  ASSERT_LT(n, 5000u);
  EXPECT_EQ(full["num_events"], n);
  const std::vector<json> frames = eventsOfType(full, "f"), keys = eventsOfType(full, "k");
  ASSERT_GT(frames.size(), 20u);
  auto lastPlaces = [](const json& doc) {
    std::string why;
    auto read = readReplayDocument(doc.dump(), why);
    return read ? pellimar_test::lastSamples(*read) : std::map<int, std::pair<double, double>>{};
  };
  const auto fullEnd = lastPlaces(full);
  ASSERT_FALSE(fullEnd.empty());

  for (double limit : {3.0, 0.0}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    _recorder_max_events = limit;
    json doc = playScript(true);
    EXPECT_EQ(eventsOfType(doc, "k"), keys);
    std::vector<json> kept, expected;
    for (const json& f : eventsOfType(doc, "f")) kept.push_back(f["ts"]);
    if (limit > 0) {
      size_t step = static_cast<size_t>(static_cast<double>(n) / limit);
      for (size_t i = step; i < frames.size(); i += step + 1) expected.push_back(frames[i]["ts"]);
      ASSERT_NE(frames.size() % (step + 1), 0u) << "samples dropped after the last kept one";
      expected.push_back(full["events"].back()["ts"]);
      EXPECT_EQ(lastPlaces(doc), fullEnd);
    }
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(doc["num_events"], doc["events"].size());
  }
}

// How a challenge play ends decides the pending replay: a success hands the document,
// its score written in, to the score report (which takes it up), a failure leaves none
// (not even an older one).
TEST_F(RecorderPlay, TheEndOfAPlaySetsOrClearsThePendingReplay) {
  struct Row {
    const char* name;
    bool survivor;
    bool succeeds;
  };
  const Row rows[] = {
      {"survivor success", true, true},
      {"time-level failure", false, false},
  };
  bool first = true;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LevelBuilder b = challengeLevel();
    b.platform(platformEntry(160, screenBottom - 10, 100, 20)).icon(iconEntry("circle", 20, 20), 3);
    if (row.survivor) b.survivor(1, 2, 3);
    leaderboard_utils::replay = json{{"left over", true}};
    const size_t before = uploads();
    if (first)
      enterLevel(1, 0, true);
    else
      game().retryLevel();
    first = false;
    ASSERT_TRUE(runToGo());
    drop(20, 150);  // beside the platform: it reaches the floor
    ASSERT_TRUE(waitForResults());
    ASSERT_EQ(_succeeded, row.succeeds);
    if (!row.succeeds) {
      EXPECT_FALSE(leaderboard_utils::replay);
      e().frame();
      EXPECT_EQ(uploads(), before);
      continue;
    }
    const json doc = uploadedReplay(before);
    ASSERT_TRUE(doc.is_object());
    EXPECT_FALSE(doc.contains("left over"));
    EXPECT_TRUE(doc["scorePoints"].is_number_integer()) << doc["scorePoints"];
    EXPECT_EQ(doc["scorePoints"], 1);
    EXPECT_FALSE(doc.contains("scoreTime"));
    EXPECT_FALSE(doc.contains("minimum_drop_height")) << "the level has no drop line";
    EXPECT_EQ(doc["objects"].size(), 1u + 1 + 1 + 3 + 1) << "bg, platform, shelf, icons, the jewel";
  }
}

// The document handed out is the caller's own: changing it changes nothing in the
// recorder, and a second stop hands out nothing.
TEST_F(RecorderPlay, StopHandsOutAnIndependentCopyOnce) {
  buildScriptLevel();
  enterLevel(1, 0, true);
  ASSERT_TRUE(runToGo());
  drop(130, 150);
  runMs(1000);
  std::optional<json> copy = recorder::stopRecording();
  ASSERT_TRUE(copy);
  const json kept = *copy;
  EXPECT_EQ(recorder::replay, kept);
  (*copy)["events"].clear();
  (*copy)["objects"][0]["fn"] = "changed.png";
  EXPECT_EQ(recorder::replay, kept) << "the recorder keeps its own document";
  EXPECT_FALSE(recorder::stopRecording());
  EXPECT_EQ(recorder::replay, kept);
  // Nothing is written any more while the level goes on.
  drop(190, 150);
  runMs(1000);
  EXPECT_EQ(recorder::replay, kept);
}

// A retry and a level exit end the recording of the old level; nothing of it stays
// reachable through the recorder, and its objects are freed while time goes on.
TEST_F(RecorderPlay, NothingOfAnEndedLevelStaysInTheRecorder) {
  buildScriptLevel();
  enterLevel(1, 0, true);
  ASSERT_TRUE(runToGo());
  std::weak_ptr<Jewel> firstJewel = drop(130, 150);
  std::weak_ptr<LevelState> firstLevel = levelState().shared_from_this();
  std::weak_ptr<platform::Group> firstDropped = levelState().droppedGroup;
  runMs(1000);
  ASSERT_FALSE(firstJewel.expired());

  game().retryLevel();
  EXPECT_TRUE(firstLevel.expired());
  EXPECT_TRUE(firstJewel.expired());
  EXPECT_TRUE(firstDropped.expired());
  EXPECT_TRUE(recorder::isRecording()) << "the retry records afresh";
  EXPECT_EQ(recorder::all_dynamic_jewels.lock(), levelState().droppedGroup);
  ASSERT_TRUE(runToGo());
  std::weak_ptr<Jewel> secondJewel = drop(190, 150);
  runMs(1000);

  e().scenes().gotoScene("level_select");
  runMs(2000);
  EXPECT_FALSE(recorder::isRecording());
  EXPECT_TRUE(secondJewel.expired());
  EXPECT_TRUE(recorder::all_static_jewels.expired());
  EXPECT_TRUE(recorder::all_icons.expired());
  EXPECT_TRUE(recorder::all_dynamic_jewels.expired());
  // What the recorder kept is the interrupted second play alone.
  const json& doc = recorder::replay;
  EXPECT_EQ(doc["objects"].size(), 9u) << "bg, three platforms, shelf, three icons, one jewel";
  EXPECT_EQ(doc["num_events"], doc["events"].size());
  long long lastTs = doc["events"].back()["ts"];
  runMs(1000);
  EXPECT_EQ(recorder::replay["events"].back()["ts"], lastTs) << "no sample after the exit";
}

// A long survival play, as a player who keeps going leaves it: hundreds of small jewels
// let go into a box one after the other, the shelf refilling each time, until one is let
// go beside the box. Its replay, more than a thousand objects, goes up to the fake game
// server, which serves it back to Watch it, and the replay player plays all of it: every
// object the play left is there, where the play left it, and every jewel is opaque.
TEST_F(RecorderPlay, ALongSurvivalPlayIsUploadedAndWatchedBack) {
  using pellimar_test::FakeAnswer;
  pellimar_test::resetFakeGameServer();
  server_.route("POST", "/kd/s/CP", [](const pellimar_test::RecordedRequest& r) {
    auto a = pellimar_test::gameServerAnswer(r);
    return a ? *a : FakeAnswer::json(R"({"status":1})");
  });
  server_.route("POST", "/kd/s/Ctrl", pellimar_test::replayUploadAnswer);
  challengeLevel()
      .platform(platformEntry(160, screenBottom - 10, 270, 20))
      .platform(platformEntry(20, screenBottom - 190, 10, 380))
      .platform(platformEntry(300, screenBottom - 190, 10, 380))
      .icon(iconEntry("circle", 10, 10), 1)
      .randomIcons()
      .survivor(1, 2, 3);
  enterLevel(1, 0, true);
  ASSERT_TRUE(runToGo());
  constexpr int kDrops = 520;
  for (int k = 0; k < kDrops; ++k) {
    ASSERT_TRUE(drop(35 + (k * 37) % 250, 120)) << "drop " << k;
    runMs(150);
    ASSERT_FALSE(_levelEnded) << "a jewel left the box after drop " << k;
  }
  ASSERT_TRUE(drop(8, 120));  // beside the box, to the floor
  ASSERT_TRUE(waitForResults());
  ASSERT_TRUE(_succeeded);

  const std::int64_t scoreId = 1001;  // the fake's first report
  std::optional<json> uploaded;
  framesUntil([&] { return bool(uploaded = pellimar_test::fakeReplayFor(scoreId)); }, 3000);
  ASSERT_TRUE(uploaded) << "the fake took the upload in";
  EXPECT_EQ((*uploaded)["scorePoints"], kDrops + 1);
  EXPECT_EQ((*uploaded)["objects"].size(), 1 + 3 + 1 + 10 + 2 * (kDrops + 1))
      << "background, platforms, shelf, the first icons, and an icon and a jewel for every drop";
  const std::string reply = pellimar_test::fakeReplayReplyJson(*uploaded);
  EXPECT_LE(reply.size(), kMaxReplayReplyBytes);
  std::string why;
  auto read = readReplayDocument(*readReplayText(json::parse(reply)), why);
  ASSERT_TRUE(read) << why;
  EXPECT_EQ(read->skippedEvents, 0u);
  EXPECT_EQ(read->skippedRecords, 0u);
  const auto document = std::make_shared<const ReplayDocument>(std::move(*read));

  // The player: Watch it of the score, at 8x, to a second before the end.
  _current_replay_scoreId = scoreId;
  e().scenes().gotoScene("scene_replay");
  ReplayPlayerState* player = nullptr;
  ASSERT_TRUE(framesUntil([&] {
    auto* scene = dynamic_cast<ReplayPlayerScene*>(e().scenes().scene("scene_replay"));
    player = scene ? scene->player() : nullptr;
    return player && player->replayReady;
  }));
  player->setSpeed(8);
  const double lastTs = document->events.back().ts;
  ASSERT_TRUE(runUntil([&] { return player->playback->movieTime() > lastTs - 1000; }, 30000));
  const double at = player->playback->movieTime();
  std::set<int> there, shown;
  for (const auto& ev : document->events) {
    if (ev.ts > at) break;
    for (const auto& r : ev.o) {
      if (r.act == 'c') there.insert(r.id);
      if (r.act == 'e') there.erase(r.id);
    }
  }
  for (size_t id = 1; id <= document->objects.size(); ++id) {
    if (const ShownReplayObject* o = player->playback->shown(static_cast<int>(id))) {
      shown.insert(static_cast<int>(id));
      if ((*uploaded)["objects"][id - 1]["name"] == "jewel") {
        EXPECT_EQ(o->image->alpha(), 1) << "jewel " << id;
      }
    }
  }
  EXPECT_EQ(shown, there);
  EXPECT_GT(shown.size(), static_cast<size_t>(kDrops));

  auto fit = fitReplay(document->sw, document->sh, screenWidth, screenHeight);
  ASSERT_TRUE(fit);
  auto fidelity = pellimar_test::replayFidelity(document, *fit, platform::make<platform::Group>(), e().frameMs());
  EXPECT_EQ(fidelity.objects, 1 + 3 + 1 + 10 + kDrops + 1) << "every jewel, and the icons left on the shelf";
  EXPECT_LE(fidelity.worstOff, 1);
}

// At the most objects a replay may hold the recording writes nothing more: the object
// past it is not registered, and neither the samples nor the erasure after it are
// written. What was written stays whole, and the player takes it.
TEST_F(RecorderPlay, AtTheMostObjectsTheRecordingWritesNoMore) {
  buildScriptLevel();
  _current_stage = 0;
  _current_level = 1;
  recorder::startRecording(100);
  auto group = platform::make<platform::Group>();
  recorder::all_dynamic_jewels = group;
  std::vector<JewelPtr> jewels;
  for (size_t i = 0; i < kMaxReplayObjects; ++i) {
    JewelPtr j = newJewelPicture("circle", "red", 10, 10);
    j->name = "jewel";
    j->setPosition(static_cast<double>(i % 300), static_cast<double>(i / 300));
    group->insert(j);
    recorder::createNewObject(*j, 10, 10, j->fileName());
    jewels.push_back(j);
  }
  runMs(150);
  for (auto& j : jewels) j->translate(1, 0);
  runMs(150);  // a sample with every jewel moved
  JewelPtr extra = newJewelPicture("circle", "blue", 10, 10);
  extra->name = "jewel";
  group->insert(extra);
  recorder::createNewObject(*extra, 10, 10, extra->fileName());
  EXPECT_EQ(extra->recorder_object_id, 0) << "not registered";
  for (auto& j : jewels) j->translate(1, 0);
  recorder::eraseObject(*jewels[0]);
  runMs(300);
  std::optional<json> doc = recorder::stopRecording();
  ASSERT_TRUE(doc);
  ASSERT_EQ((*doc)["objects"].size(), kMaxReplayObjects);
  auto records = recordsById(*doc);
  ASSERT_EQ(records.size(), kMaxReplayObjects);
  for (size_t i = 0; i < kMaxReplayObjects; ++i) {
    const auto& recs = records[static_cast<int>(i + 1)];
    ASSERT_EQ(recs.size(), 2u) << "a creation and the one move before the cap";
    EXPECT_EQ(recs[1]["d"], static_cast<double>(i % 300) + 1);
  }
  EXPECT_LE(quotedLength(replayUploadBody(*doc)) + kLaterFieldsBytes, kMaxReplayDocumentBytes);
  std::string why;
  auto read = readReplayDocument(doc->dump(), why);
  ASSERT_TRUE(read) << why;
  EXPECT_EQ(read->objects.size(), kMaxReplayObjects);
  EXPECT_EQ(read->skippedEvents + read->skippedRecords, 0u);
}

}  // namespace
}  // namespace pellimar
