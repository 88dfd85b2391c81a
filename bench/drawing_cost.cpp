// What one frame costs to draw on SDL's software renderer (what headless runs use, and
// what a window falls back to without a GPU), measured two ways on the same frames:
// through the display list and our renderer, and as the bare SDL calls recorded from
// that frame (the same textures, places, alphas and turns, nothing of ours around them).
// Scenes: the title screen, the stage map, a busy level mid-play (forty jewels), a full
// leaderboard (its rows, pictures and buttons) and the replay player playing a replay,
// at 640 x 960 and 1080 x 1920. The scenes are reached as a player reaches them: by
// scene name and touches; the online ones against a fake game server on 127.0.0.1.
// Each scene runs in a process of its own, so that its peak resident memory is its own.
//
//   drawing_cost [--screen WxH] [--scene title|map|level|leaderboard|replay] [--frames N] [--ours-only]
//
// measures only that screen or scene, over N frames; --ours-only skips the bare calls
// (for a profiler, e.g. callgrind with --toggle-collect='platform::Engine::draw()').
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/play_state.h"
#include "busy_level.h"
#include "fake_game_server.h"
#include "fake_server.h"
#include "frame_times.h"
#include "headless_game.h"
#include "levels/stages.h"
#include "online/leaderboard_utils.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/scenes.h"
#include "platform/software_draws.h"
#include "row_apart.h"
#include "screens/leaderboard_scene.h"
#include "screens/replay_player_scene.h"
#include "test_certificate.h"

using bench::clk;

