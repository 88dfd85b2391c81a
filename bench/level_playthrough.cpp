// Plays every built-in level headless at full speed with a scripted drop sequence and
// prints how fast the game runs: simulated seconds per wall-clock second, time per frame
// split into physics, game logic and drawing, start-up time and peak memory; then the
// busy level of forty jewels, as it settles (its jewels soon asleep) and kept awake.
#include <box2d/box2d.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/layout.h"
#include "app/play_state.h"
#include "busy_level.h"
#include "headless_game.h"
#include "levels/stages.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/scenes.h"
#include "play/level_scene.h"
#include "startup.h"

using clk = std::chrono::steady_clock;

namespace {

double ms(clk::time_point a, clk::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Times are in milliseconds, except simSeconds. physics and logic are sums over the whole run, so
// readers divide them by frames, while draw is already the mean of twenty draws. simSeconds is
// filled only by play() and awake only by fortyJewels(); the other leaves them at zero.
struct Result {
  double simSeconds = 0, wallMs = 0, physics = 0, logic = 0, draw = 0;
  long frames = 0;
  int jewels = 0, awake = 0;
  bool ended = false;
};

int awakeBodies(platform::Engine& e) {
  int n = 0;
  // Box2D keeps its bodies in a linked list. Static ones are left out, so a platform can never add
  // to the count.
  for (const b2Body* b = e.physics().world()->GetBodyList(); b; b = b->GetNext())
    n += b->GetType() == b2_dynamicBody && b->IsAwake();
  return n;
}

// The level the game is playing.
pellimar::LevelState& playing(platform::Engine& e) {
  // The cast is unchecked and the level is dereferenced at once, so call this only while the game
  // scene and its level exist.
  return *static_cast<pellimar::GameScene*>(e.scenes().scene("game"))->level();
}

void runFor(platform::Engine& e, double msToRun) {
  // Time passes in whole frames, so the run can end up to one frame later than asked.
  double end = e.now() + msToRun;
  while (e.now() < end) e.frame();
}

// Drops every icon of the shelf, one every 1.2 s, above the middle of the play area.
Result play(platform::Engine& e, int stage, int level) {
  using namespace pellimar;
  Result r;
  _current_stage = stage;
  _current_level = level;
  _repeating_last_level = true;  // short count-in
  e.scenes().gotoScene("game");
  // The scene's entry and count-in pass before the profile, the wall clock and the game clock are
  // started together, so all three cover the same stretch of play.
  runFor(e, 2000);
  e.profile() = {};
  auto t0 = clk::now();
  double start = e.now();
  const double* drop = playing(e).minDropHeight();
  // y grows downwards, so min takes the higher point: 40 below the top of the play area or 40
  // above the level's drop line. With a top of 100, a bottom of 480 and a drop height of 400, that
  // is min(140, 40) = 40. A level without a drop height uses 60 below the top.
  double y = drop ? std::min(playing(e).playAreaTop + 40, screenBottom - *drop - 40) : playing(e).playAreaTop + 60;
  // The first icon is taken each time, so the loop counts on a dropped icon leaving the shelf. The
  // limit of 80 ends it even if one stays.
  for (int k = 0; k < 80 && !_levelEnded; ++k) {
    if (playing(e).iconsGroup == nullptr || playing(e).iconsGroup->numChildren() == 0) break;
    auto icon = playing(e).iconsGroup->child(0);
    double x = icon->x(), iy = icon->y();
    // A frame runs between the phases of the touch, so the game gets to act on each one. The drop
    // point cycles through 10 left of the middle, the middle and 10 right of it as k runs 0, 1, 2.
    e.input().dispatchTouch(e.stage(), "began", x, iy);
    e.frame();
    e.input().dispatchTouch(e.stage(), "moved", _W2 + ((k % 3) - 1) * 10, y);
    e.frame();
    e.input().dispatchTouch(e.stage(), "ended", _W2 + ((k % 3) - 1) * 10, y);
    runFor(e, 1200);
  }
  // After the last drop the level gets up to 360 frames, twelve seconds at 30 a second, to reach
  // its end.
  for (int i = 0; i < 30 * 12 && !_levelEnded; ++i) e.frame();
  r.jewels = playing(e).droppedGroup ? playing(e).droppedGroup->numChildren() : 0;
  r.ended = _levelEnded;
  r.simSeconds = (e.now() - start) / 1000;
  r.wallMs = ms(t0, clk::now());
  // The frames are worked out from game time. Adding 0.5 rounds to the nearest, so a quotient of
  // 2.9999 counts as 3 and is not cut to 2.
  r.frames = static_cast<long>((e.now() - start) / e.frameMs() + 0.5);
  r.physics = e.profile().physics;
  r.logic = e.profile().logic;
  // Drawing, measured apart: a headless run draws only the frames it captures.
  auto d0 = clk::now();
  // The same final picture is drawn twenty times with no frame played between, after wallMs was
  // taken, so drawing stays out of the simulation speed.
  for (int i = 0; i < 20; ++i) e.draw();
  r.draw = ms(d0, clk::now()) / 20;
  // The frame carries out the change of scene, so the next level enters the game scene from
  // outside it.
  e.scenes().gotoScene("stand_in");
  e.frame();
  return r;
}

// The busy level, measured for three seconds after its last drop.
Result fortyJewels(platform::Engine& e, bool keepAwake) {
  using namespace pellimar;
  // The first stage's definition is kept here and put back at the end, so nothing the busy level
  // does to it outlives this run.
  stage_definition saved = stages[1];
  bench::playFortyJewels(e, keepAwake);
  Result r;
  e.profile() = {};
  auto t0 = clk::now();
  double start = e.now();
  runFor(e, 3000);
  r.jewels = playing(e).droppedGroup ? playing(e).droppedGroup->numChildren() : 0;
  r.awake = awakeBodies(e);
  r.ended = _levelEnded;
  r.wallMs = ms(t0, clk::now());
  r.frames = static_cast<long>((e.now() - start) / e.frameMs() + 0.5);
  r.physics = e.profile().physics;
  r.logic = e.profile().logic;
  // Drawing as play goes on, each frame once.
  for (int i = 0; i < 20; ++i) {
    // Play moves on between draws, but the clock starts after the frame, so only the drawing is
    // timed. Each draw adds a twentieth of its time, which leaves the mean in r.draw.
    e.frame();
    auto d0 = clk::now();
    e.draw();
    r.draw += ms(d0, clk::now()) / 20;
  }
  e.scenes().gotoScene("stand_in");
  e.frame();
  stages[1] = saved;
  return r;
}

void printFortyJewels(const Result& r, const char* how, double frameMs) {
  // A run without frames divides by 1 and prints zeros. The percentage leaves drawing out: 0.30 ms
  // of physics and 0.03 ms of logic in a 33.3 ms frame make 0.99%.
  double f = r.frames > 0 ? r.frames : 1;
  if (r.ended) std::printf("(the forty-jewel stack fell over: the figure below is for fewer jewels)\n");
  std::printf("%d jewels on one platform, %s %d awake at the end: physics %.4f ms + game logic %.4f ms per frame"
              " = %.2f%% of the %.1f ms frame; drawing %.3f ms\n",
              r.jewels, how, r.awake, r.physics / f, r.logic / f, (r.physics + r.logic) / f / frameMs * 100, frameMs,
              r.draw);
}

}  // namespace

int main() {
  auto processStart = clk::now();
  std::string dir = (std::filesystem::temp_directory_path() / "pellimar-bench").string();
  auto game = startHeadlessGame(dir, "title_screen");
  if (!game) return 1;
  platform::Engine& e = *game;
  double startupMs = ms(processStart, clk::now());

  std::printf("%-6s %-28s %7s %9s %9s %9s %9s %7s\n", "level", "title", "jewels", "sim x", "phys ms", "logic ms",
              "draw ms", "ended");
  Result total;
  int levelsPlayed = 0;
  // Stages and levels are both numbered from 1, and the level number also indexes level_text
  // directly.
  for (int s = 1; s <= pellimar::stagesLength(); ++s) {
    for (int l = 1; l <= pellimar::stages[static_cast<size_t>(s)].levelCount(); ++l) {
      Result r = play(e, s, l);
      ++levelsPlayed;
      double f = r.frames > 0 ? r.frames : 1;
      // "sim x" is simulated time over wall time: 60 s played in 50 ms gives 60 * 1000 / 50 =
      // 1200. Titles are cut to 28 bytes to keep the columns in line.
      std::printf("%d-%-4d %-28s %7d %9.0f %9.4f %9.4f %9.3f %7s\n", s, l,
                  pellimar::stages[static_cast<size_t>(s)].level_text[l][0].substr(0, 28).c_str(), r.jewels,
                  r.simSeconds * 1000 / r.wallMs, r.physics / f, r.logic / f, r.draw, r.ended ? "yes" : "no");
      total.simSeconds += r.simSeconds;
      total.wallMs += r.wallMs;
      total.physics += r.physics;
      total.logic += r.logic;
      total.frames += r.frames;
      // Each level adds its mean drawing time here, so this total is later divided by the number
      // of levels, whereas physics and logic are divided by the frames.
      total.draw += r.draw;
    }
  }
  std::printf("\n");
  // These two runs come after the table and are not added to the totals.
  printFortyJewels(fortyJewels(e, false), "as it settles,", e.frameMs());
  printFortyJewels(fortyJewels(e, true), "kept awake,", e.frameMs());
  double f = total.frames;
  std::printf("\ntotal: %.0f simulated s in %.2f wall s: %.0fx real time without drawing\n", total.simSeconds,
              total.wallMs / 1000, total.simSeconds * 1000 / total.wallMs);
  std::printf("per frame: physics %.4f ms, game logic %.4f ms, drawing %.3f ms (a frame is %.1f ms)\n",
              total.physics / f, total.logic / f, total.draw / levelsPlayed, e.frameMs());
  std::printf("start-up to the first frame: %.1f ms\n", startupMs);
  struct rusage ru;
  // Linux gives ru_maxrss in kilobytes. It is the peak of the whole process, the forty-jewel runs
  // included.
  getrusage(RUSAGE_SELF, &ru);
  std::printf("peak resident memory: %.1f MB\n", ru.ru_maxrss / 1024.0);
  std::filesystem::remove_all(dir);
  return 0;
}
