// The replay document of a whole online-challenge play, headless at full speed: its size
// in bytes as uploaded (compact JSON) and its event count under the default event limit,
// for stage 0's own placeholder level and for a busy level of 40 jewels. Then each
// document played back as the replay player plays it: its cost per frame at 8x (the
// playback's step and the drawing on SDL's software renderer) against the 33 ms of a
// frame at 30 fps, and its fidelity: where every object is a hair before the last event
// against the recording's last sample of it. Then the largest documents the recorder can
// finish, at the edges of its limits: their size as the reply carries them and the cost
// of finishing and of reading them. Last, documents and a challenge level made to swell
// the watcher's game (huge objects at the largest scale, each of its own size; sixty of
// the largest platforms; a thousand objects that fill the screen), each played in a
// process of its own beside the normal documents, with that process's peak resident
// memory.
//
//   replay_document                 every table
//   replay_document --play FILE --screen WxH --speed S --label TEXT
//   replay_document --challenge FILE --screen WxH --label TEXT
//                                   one row of the last table (what the bench runs apart)
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/play_state.h"
#include "frame_times.h"
#include "headless_game.h"
#include "levels/stages.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/scenes.h"
#include "platform/software_draws.h"
#include "play/level_play_globals.h"
#include "play/level_scene.h"
#include "play/finished_replay.h"
#include "play/recorder.h"
#include "online/challenge_level_reply.h"
#include "online/challenge_stage.h"
#include "online/replay_document.h"
#include "online/server_replies.h"
#include "online/server_wire.h"
#include "screens/replay_fit.h"
#include "screens/replay_playback.h"
#include "replay_fidelity.h"
#include "row_apart.h"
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

using bench::clk;
using bench::median;
using bench::ms;
using bench::worst;

struct Playback {
  double stepMedian = 0, stepMax = 0, drawMedian = 0, drawMax = 0;
  int frames = 0, objects = 0;
  double worstOff = 0;  // recording units, between a shown object and its last sample
};

// One round of the document at speed, frame by frame on the engine's clock, with the
// picture drawn each frame; then, when asked, its fidelity.
Playback playBack(platform::Engine& e, const std::string& text, double speed, bool fidelity = true) {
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
  if (fidelity) {
    const auto f = pellimar_test::replayFidelity(doc, *fit, playback.replayGroup(), e.frameMs());
    out.objects = f.objects;
    out.worstOff = f.worstOff;
  }
  playback.replayGroup()->removeSelf();
  out.frames = static_cast<int>(steps.size());
  out.stepMedian = median(steps);
  out.drawMedian = median(draws);
  out.stepMax = worst(steps);
  out.drawMax = worst(draws);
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

// A document made to swell the watcher's game: count objects of about side x side (each
// a little smaller than the one before, so that each has its size of its own) at scale,
// centred on a recording screen of sw x sh, turning a little at each of its samples.
std::string swollenDocument(int count, double side, double scale, double sw, double sh) {
  nlohmann::json objects = nlohmann::json::array(), created = nlohmann::json::array();
  for (int i = 0; i < count; ++i) {
    const double w = side - i % 64 * 3 - i / 64, h = side - i % 64 * 2 - i / 64;
    objects.push_back({{"id", i + 1}, {"name", "jewel"}, {"fn", "square_red_256.png"}, {"w", w}, {"h", h}});
    created.push_back({{"id", i + 1}, {"act", "c"}, {"d", sw / 2}, {"h", sh / 2}, {"r", 0}, {"a", 1},
                       {"xs", scale},  {"ys", scale},  {"xr", 0},       {"yr", 0}});
  }
  nlohmann::json events = nlohmann::json::array({{{"t", "k"}, {"ts", 1000}, {"o", created}}});
  for (int k = 1; k <= 6; ++k) {
    nlohmann::json moved = nlohmann::json::array();
    for (int i = 0; i < count; ++i) moved.push_back({{"id", i + 1}, {"r", 3 * k}});
    events.push_back({{"t", "f"}, {"ts", 1000 + 500 * k}, {"o", moved}});
  }
  return nlohmann::json{{"sw", sw},         {"sh", sh},         {"platform", "ios"}, {"model", "Bench"},
                        {"av", 1.4},        {"objects", objects}, {"events", events},
                        {"num_events", events.size()}}
      .dump();
}

// A challenge level of sixty platforms of the largest size, all on screen, turned.
std::string swollenChallenge() {
  nlohmann::json platforms = nlohmann::json::array();
  for (int i = 0; i < 60; ++i)
    platforms.push_back({"square", 800 - i * 3, 800 - i * 2, i * 6, 160, 240, "green"});
  nlohmann::json data = {{"level_static_jewels", platforms},
                         {"level_icons", nlohmann::json::array({nlohmann::json::array({"square", 40, 40, 0, "red"})})}};
  return nlohmann::json{{"Title", "Bench Tower"}, {"LevelData", data.dump()}}.dump();
}

struct RowArgs {
  std::string play, challenge, screen = "1080x1920", label;
  double speed = 1;
};

// One row of the memory table, in this process: frames, drawing per frame, peak memory.
int runRow(const RowArgs& a) {
  std::string dir = (std::filesystem::temp_directory_path() / ("pellimar-bench-replay-" + std::to_string(getpid()))).string();
  auto game = startHeadlessGame(dir, "stand_in", {"screen=" + a.screen});
  if (!game) return 1;
  platform::Engine& e = *game;
  Playback p;
  if (!a.play.empty()) {
    p = playBack(e, platform::readTextFile(a.play).value_or(""), a.speed, false);
  } else {
    std::string why;
    auto level = readChallengeLevel(nlohmann::json::parse(platform::readTextFile(a.challenge).value_or("")), why);
    if (!level) {
      std::fprintf(stderr, "%s: the level is refused: %s\n", a.label.c_str(), why.c_str());
      return 1;
    }
    challenge_stage::receive(*level, "bench");
    _current_stage = 0;
    _current_level = 1;
    e.scenes().gotoScene("game");
    std::vector<double> draws;
    for (int i = 0; i < 20; ++i) {
      e.frame();
      auto t0 = clk::now();
      e.draw();
      SDL_RenderFlush(e.renderer().sdl());
      draws.push_back(ms(t0, clk::now()));
    }
    p.frames = static_cast<int>(draws.size());
    p.drawMedian = median(draws);
    p.drawMax = worst(draws);
  }
  // Run apart, the row goes to the bench through descriptor 3, away from the game's own output.
  FILE* out = fcntl(3, F_GETFD) != -1 ? fdopen(3, "w") : stdout;
  std::fprintf(out, "%-34s %-10s %7d %10.3f %9.3f %8.0f\n", a.label.c_str(), a.screen.c_str(), p.frames, p.drawMedian,
               p.drawMax, bench::peakResidentMB());
  std::fflush(out);
  game.reset();
  std::filesystem::remove_all(dir);
  return 0;
}

// The row in a process of its own (this program again), its line passed on.
void runApart(const char* self, const RowArgs& a) {
  std::vector<std::string> args = {self, "--screen", a.screen, "--label", a.label};
  if (!a.play.empty()) args.insert(args.end(), {"--play", a.play, "--speed", std::to_string(a.speed)});
  if (!a.challenge.empty()) args.insert(args.end(), {"--challenge", a.challenge});
  int row[2];
  if (pipe(row) != 0) return;
  std::fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    int quiet = open("/dev/null", O_WRONLY);
    dup2(row[1], 3);
    dup2(quiet, 1);
    dup2(quiet, 2);
    std::vector<char*> argv;
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    _exit(127);
  }
  close(row[1]);
  if (auto line = bench::rowOfChild(child, row[0]))
    std::printf("%s", line->c_str());
  else
    std::printf("%-34s could not be measured\n", a.label.c_str());
}

