// What one frame costs to draw on SDL's software renderer (what headless runs use, and
// what a window falls back to without a GPU), measured two ways on the same frames:
// through the display list and our renderer, and as the bare SDL calls recorded from
// that frame (the same textures, places, alphas and turns, nothing of ours around them).
// Scenes: a busy level mid-play (forty jewels), the title screen and the stage map, at
// 640 x 960 and 1080 x 1920. The scenes are reached as a player reaches them: by scene
// name and touches.
//
//   drawing_cost [--screen WxH] [--scene title|map|level] [--frames N] [--ours-only]
//
// measures only that screen or scene, over N frames; --ours-only skips the bare calls
// (for a profiler, e.g. callgrind with --toggle-collect='platform::Engine::draw()').
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "busy_level.h"
#include "headless_game.h"
#include "levels/stages.h"
#include "platform/engine.h"

using clk = std::chrono::steady_clock;

namespace {

struct Settings {
  std::string screen, scene;
  int frames = 60;  // frames measured per scene; the median is reported
  bool oursOnly = false;
};
Settings g_settings;

double ms(clk::time_point a, clk::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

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
  double ours = 0, bare = 0;
  size_t draws = 0;
};

// Plays on frame by frame; each frame is drawn both ways.
Cost measure(platform::Engine& e) {
  auto& r = e.renderer();
  std::vector<double> ours, bare;
  size_t draws = 0;
  for (int i = 0; i < g_settings.frames; ++i) {
    e.frame();
    std::vector<platform::RecordedDraw> calls;
    r.recordInto(&calls);
    auto t0 = clk::now();
    e.draw();
    SDL_RenderFlush(r.sdl());
    auto t1 = clk::now();
    r.recordInto(nullptr);
    if (!g_settings.oursOnly) replay(r.sdl(), calls);
    auto t2 = clk::now();
    ours.push_back(ms(t0, t1));
    bare.push_back(ms(t1, t2));
    draws = calls.size();
  }
  return {median(ours), median(bare), draws};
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

struct Row {
  std::string scene, screen;
  Cost cost;
};

bool wanted(const std::string& scene) { return g_settings.scene.empty() || g_settings.scene == scene; }

void measureScreen(int w, int h, std::vector<Row>& rows) {
  std::string screen = std::to_string(w) + "x" + std::to_string(h);
  if (!g_settings.screen.empty() && g_settings.screen != screen) return;
  std::string dir = (std::filesystem::temp_directory_path() / "pellimar-drawing-bench").string();
  {
    pellimar::stage_definition stage1 = pellimar::stages[1];
    auto game = startHeadlessGame(dir, "title_screen", {"screen=" + screen});
    if (!game) return;
    platform::Engine& e = *game;
    runFor(e, 3000);
    if (wanted("title")) rows.push_back({"title screen", screen, measure(e)});
    touch(e, "began", 160, 290);  // Play
    touch(e, "ended", 160, 290);
    runFor(e, 1500);
    if (wanted("map")) rows.push_back({"stage map", screen, measure(e)});
    if (wanted("level")) {
      int jewels = playBusyLevel(e);
      rows.push_back({"busy level (" + std::to_string(jewels) + " jewels)", screen, measure(e)});
    }
    e.scenes().exitCurrent();
    pellimar::stages[1] = stage1;
  }
  std::filesystem::remove_all(dir);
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
      std::fprintf(stderr, "usage: %s [--screen WxH] [--scene title|map|level] [--frames N] [--ours-only]\n", argv[0]);
      return 2;
    }
  }
  std::vector<Row> rows;
  measureScreen(640, 960, rows);
  measureScreen(1080, 1920, rows);
  std::printf("one frame on SDL's software renderer, median of %d frames of play\n\n", g_settings.frames);
  std::printf("%-24s %-10s %9s %12s %10s %7s\n", "scene", "screen", "ours ms", "bare SDL ms", "ours/bare", "draws");
  for (const auto& r : rows)
    std::printf("%-24s %-10s %9.2f %12.2f %10.2f %7zu\n", r.scene.c_str(), r.screen.c_str(), r.cost.ours, r.cost.bare,
                r.cost.bare > 0 ? r.cost.ours / r.cost.bare : 0, r.cost.draws);
  return 0;
}
