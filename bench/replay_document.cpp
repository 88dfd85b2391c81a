// The replay document of a whole online-challenge play, headless at full speed: its size
// in bytes as uploaded (compact JSON) and its event count under the default event limit,
// for stage 0's own placeholder level and for a busy level of 40 jewels. Then each
// document played back as the replay player plays it: its cost per frame at 8x (the
// playback's step and the drawing on SDL's software renderer) against the 33 ms of a
// frame at 30 fps, and its fidelity: where every object is a hair before the last event
// against the recording's last sample of it. Last, the largest documents the recorder
// can finish, at the edges of its limits: their size as the reply carries them and the
// cost of finishing and of reading them.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/play_state.h"
#include "headless_game.h"
#include "levels/stages.h"
#include "platform/engine.h"
#include "play/level_play_globals.h"
#include "play/level_scene.h"
#include "play/finished_replay.h"
#include "play/recorder.h"
#include "online/replay_document.h"
#include "online/server_replies.h"
#include "online/server_wire.h"
#include "screens/replay_fit.h"
#include "screens/replay_playback.h"
#include "replay_fidelity.h"
#include "worst_case_recording.h"

namespace {

using namespace pellimar;

LevelState& playing(platform::Engine& e) { return *static_cast<GameScene*>(e.scenes().scene("game"))->level(); }

void runFor(platform::Engine& e, double ms) {
  double end = e.now() + ms;
  while (e.now() < end) e.frame();
}

void dropFromShelf(platform::Engine& e, const platform::ObjectPtr& icon, double x, double y) {
  e.input().dispatchTouch(e.stage(), "began", icon->x(), icon->y());
  e.frame();
  e.input().dispatchTouch(e.stage(), "moved", x, y);
  e.frame();
  e.input().dispatchTouch(e.stage(), "ended", x, y);
}

struct Play {
  double seconds = 0;
  int drops = 0;
  bool succeeded = false;
  size_t objects = 0, events = 0, bytes = 0;
  std::string document;
};

// Plays the challenge level from its start to its results with the given event limit.
// dropNext drops the k-th jewel and says how long to wait before the next; it returns a
// negative wait when there is nothing left to drop.
template <class DropNext>
Play play(platform::Engine& e, double limit, DropNext dropNext) {
  _recorder_max_events = limit;
  _current_stage = 0;
  _current_level = 1;
  _repeating_last_level = true;
  e.scenes().gotoScene("game");
  e.frame();  // builds the level
  while (!_level_has_started) e.frame();
  double start = e.now();
  Play p;
  for (int k = 0; k < 200 && !_levelEnded; ++k) {
    double wait = dropNext(k);
    if (wait < 0) break;
    p.drops += 1;
    runFor(e, wait);
  }
  for (int i = 0; i < 30 * 60 && !_levelEnded; ++i) runFor(e, 100);
  p.seconds = (e.now() - start) / 1000;
  p.succeeded = _succeeded;
  const nlohmann::json& doc = recorder::replay;  // the finished document stays with the recorder
  p.objects = doc.value("objects", nlohmann::json::array()).size();
  p.events = doc.value("num_events", 0u);
  p.document = doc.dump();
  p.bytes = p.document.size();
  e.scenes().gotoScene("stand_in");
  runFor(e, 500);
  return p;
}

// The placeholder as stage 0 ships it: a jewel every 1.2 s from the choose-any shelf, let
// go on the drop line beyond either end of the turning bar, so that it slides down a side
// wall into the bowl, until the level ends.
Play placeholder(platform::Engine& e, double limit) {
  return play(e, limit, [&](int k) {
    LevelState& s = playing(e);
    if (!s.iconsGroup || s.iconsGroup->numChildren() == 0) return -1.0;
    double lineY = screenBottom - *s.minDropHeight();
    dropFromShelf(e, s.iconsGroup->child(k % s.iconsGroup->numChildren()), _W2 + (k % 2 ? 1 : -1) * (128 - k % 3 * 2), lineY - 80);
    return 1200.0;
  });
}

// 40 jewels in rows on one wide platform, a drop every 400 ms, then the countdown.
Play busy(platform::Engine& e, double limit) {
  return play(e, limit, [&](int k) {
    LevelState& s = playing(e);
    if (!s.iconsGroup || s.iconsGroup->numChildren() == 0) return -1.0;
    double x = _W2 - 105 + (k % 8) * 30, y = screenBottom - 150 - (k / 8) * 28;  // the jewel hangs 60 below the finger
    dropFromShelf(e, s.iconsGroup->child(0), x, y);
    return 400.0;
  });
}

// Writes the busy level into stage 0 as a downloaded challenge would: the level's
// entries change, the stage's picture hooks stay.
void writeBusyChallenge() {
  stage_definition& s = stages[0];
  for (auto* t : {&s.level_survivor, &s.level_random_icons, &s.level_choose_any_jewel, &s.level_tilt_enabled}) t->erase(1);
  s.level_min_drop_height.erase(1);
  s.level_survivor_thresholds.erase(1);
  s.level_static_jewels.erase(1);
  s.level_icons.erase(1);
  LevelBuilder(s, 1)
      .text({"Forty Jewels"})
      .platform({"square", 310, 30, 0, _W2, screenBottom - 15, "green", {}})
      .icon({"square", 26, 26, 0, "blue"}, 40);
}

using clk = std::chrono::steady_clock;
double ms(clk::time_point a, clk::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

struct Playback {
  double stepMedian = 0, stepMax = 0, drawMedian = 0, drawMax = 0;
  int frames = 0, objects = 0;
  double worstOff = 0;  // recording units, between a shown object and its last sample
};

// One round of the document at speed, frame by frame on the engine's clock, with the
// picture drawn each frame.
Playback playBack(platform::Engine& e, const std::string& text, double speed) {
  Playback out;
  std::string why;
  auto read = readReplayDocument(text, why);
  if (!read) {
    std::printf("the document is refused: %s\n", why.c_str());
    return out;
  }
  auto doc = std::make_shared<const ReplayDocument>(std::move(*read));
  auto fit = fitReplay(doc->sw, doc->sh, screenWidth, screenHeight);
  if (!fit) return out;
  auto group = platform::make<platform::Group>();
  group->setPosition(fit->x, fit->y);
  e.stage().insert(group);
  ReplayPlayback playback(doc, fit->scale, group);
  playback.playbackSpeed = speed;
  std::vector<double> steps, draws;
  for (int i = 0; i < 100000; ++i) {
    e.frame();
    auto t0 = clk::now();
    const bool ended = playback.onReplayFrame(e.now());
    auto t1 = clk::now();
    e.draw();
    SDL_RenderFlush(e.renderer().sdl());
    auto t2 = clk::now();
    steps.push_back(ms(t0, t1));
    draws.push_back(ms(t1, t2));
    if (ended) break;
  }
  // Fidelity: a round again, over the picture of the first.
  const pellimar_test::ReplayFidelity fidelity = pellimar_test::replayFidelity(doc, *fit, playback.replayGroup(), e.frameMs());
  out.objects = fidelity.objects;
  out.worstOff = fidelity.worstOff;
  playback.replayGroup()->removeSelf();
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  };
  out.frames = static_cast<int>(steps.size());
  out.stepMedian = median(steps);
  out.drawMedian = median(draws);
  out.stepMax = steps.empty() ? 0 : *std::max_element(steps.begin(), steps.end());
  out.drawMax = draws.empty() ? 0 : *std::max_element(draws.begin(), draws.end());
  return out;
}

void printPlayback(const char* level, const Playback& p) {
  std::printf("%-22s %7d %10.3f %9.3f %10.3f %9.3f %8d %10.3f\n", level, p.frames, p.stepMedian, p.stepMax,
              p.drawMedian, p.drawMax, p.objects, p.worstOff);
}

void print(const char* level, const Play& p) {
  std::printf("%-22s %6.1f %6d %-9s %8zu %7zu %9zu %9.0f\n", level, p.seconds, p.drops, p.succeeded ? "success" : "failure",
              p.objects, p.events, p.bytes, p.events ? static_cast<double>(p.bytes) / p.events : 0.0);
}

// Recordings at the edges of the limits, finished and read as the player reads them.
void printLimitEdges() {
  struct Row {
    const char* name;
    double limit;
    pellimar_test::RecordingShape shape;
  };
  const size_t most = kMaxReplayObjects;
  const Row rows[] = {
      {"limit 20000, a pile of 200 moving", 20000, {most, 200, 20000, 20, true, 0}},
      {"limit 20000, one record a sample", 20000, {most, most, 40000, 1, false, 0}},
      {"limit 20000, samples as full as the objects", 20000, {most, most, 40, most, true, 0}},
      {"limit 0, wide creations", 0, {most, most, 1000, 3, true, 0}},
  };
  std::printf("\nthe finished document at the limits' edges (%zu objects at most; quoted: as a reply's text at worst,\n"
              "at most %zu; the reply's cap %zu)\n", most, kMaxReplayDocumentBytes, kMaxReplayReplyBytes);
  std::printf("%-45s %7s %8s %9s %9s %9s %9s %8s\n", "recording", "events", "records", "bytes", "quoted", "reply",
              "finish ms", "read ms");
  for (const Row& r : rows) {
    pellimar_test::Recording rec = pellimar_test::worstCaseRecording(r.shape);
    nlohmann::json doc = rec.header;
    auto t0 = clk::now();
    finishReplay(doc, rec.objects, std::move(rec.events), r.limit);
    auto t1 = clk::now();
    pellimar_test::writeLaterFields(doc);
    const std::string body = replayUploadBody(doc);
    const std::string reply = nlohmann::json{{"status", 0}, {"replay", doc.dump()}}.dump();
    std::string why;
    auto t2 = clk::now();
    auto read = readReplayDocument(body, why);
    auto t3 = clk::now();
    size_t records = 0;
    if (read)
      for (const auto& e : read->events) records += e.o.size();
    std::printf("%-45s %7zu %8zu %9zu %9zu %9zu %9.1f %8.1f%s\n", r.name, read ? read->events.size() : 0, records,
                body.size(), quotedLength(body), reply.size(), ms(t0, t1), ms(t2, t3), read ? "" : " refused");
  }
}

}  // namespace

