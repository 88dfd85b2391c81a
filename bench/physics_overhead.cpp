// Cost of a physics step through the platform layer (world step plus display objects
// following their bodies, and a whole headless frame) against the same world stepped
// by bare Box2D. Prints the ratios at the end. Each runs twice: once as a settled stack
// is left, every body asleep, and once kept awake (sleeping off), as a stack is while
// anything still moves on it.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "app/game_identity.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace {

constexpr int kColumns = 10, kRows = 5;  // 50 jewels
// Jewels stand 32 apart, so a row is 10 * 30 + 9 * 2 = 318 wide and fits the 340 platform with 11
// to spare at either side.
constexpr double kJewel = 30, kGap = 2;
constexpr double kPlatformX = 160, kPlatformY = 450, kPlatformW = 340, kPlatformH = 20;
// Ten simulated seconds at 30 steps a second, run before timing so that the stack has time to come
// to rest.
constexpr int kSettleSteps = 300;

struct JewelPlace {
  double x, y;
};

// Gives the jewels' centres, row by row from the bottom; both worlds are built from this one list.
// The first column is at 160 - 9 * 32 / 2 = 16. The bottom row is at 450 - 10 - 15 = 425, just
// touching the platform, and each higher row starts 2 above the one below and has to fall that
// far.
std::vector<JewelPlace> jewelPlaces() {
  std::vector<JewelPlace> out;
  double left = kPlatformX - (kColumns - 1) * (kJewel + kGap) / 2;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      out.push_back({left + c * (kJewel + kGap), kPlatformY - kPlatformH / 2 - kJewel / 2 - r * (kJewel + kGap)});
  return out;
}

// Corners are relative to the body's centre. Size, corner order and friction match addBareBox(),
// and must go on matching for the ratios to compare the same stack.
platform::FixtureDef boxFixture(double w, double h) {
  platform::FixtureDef f;
  f.vertices = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
  f.friction = 0.3;
  return f;
}

// A headless engine holding the stack, already settled when the constructor returns. It owns a
// temporary folder that lasts as long as the engine.
class HeadlessWorld {
 public:
  explicit HeadlessWorld(bool keepAwake) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pellimar-bench-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs the string's own buffer. If it
    // fails, dir_ stays empty and the destructor has nothing to remove.
    if (char* p = mkdtemp(tmpl.data())) dir_ = p;
    platform::Options o;
    o.app = pellimar::gameIdentity();
    o.headless = true;
    o.userDir = dir_;
    engine_ = std::make_unique<platform::Engine>(o);
    std::string err;
    if (!engine_->init(err)) {
      std::fprintf(stderr, "engine: %s\n", err.c_str());
      std::exit(1);
    }
    auto& e = *engine_;
    e.physics().start();
    // Sleeping is switched before any body is added, so a stack to be kept awake never dozes off
    // while settling.
    e.physics().world()->SetAllowSleeping(!keepAwake);
    auto floor = platform::make<platform::RectShape>(kPlatformW, kPlatformH);
    floor->setPosition(kPlatformX, kPlatformY);
    e.stage().insert(floor);
    e.physics().addBody(floor, platform::BodyType::Static, {boxFixture(kPlatformW, kPlatformH)});
    for (auto p : jewelPlaces()) {
      auto j = platform::make<platform::RectShape>(kJewel, kJewel);
      j->setPosition(p.x, p.y);
      e.stage().insert(j);
      e.physics().addBody(j, platform::BodyType::Dynamic, {boxFixture(kJewel, kJewel)});
    }
    for (int i = 0; i < kSettleSteps; ++i) e.physics().step();
  }
  ~HeadlessWorld() {
    // The engine goes first, so that it is no longer using the folder when that is removed. The
    // error code keeps a failed removal from throwing out of the destructor.
    engine_.reset();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  platform::Engine& engine() { return *engine_; }

 private:
  std::string dir_;
  std::unique_ptr<platform::Engine> engine_;
};

int awakeBodies(const b2World& world) {
  int n = 0;
  for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) n += b->GetType() == b2_dynamicBody && b->IsAwake();
  return n;
}

// The world is built and settled outside the timed loop. The library may call this function
// several times to choose an iteration count, and each call starts from a new world.
void BM_PlatformStep(benchmark::State& state, bool keepAwake) {
  HeadlessWorld w(keepAwake);
  auto& physics = w.engine().physics();
  for (auto _ : state) {
    physics.step();
    physics.dispatchCollisions();
  }
  // Shows whether the intended case was really measured: 0 means the whole stack slept, 50 that
  // every jewel was awake.
  state.counters["awake"] = awakeBodies(*physics.world());
}

