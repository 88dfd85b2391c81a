// The replay's events on their own: rounding, how numbers are written, and the thinning
// of frame samples under every limit the remote settings could give.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "play/replay_events.h"

namespace pellimar {
namespace {

TEST(ReplayEvents, RoundingIsHalfUp) {
  struct Row {
    double v;
    int decimals;
    double expected;
  };
  const Row rows[] = {
      {2.5, 0, 3},     {-2.5, 0, -2},  {-2.51, 0, -3}, {200.49, 0, 200},
      {0.125, 2, 0.13}, {0.124, 2, 0.12}, {-0.005, 2, 0}, {0.3333333, 3, 0.333},
  };
  for (const Row& r : rows) EXPECT_DOUBLE_EQ(roundHalfUp(r.v, r.decimals), r.expected) << r.v << " to " << r.decimals;
}

TEST(ReplayEvents, WholeNumbersAreWrittenAsIntegers) {
  struct Row {
    double v;
    const char* text;
  };
  const Row rows[] = {{135, "135"}, {-98, "-98"}, {-0.0, "0"}, {0.2, "0.2"}, {1, "1"}, {320.5, "320.5"}, {1e300, "1e+300"}};
  for (const Row& r : rows) EXPECT_EQ(replayNumber(r.v).dump(), r.text) << r.v;

  ReplayRecord rec;
  rec.id = 3;
  rec.set(ReplayProp::D, 12);
  rec.set(ReplayProp::H, std::nan(""));  // a broken value is left out, never written as null
  rec.set(ReplayProp::A, 0.25);
  EXPECT_EQ(toJson(rec).dump(), R"({"a":0.25,"d":12,"id":3})");
  ReplayEvent ev;
  ev.type = 'k';
  ev.ts = 3333;
  EXPECT_EQ(toJson(ev).dump(), R"({"o":[],"t":"k","ts":3333})");
}

// n events, every keyEvery-th of them a key event, the rest frame samples; each event's
// ts is its index, so what survives can be told apart.
std::vector<ReplayEvent> eventsOf(size_t n, size_t keyEvery) {
  std::vector<ReplayEvent> out(n);
  for (size_t i = 0; i < n; ++i) {
    out[i].type = keyEvery && i % keyEvery == 0 ? 'k' : 'f';
    out[i].ts = static_cast<long long>(i);
  }
  return out;
}

TEST(ReplayEvents, PruningUnderAnyLimit) {
  struct Row {
    const char* name;
    size_t n, keyEvery;
    double limit;
    size_t framesKept;  // the frame samples left
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Row rows[] = {
      // 10800 samples and 1200 key events: step 2, every third sample stays.
      {"12000 over 5000", 12000, 10, 5000, 3600},
      {"5000 at 5000", 5000, 10, 5000, 4500},
      {"step 1 keeps every second sample", 10, 0, 6, 5},
      {"limit 0 keeps the key events alone", 12000, 10, 0, 0},
      {"limit 1: a step longer than the samples", 100, 0, 1, 0},
      {"the largest setting", 30000, 0, 20000, 15000},
      {"negative prunes nothing", 300, 3, -1, 200},
      {"the smallest int", 300, 3, INT_MIN, 200},
      {"the largest int", 300, 3, INT_MAX, 200},
      {"not a number", 300, 3, nan, 200},
      {"no events", 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<ReplayEvent> events = eventsOf(r.n, r.keyEvery);
    size_t keys = 0;
    for (const ReplayEvent& e : events) keys += e.type == 'k';
    pruneFrameSamples(events, r.limit);
    EXPECT_LE(events.size(), r.n) << "pruning never adds";
    size_t keptKeys = 0, keptFrames = 0;
    long long lastTs = -1;
    for (const ReplayEvent& e : events) {
      (e.type == 'k' ? keptKeys : keptFrames) += 1;
      EXPECT_GT(e.ts, lastTs) << "order kept";
      lastTs = e.ts;
    }
    EXPECT_EQ(keptKeys, keys);
    EXPECT_EQ(keptFrames, r.framesKept);
  }
}

// Of the samples, the (step + 1)-th, 2 x (step + 1)-th and so on stay.
TEST(ReplayEvents, PruningKeepsEveryStepPlusFirstSample) {
  std::vector<ReplayEvent> events = eventsOf(12, 4);  // k f f f k f f f k f f f
  pruneFrameSamples(events, 5);                      // step 2
  std::vector<long long> ts;
  for (const ReplayEvent& e : events) ts.push_back(e.ts);
  EXPECT_EQ(ts, (std::vector<long long>{0, 3, 4, 7, 8, 11}));
}

}  // namespace
}  // namespace pellimar
