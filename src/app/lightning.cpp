/*
 * Draws a bolt by bending a straight line into a zigzag, anew on each frame. newLightning puts a
 * group on the display and registers a frame listener, and from then on Bolt::step redraws the
 * group through boltShape until the time or the frame count runs out, then removes group and
 * listener. boltShape itself touches neither display nor engine, and its result depends on its
 * arguments alone.
 */
#include "app/lightning.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>

#include "platform/display.h"
#include "platform/engine.h"

namespace pellimar::lightning {

namespace {

constexpr int kGenerations = 3;
constexpr int kFirstLimit = 40;
constexpr double kBranchReach = 0.7;
constexpr double kBranchAlpha = 127.0 / 255;
constexpr int kMaxFrameCount = 200;

// A generator of the bolt's own, so the game's shared one keeps its sequence.
class BoltRandom {
 public:
  void seed(uint32_t s) { rng_.seed(s); }
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

 private:
  std::mt19937 rng_;
};

}  // namespace

BoltShape boltShape(double x1, double y1, double x2, double y2, double timeMs) {
  // Goes through int64_t because converting a double too large for uint32_t directly is undefined,
  // whereas the step between integers wraps: 4294967301 becomes 5.
  const uint32_t t = static_cast<uint32_t>(static_cast<int64_t>(std::floor(timeMs)));
  // Seeded from the time stamp (and per segment from it times the segment's number), so
  // one frame's bolt can be drawn again exactly and the next frame's differs.
  BoltRandom random;
  random.seed(t);
  BoltShape shape;
  // Grey and forking are drawn once, before the loop reseeds the generator, so they hold for the
  // whole bolt. Swapping the two draws would change the bolt that a time stamp gives.
  shape.grey = random.between(0, 255);
  const bool branches = random.between(1, 2) == 1;

  std::vector<BoltLine> lines = {{Vector2D(x1, y1), Vector2D(x2, y2)}};
  int limit = kFirstLimit;
  // Each round turns a line into two, giving 2, 4 and 8 lines, or into three with forks, giving 3,
  // 9 and 27. The largest shift halves from 40 to 20 to 10, so later bends are finer.
  for (int g = 0; g < kGenerations; ++g, limit /= 2) {
    std::vector<BoltLine> next, forks;
    uint32_t n = 0;
    for (const BoltLine& s : lines) {
      // n is raised first, since a factor of 0 would seed the first segment alike in every frame.
      random.seed(t * ++n);
      Vector2D mid = Vector2D::Add(s.from, s.to).div(2);
      Vector2D across = Vector2D::Perpendicular(Vector2D::Normalize(Vector2D::Sub(s.to, s.from)));
      Vector2D point = mid.add(across.mult(random.between(-limit, limit)));
      next.push_back({s.from, point});
      next.push_back({point, s.to});
      if (branches) {
        // A fork runs on past the bend in the direction of the first half: from (0, 0) with the
        // bend at (10, 50), its tip is (17, 85).
        Vector2D tip = Vector2D::Add(point, Vector2D::Sub(point, s.from).mult(kBranchReach));
        forks.push_back({point, tip, 1, kBranchAlpha});
      }
    }
    next.insert(next.end(), forks.begin(), forks.end());
    lines = std::move(next);
  }
  shape.lines = std::move(lines);
  return shape;
}

namespace {

struct Bolt {
  double x1, y1, x2, y2;
  double startMs, durationMs;
  int frameCounter = 0;
  bool finished = false;
  int listener = 0;
  platform::GroupPtr group;

  void clear() {
    while (group->numChildren() > 0) group->child(0)->removeSelf();
  }

  void draw(double now) {
    clear();
    BoltShape shape = boltShape(x1, y1, x2, y2, now);
    const double g = shape.grey / 255.0;
    for (const BoltLine& l : shape.lines) {
      auto line = platform::make<platform::Line>(l.from.x, l.from.y, l.to.x, l.to.y);
      line->setColor({g, g, g, 1});
      line->setStrokeWidth(l.width);
      line->setAlpha(l.alpha);
      group->insert(line);
    }
  }

  // One frame: the last one drawn stays up for a frame, then the bolt is gone.
  void step() {
    platform::Engine& e = platform::Engine::get();
    if (finished) {
      clear();
      group->removeSelf();
      e.removeFrameListener(listener);
      return;
    }
    const double now = e.now();
    // The counter is 201 after 201 drawn frames; the 202nd call sets finished but still draws, and
    // the 203rd removes the bolt.
    if (frameCounter > kMaxFrameCount || now - startMs > durationMs) {
      finished = true;
      frameCounter = 0;
    } else {
      ++frameCounter;
    }
    draw(now);
  }
};

}  // namespace

void newLightning(double x1, double y1, double x2, double y2, platform::Group* parent, double durationMs) {
  platform::Engine& e = platform::Engine::get();
  auto bolt = std::make_shared<Bolt>(
      Bolt{x1, y1, x2, y2, e.now(), durationMs, 0, false, 0, platform::make<platform::Group>()});
  (parent ? *parent : e.stage()).insert(bolt->group);
  // The listener's copy of the pointer keeps the Bolt alive after this function returns, and
  // removing the listener gives it up.
  bolt->listener = e.addFrameListener([bolt] { bolt->step(); });
}

}  // namespace pellimar::lightning