namespace {

struct Settings {
  std::string screen, scene;
  int frames = 60;  // frames measured per scene; the median is reported
  bool oursOnly = false;
};
Settings g_settings;

using bench::median;
using bench::ms;
using bench::runFor;

void touch(platform::Engine& e, const char* phase, double x, double y) {
  e.input().dispatchTouch(e.stage(), phase, x, y);
}

// The recorded frame as bare SDL calls.
void replay(SDL_Renderer* r, const std::vector<platform::RecordedDraw>& calls) {
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  for (const auto& c : calls) {
    if (!c.vertices.empty()) {
      SDL_RenderGeometry(r, c.texture, c.vertices.data(), static_cast<int>(c.vertices.size()), c.indices.data(),
                         static_cast<int>(c.indices.size()));
      continue;
    }
    SDL_SetTextureColorMod(c.texture, c.mod.r, c.mod.g, c.mod.b);
    SDL_SetTextureAlphaMod(c.texture, c.mod.a);
    SDL_RenderCopyExF(r, c.texture, &c.src, &c.dst, c.angle, nullptr, c.flip);
  }
  SDL_RenderFlush(r);
}

struct Cost {
  double ours = 0, oursWorst = 0, bare = 0, ratio = 0, peakMB = 0, keptMB = 0;
  size_t draws = 0;
};

// Plays on frame by frame, drawing each frame our way; then as many frames again, each
// drawn both ways. The peak is taken before the bare calls, whose turned and scaled
// copies SDL makes anew each time, at full size.
Cost measure(platform::Engine& e) {
  auto& r = e.renderer();
  auto drawOurs = [&] {
    auto t0 = clk::now();
    e.draw();
    SDL_RenderFlush(r.sdl());
    return ms(t0, clk::now());
  };
  std::vector<double> ours;
  Cost c;
  for (int i = 0; i < g_settings.frames; ++i) {
    e.frame();
    ours.push_back(drawOurs());
    c.keptMB = std::max(c.keptMB, r.keptCopyBytes() / 1048576.0);
  }
  c.ours = median(ours);
  c.oursWorst = bench::worst(ours);
  c.peakMB = bench::peakResidentMB();
  if (g_settings.oursOnly) return c;
  std::vector<double> again, bare;
  for (int i = 0; i < g_settings.frames; ++i) {
    e.frame();
    std::vector<platform::RecordedDraw> calls;
    r.recordInto(&calls);
    again.push_back(drawOurs());
    r.recordInto(nullptr);
    auto t0 = clk::now();
    replay(r.sdl(), calls);
    bare.push_back(ms(t0, clk::now()));
    c.draws = calls.size();
  }
  c.bare = median(bare);
  c.ratio = c.bare > 0 ? median(again) / c.bare : 0;
  return c;
}

int dynamicBodies(platform::Engine& e, const platform::DisplayObject& o) {
  int n = o.body() && e.physics().bodyType(o) == platform::BodyType::Dynamic ? 1 : 0;
  if (o.isGroup())
    for (const auto& c : static_cast<const platform::Group&>(o).children()) n += dynamicBodies(e, *c);
  return n;
}

// The busy level just after its last jewel has been let go, some still settling.
int playBusyLevel(platform::Engine& e) {
  bench::playFortyJewels(e);
  runFor(e, 600);
  return dynamicBodies(e, e.stage());
}

// Frames until done() or wall seconds have passed: answers from the fake come in real time.
template <class Done>
bool framesUntil(platform::Engine& e, Done done, double seconds = 20) {
  const auto end = clk::now() + std::chrono::duration<double>(seconds);
  while (clk::now() < end) {
    e.frame();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// A full board: more rows than the table shows, each with its picture, some with Watch it.
constexpr int kBoardRows = 25;

nlohmann::json fullBoard() {
  nlohmann::json global = nlohmann::json::array();
  for (int i = 0; i < kBoardRows; ++i) {
    nlohmann::json row = {{"UID", std::to_string(2001 + i)}, {"Name", "Player " + std::to_string(i + 1)},
                          {"ScorePoints", 0},                 {"ScoreTime", 3000 + 250 * i},
                          {"HasReplay", i < 3},               {"ScoreId", 501}};
    global.push_back(row);
  }
  return {{"status", 0},          {"level_id", "bench"},   {"timeleft", 43200},       {"challenge_type", 0},
          {"score_units", "sec"}, {"numReplaysGlobal", 3}, {"numReplaysFriends", 1}, {"global", global},
          {"friends", nlohmann::json::array()}};
}

// The fake game server and graph host of the online scenes, with the settings that point
// the game at it; the development simulator opens the boards without a sign-in.
struct FakeBackend {
  pellimar_test::TestCertificate cert;
  pellimar_test::FakeServer server{cert};
  std::string caFile;

  bool start(const std::string& dir) {
    std::filesystem::create_directories(dir);
    caFile = dir + "/fake-ca.pem";
    if (!cert.ok() || !cert.writeAuthorityFile(caFile) || !server.start()) return false;
    const std::string board = fullBoard().dump();
    server.route("POST", "/kd/s/CP", [board](const pellimar_test::RecordedRequest& r) {
      if (r.param("Command") == "Games_GetLeaderboard") return pellimar_test::FakeAnswer::json(board);
      if (auto answer = pellimar_test::gameServerAnswer(r)) return *answer;
      return pellimar_test::FakeAnswer::json(R"({"status":1})");
    });
    for (int i = 0; i < kBoardRows; ++i) {
      pellimar_test::FakeAnswer picture;
      picture.body = pellimar_test::fakeProfileJpeg(50, 50, 0x3a7bd5u + 0x101010u * static_cast<unsigned>(i));
      picture.contentType = "image/jpeg";
      server.route("GET", "/" + std::to_string(2001 + i) + "/picture", picture);
    }
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    setenv("PELLIMAR_GAME_SERVER_HOST", host.c_str(), 1);
    setenv("PELLIMAR_EXTRA_CA_FILE", caFile.c_str(), 1);
    setenv("PELLIMAR_FB_GRAPH_ADDRESS", server.url().c_str(), 1);
    setenv("PELLIMAR_FB_APP_ID", "4242", 1);
    setenv("PELLIMAR_FB_TEST_USER_ID", "777", 1);
    return true;
  }
};

// The leaderboard in from the title's Online Challenge, its rows and pictures all in.
bool openLeaderboard(platform::Engine& e) {
  touch(e, "began", 160, 344);
  touch(e, "ended", 160, 344);
  return framesUntil(e, [&e] {
    auto* scene = dynamic_cast<pellimar::LeaderboardScene*>(e.scenes().scene("leaderboard"));
    auto* board = scene ? scene->board() : nullptr;
    return board && board->title && board->title->text() == "Daily Leaderboard" && board->pendingDownloads == 0 &&
           board->play && board->play->alpha() == 1;
  });
}

// The replay player on a row's Watch it, the replay fetched and playing.
bool openReplay(platform::Engine& e) {
  if (!openLeaderboard(e)) return false;
  pellimar::_current_replay_scoreId = 501;
  e.scenes().gotoScene("scene_replay");
  return framesUntil(e, [&e] {
    auto* scene = dynamic_cast<pellimar::ReplayPlayerScene*>(e.scenes().scene("scene_replay"));
    return scene && scene->player() && scene->player()->replayReady;
  }) && (runFor(e, 1000), true);
}

// One scene on one screen, in this process: its row as printed, without the memory.
std::string measureRow(const std::string& screen, const std::string& scene) {
  std::string dir = (std::filesystem::temp_directory_path() / ("pellimar-drawing-bench-" + std::to_string(getpid()))).string();
  std::string row;
  {
    FakeBackend backend;
    const bool online = scene == "leaderboard" || scene == "replay";
    if (online && !backend.start(dir + "-fake")) return "";
    std::vector<std::string> device = {"screen=" + screen};
    if (online) device.push_back("simulator=true");
    auto game = startHeadlessGame(dir, "title_screen", device);
    if (!game) return "";
    platform::Engine& e = *game;
    runFor(e, scene == "title" ? 3000 : 1600);
    std::string name = "title screen";
    if (scene == "map") {
      touch(e, "began", 160, 290);  // Play
      touch(e, "ended", 160, 290);
      runFor(e, 1500);
      name = "stage map";
    } else if (scene == "level") {
      name = "busy level (" + std::to_string(playBusyLevel(e)) + " jewels)";
    } else if (scene == "leaderboard") {
      if (!openLeaderboard(e)) return "";
      name = "leaderboard (" + std::to_string(kBoardRows) + " rows)";
    } else if (scene == "replay") {
      if (!openReplay(e)) return "";
      name = "replay player";
    }
    Cost c = measure(e);
    char line[160];
    std::snprintf(line, sizeof line, "%-24s %-10s %9.2f %9.2f %8.0f %8.0f %12.2f %10.2f %7zu", name.c_str(),
                  screen.c_str(), c.ours, c.oursWorst, c.peakMB, c.keptMB, c.bare, c.ratio, c.draws);
    row = line;
    e.scenes().exitCurrent();
  }
  std::filesystem::remove_all(dir);
  std::filesystem::remove_all(dir + "-fake");
  return row;
}

// The row measured in a process of its own.
std::string measureApart(const std::string& screen, const std::string& scene) {
  int out[2];
  if (pipe(out) != 0) return "";
  std::fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    std::string row = measureRow(screen, scene);
    ssize_t written = write(out[1], row.data(), row.size());
    _exit(written == static_cast<ssize_t>(row.size()) && !row.empty() ? 0 : 1);
  }
  close(out[1]);
  return bench::rowOfChild(child, out[0]).value_or(scene + " at " + screen + ": could not be measured");
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--screen" && hasValue) g_settings.screen = argv[++i];
    else if (a == "--scene" && hasValue) g_settings.scene = argv[++i];
    else if (a == "--frames" && hasValue) g_settings.frames = std::max(1, std::atoi(argv[++i]));
    else if (a == "--ours-only") g_settings.oursOnly = true;
    else {
      std::fprintf(stderr,
                   "usage: %s [--screen WxH] [--scene title|map|level|leaderboard|replay] [--frames N] [--ours-only]\n",
                   argv[0]);
      return 2;
    }
  }
  std::vector<std::string> rows;
  for (const char* screen : {"640x960", "1080x1920"}) {
    if (!g_settings.screen.empty() && g_settings.screen != screen) continue;
    for (const char* scene : {"title", "map", "level", "leaderboard", "replay"})
      if (g_settings.scene.empty() || g_settings.scene == scene) rows.push_back(measureApart(screen, scene));
  }
  std::printf("one frame on SDL's software renderer, median and worst of %d frames of play; peak: the resident\n"
              "memory of the scene's own process at its highest, from start-up through our frames; kept: the most\n"
              "the renderer's kept copies took (their budget is %.0f MB); bare SDL: the median of as many frames\n"
              "again, each drawn both ways (ours/bare on those frames)\n\n",
              g_settings.frames, platform::kKeptCopiesBudget / 1048576.0);
  std::printf("%-24s %-10s %9s %9s %8s %8s %12s %10s %7s\n", "scene", "screen", "ours ms", "worst ms", "peak MB",
              "kept MB", "bare SDL ms", "ours/bare", "draws");
  for (const auto& r : rows) std::printf("%s\n", r.c_str());
  return 0;
}