void BM_PlatformFrame(benchmark::State& state, bool keepAwake) {
  HeadlessWorld w(keepAwake);
  auto& e = w.engine();
  for (auto _ : state) e.frame();
  state.counters["awake"] = awakeBodies(*e.physics().world());
}

void addBareBox(b2World& world, b2BodyType type, double x, double y, double w, double h) {
  // Box2D works in metres, so positions and sizes are divided by the platform's scale. If u were
  // 30, a jewel would be 1 m wide with corners at plus and minus 0.5.
  constexpr double u = platform::kUnitsPerMetre;
  b2BodyDef def;
  def.type = type;
  def.position.Set(static_cast<float>(x / u), static_cast<float>(y / u));
  b2Body* body = world.CreateBody(&def);
  b2PolygonShape shape;
  b2Vec2 v[4] = {{static_cast<float>(-w / 2 / u), static_cast<float>(-h / 2 / u)},
                 {static_cast<float>(w / 2 / u), static_cast<float>(-h / 2 / u)},
                 {static_cast<float>(w / 2 / u), static_cast<float>(h / 2 / u)},
                 {static_cast<float>(-w / 2 / u), static_cast<float>(h / 2 / u)}};
  shape.Set(v, 4);
  b2FixtureDef fd;
  fd.shape = &shape;
  fd.density = 1;
  fd.friction = 0.3f;
  // CreateFixture copies the shape, so the local one may go out of scope.
  body->CreateFixture(&fd);
}

void BM_Box2DStep(benchmark::State& state, bool keepAwake) {
  // Gravity is positive because y grows downwards. Gravity, the time step and the 8 velocity and 3
  // position iterations must equal the platform's, or the ratio would measure different physics.
  b2World world(b2Vec2(0, 9.8f));
  world.SetAllowSleeping(!keepAwake);
  addBareBox(world, b2_staticBody, kPlatformX, kPlatformY, kPlatformW, kPlatformH);
  for (auto p : jewelPlaces()) addBareBox(world, b2_dynamicBody, p.x, p.y, kJewel, kJewel);
  const float dt = static_cast<float>(1.0 / 30);
  for (int i = 0; i < kSettleSteps; ++i) world.Step(dt, 8, 3);
  for (auto _ : state) world.Step(dt, 8, 3);
  state.counters["awake"] = awakeBodies(world);
}

// The second argument becomes part of the name, as in "BM_PlatformStep/asleep". main() looks
// results up by these names, so the two must change together.
BENCHMARK_CAPTURE(BM_PlatformStep, asleep, false);
BENCHMARK_CAPTURE(BM_PlatformFrame, asleep, false);
BENCHMARK_CAPTURE(BM_Box2DStep, asleep, false);
BENCHMARK_CAPTURE(BM_PlatformStep, awake, true);
BENCHMARK_CAPTURE(BM_PlatformFrame, awake, true);
BENCHMARK_CAPTURE(BM_Box2DStep, awake, true);

// Keeps the console output and remembers each benchmark's time per iteration.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The mean of repetitions when there are any, else the single run.
    for (const auto& r : runs) {
      // A failed run leaves no entry, and main() then prints no ratio that needs it.
      if (r.error_occurred) continue;
      const std::string& name = r.run_name.function_name;
      // The comma puts both actions under the one condition. Once a mean is stored, fromMean stops
      // single runs from replacing it; without one, the last run stands. Other aggregates, such as
      // the median, are passed over.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "mean")
        ns[name] = r.GetAdjustedRealTime(), fromMean.insert(name);
      else if (r.run_type == Run::RT_Iteration && !fromMean.count(name))
        ns[name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ns;
  std::set<std::string> fromMean;
};

}  // namespace

int main(int argc, char** argv) {
  // Initialize takes the library's own flags out of argv, so whatever is left is unknown and ends
  // the program.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto& t = reporter.ns;
  for (const std::string bodies : {"asleep", "awake"}) {
    const std::string step = "BM_PlatformStep/" + bodies, frame = "BM_PlatformFrame/" + bodies,
                      bare = "BM_Box2DStep/" + bodies;
    // A filter on the command line can leave benchmarks out. The names are checked with count()
    // first because operator[] would add a missing one as zero.
    if (!t.count(step) || !t.count(bare) || t[bare] <= 0) continue;
    // 1 would mean no overhead: 5500 ns through the platform against 5000 ns bare gives 1.100, a
    // tenth more.
    std::printf("%s: overhead ratio %.3f", bodies.c_str(), t[step] / t[bare]);
    if (t.count(frame)) std::printf(", whole-frame ratio %.3f", t[frame] / t[bare]);
    std::printf("\n");
  }
  return 0;
}
