// What a long leaderboard costs: boards of 5, 100 and 1000 rows on the leaderboard
// screen, headless at 640 x 960 on SDL's software renderer. For each: the heap the
// board takes (the decoded answer, the client's board and the screen's lists) per row,
// the time to fill the table (as on arrival, and again after the pictures came), and a
// frame's cost, its drawing included, while the board is flung from top to bottom
// (median and slowest, against the 33 ms of a frame at 30 fps), and the table's own share
// of a frame at rest. No game server is set: the board is put in place as
// its answer would put it.
//
//   long_board [--frames N]
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/layout.h"
#include "frame_times.h"
#include "headless_game.h"
#include "online/leaderboard_utils.h"
#include "online/reply_fields.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scenes.h"
#include "screens/leaderboard_scene.h"

using bench::clk;
using bench::ms;

namespace {

using namespace pellimar;
namespace lu = leaderboard_utils;

size_t heapInUse() { return mallinfo2().uordblks; }

// A board answer as the server sends it: rows of a 20-digit id, a name and a score.
std::string boardAnswer(size_t rows) {
  std::string global;
  for (size_t i = 0; i < rows; ++i) {
    if (i) global += ",";
    global += R"({"UID":")" + std::to_string(10000000000000000000u + i) + R"(","Name":"Player number )" +
              std::to_string(i + 1) + R"(","ScorePoints":0,"ScoreTime":)" + std::to_string(3000 + 17 * i) +
              R"(,"HasReplay":true,"ScoreId":)" + std::to_string(5000 + i) + "}";
  }
  return R"({"status":0,"level_id":"Simple Start","challenge_type":5,"score_units":"sec","numReplaysGlobal":10,)"
         R"("global":[)" +
         global + R"(],"friends":[]})";
}

struct Figures {
  double heapKB = 0, bytesPerRow = 0, fillMs = 0, scrolledRows = 0, medianFrameMs = 0, slowestFrameMs = 0, tableUs = 0;
  int frames = 0;
};

Figures measure(platform::Engine& e, size_t rows, int maxFrames) {
  Figures f;
  lu::level_id = "Simple Start";
  e.scenes().gotoScene("leaderboard");
  bench::runFor(e, 500);  // the failed fetch (no server) has come and gone
  auto* scene = static_cast<LeaderboardScene*>(e.scenes().scene("leaderboard"));
  LeaderboardState* board = scene ? scene->board() : nullptr;
  if (!board || !board->table) return f;

  const std::string answer = boardAnswer(rows);
  const size_t before = heapInUse();
  lu::t = reply::parseObject(answer);
  lu::board = readLeaderboardReply(*lu::t);
  lu::online_challenge = false;
  auto t0 = clk::now();
  board->onBoardReply();
  f.fillMs = ms(t0, clk::now());
  f.heapKB = static_cast<double>(heapInUse() - before) / 1024;
  f.bytesPerRow = f.heapKB * 1024 / static_cast<double>(rows);
  t0 = clk::now();
  board->fillTable();
  f.fillMs = std::max(f.fillMs, ms(t0, clk::now()));

  // Flings down the board, one after another: a quick upward drag, then the frames of
  // its fall. A board at its end (or too short to scroll) stays put under them.
  std::vector<double> frameMs;
  const double x = _W2, y = screenTop + 115 + board->table->options().height - 20;
  e.draw();  // the pictures are loaded before anything is timed
  while (static_cast<int>(frameMs.size()) < maxFrames) {
    e.input().dispatchTouch(e.stage(), "began", x, y);
    e.frame();
    for (int k = 1; k <= 4; ++k) {
      e.input().dispatchTouch(e.stage(), "moved", x, y - 150 * k);
      e.frame();
    }
    e.input().dispatchTouch(e.stage(), "ended", x, y - 600);
    do {
      auto a = clk::now();
      e.frame();
      e.draw();
      frameMs.push_back(ms(a, clk::now()));
    } while (board->table->velocity() != 0 && static_cast<int>(frameMs.size()) < maxFrames);
  }
  f.scrolledRows = board->table->scrollPosition() / 75;
  // The table's own share of a frame at rest (what every frame pays for it).
  const int updates = 10000;
  auto u0 = clk::now();
  for (int k = 0; k < updates; ++k) board->table->update();
  f.tableUs = ms(u0, clk::now()) * 1000 / updates;
  f.frames = static_cast<int>(frameMs.size());
  f.medianFrameMs = bench::median(frameMs);
  f.slowestFrameMs = bench::worst(frameMs);
  e.scenes().gotoScene("stand_in");
  bench::runFor(e, 100);
  lu::t.reset();
  lu::board.reset();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  int maxFrames = 300;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--frames") maxFrames = std::max(1, std::atoi(argv[i + 1]));
  const std::string dir = (std::filesystem::temp_directory_path() / "pellimar-bench-long-board").string();
  auto e = startHeadlessGame(dir, "stand_in", {"screen=640x960", "simulator=true"});
  if (!e) return 1;
  std::printf("%-6s %10s %12s %10s %8s %14s %16s %17s %16s\n", "rows", "heap KB", "heap B/row", "fill ms", "frames",
              "rows scrolled", "median ms/frame", "slowest ms/frame", "table us/frame");
  for (size_t rows : {5, 100, 1000}) {
    Figures f = measure(*e, rows, maxFrames);
    std::printf("%-6zu %10.0f %12.0f %10.2f %8d %14.0f %16.2f %17.2f %16.2f\n", rows, f.heapKB, f.bytesPerRow,
                f.fillMs, f.frames, f.scrolledRows, f.medianFrameMs, f.slowestFrameMs, f.tableUs);
  }
  std::printf("(a frame at 30 fps: 33 ms)\n");
  std::filesystem::remove_all(dir);
  return 0;
}