int main() {
  std::string dir = (std::filesystem::temp_directory_path() / "pellimar-bench-replay").string();
  auto game = startHeadlessGame(dir, "stand_in");
  if (!game) return 1;
  platform::Engine& e = *game;

  std::printf("%-22s %6s %6s %-9s %8s %7s %9s %9s\n", "level", "sec", "drops", "outcome", "objects", "events", "bytes",
              "bytes/ev");
  const double limit = _recorder_max_events;
  Play placeholderPlay = placeholder(e, limit);
  print("placeholder (stage 0)", placeholderPlay);
  writeBusyChallenge();
  Play b = busy(e, limit);
  print("busy (40 jewels)", b);
  std::printf("\nevent limit %.0f: a play that reached it at the busy level's bytes per event would upload about %.0f KB\n",
              limit, b.events ? limit * static_cast<double>(b.bytes) / b.events / 1024 : 0.0);

  std::printf("\nplayed back: ms per frame (the frame budget at 30 fps is 33.3 ms); off: recording units between\n"
              "each object a hair before the last event and its last sample (fidelity: within 1 unit)\n");
  std::printf("%-22s %7s %10s %9s %10s %9s %8s %10s\n", "document", "frames", "step med", "step max", "draw med",
              "draw max", "objects", "worst off");
  printPlayback("busy at 8x", playBack(e, b.document, 8));
  printPlayback("busy at 1x", playBack(e, b.document, 1));
  printPlayback("placeholder at 1x", playBack(e, placeholderPlay.document, 1));
  printLimitEdges();
  std::filesystem::remove_all(dir);
  return 0;
}