void memoryTable(const char* self, const std::string& dir, const Play& busyPlay, const Play& placeholderPlay) {
  std::filesystem::create_directories(dir);
  auto file = [&dir](const std::string& name, const std::string& text) {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  };
  std::printf("\neach in a process of its own: drawing ms per frame (the budget at 30 fps is 33.3 ms) and the\n"
              "process's peak resident memory, from start-up through the playing\n");
  std::printf("%-34s %-10s %7s %10s %9s %8s\n", "document", "screen", "frames", "draw med", "draw max", "peak MB");
  const std::string busy = file("busy.json", busyPlay.document), still = file("placeholder.json", placeholderPlay.document);
  runApart(self, {busy, "", "1080x1920", "busy at 8x", 8});
  runApart(self, {busy, "", "1080x1920", "busy at 1x", 1});
  runApart(self, {still, "", "1080x1920", "placeholder at 1x", 1});
  // As filed: objects of 1024 at scale 4 on a phone's recording screen, now never shown;
  // then on a recording screen large enough that they still are, the largest the reader lets through.
  for (int n : {1, 8, 16}) {
    const std::string count = std::to_string(n) + (n == 1 ? " object" : " objects");
    runApart(self, {file("filed" + std::to_string(n) + ".json", swollenDocument(n, 1024, 4, 320, 480)), "", "1080x1920",
                    count + " 1024 x4, 320x480", 1});
    runApart(self, {file("largest" + std::to_string(n) + ".json", swollenDocument(n, 1024, 4, 2900, 2900)), "",
                    "1080x1920", count + " 1024 x4, 2900x2900", 1});
  }
  runApart(self, {"", file("challenge.json", swollenChallenge()), "1080x1920", "challenge, 60 platforms of 800", 1});
  runApart(self, {file("thousand.json", swollenDocument(1000, 480, 1, 320, 480)), "", "640x960",
                  "1000 screen-filling objects", 8});
  std::printf("\nthe last rows stay far beyond the 33.3 ms of a frame, within the memory: each frame blends every\n"
              "object over nearly the whole screen (sixty, or a thousand, layers of up to 614,400 pixels at 640 x 960\n"
              "or 2 million at 1080 x 1920), and what the %.0f MB of kept copies cannot hold, each of its own\n"
              "size and turned, is worked out anew where it shows every frame\n",
              platform::kKeptCopiesBudget / 1048576.0);
}

}  // namespace

int main(int argc, char** argv) {
  RowArgs row;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i], v = argv[i + 1];
    if (a == "--play") row.play = v;
    else if (a == "--challenge") row.challenge = v;
    else if (a == "--screen") row.screen = v;
    else if (a == "--label") row.label = v;
    else if (a == "--speed") row.speed = std::atof(v.c_str());
  }
  if (!row.play.empty() || !row.challenge.empty()) return runRow(row);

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
  memoryTable(argv[0], dir + "-documents", b, placeholderPlay);
  std::filesystem::remove_all(dir);
  std::filesystem::remove_all(dir + "-documents");
  return 0;
}
