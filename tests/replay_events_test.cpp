// The replay's events on their own: rounding, how numbers are written, the thinning of
// frame samples under every limit the remote settings could give, and the finished
// document at the edges of every limit, as the replay player meets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fake_game_server.h"
#include "online/replay_document.h"
#include "online/server_replies.h"
#include "online/server_wire.h"
#include "play/finished_replay.h"
#include "play/replay_events.h"
#include "worst_case_recording.h"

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


// A text quoted into a reply, by this JSON library and by a server that also escapes
// every slash and everything beyond ASCII, never takes more than quotedLength says.
TEST(ReplayEvents, QuotedLengthBoundsEveryQuoting) {
  struct Row {
    std::string text;
    size_t length;
  };
  const Row rows[] = {
      {"", 0},
      {"square_red_256.png", 18},
      {R"({"id":1,"d":5})", 18},
      {"backgrounds/circus_white_320x480.jpg", 37},
      {"a\\b", 4},
      {"tab\there", 13},
      {"Zo\xc3\xab", 14},         // a letter of two bytes
      {"\xf0\x9f\x98\x80", 24},  // one beyond the plane: a pair of escapes
      {"\xff", 6},                // no UTF-8 at all
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(quotedLength(r.text), r.length);
    const std::string quoted = nlohmann::json(r.text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    size_t slashes = 0;
    for (char c : r.text) slashes += c == '/';
    EXPECT_LE(quoted.size() - 2 + slashes, quotedLength(r.text)) << quoted;
  }
}

using pellimar_test::replayEvent;
using pellimar_test::replayRecord;

std::string text(const std::vector<ReplayEvent>& events) {
  nlohmann::json j = nlohmann::json::array();
  for (const ReplayEvent& e : events) j.push_back(toJson(e));
  return j.dump();
}

// A sample carries only what changed, so what a dropped sample changed goes with the next
// kept one, unless the object is gone by then; after the last kept sample it makes one
// more at the end. A kept key-frame update takes what was held back for its object.
TEST(ReplayEvents, PruningFoldsWhatDroppedSamplesChangedForward) {
  using P = ReplayProp;
  std::vector<ReplayEvent> events = {
      replayEvent('k', 0, {replayRecord(1, {{P::D, 1}, {P::H, 1}, {P::A, 0.5}}, 'c')}),
      replayEvent('k', 0, {replayRecord(2, {{P::D, 2}, {P::H, 2}}, 'c')}),
      replayEvent('f', 100, {replayRecord(1, {{P::D, 10}, {P::H, 10}})}),                  // dropped
      replayEvent('f', 200, {replayRecord(1, {{P::A, 1}}), replayRecord(2, {{P::R, 5}})}),       // kept
      replayEvent('f', 300, {replayRecord(2, {{P::D, 7}, {P::H, 7}}), replayRecord(1, {{P::R, 3}})}),  // dropped
      replayEvent('k', 300, {replayRecord(2, {}, 'e')}),
      replayEvent('k', 350, {replayRecord(1, {{P::XS, 2}})}),                               // a key-frame update
      replayEvent('f', 400, {replayRecord(1, {{P::R, 9}})}),                                // kept
      replayEvent('f', 500, {replayRecord(1, {{P::D, 20}, {P::H, 20}})}),                   // dropped
      replayEvent('k', 600, {replayRecord(3, {{P::D, 0}, {P::H, 0}}, 'c')}),
  };
  std::vector<ReplayEvent> thinned = events;
  thinEvents(thinned, 1, 0);
  const std::vector<ReplayEvent> expected = {
      events[0], events[1],
      replayEvent('f', 200, {replayRecord(1, {{P::D, 10}, {P::H, 10}, {P::A, 1}}), replayRecord(2, {{P::R, 5}})}),
      events[5],
      replayEvent('k', 350, {replayRecord(1, {{P::R, 3}, {P::XS, 2}})}),
      events[7],
      events[9],
      replayEvent('f', 600, {replayRecord(1, {{P::D, 20}, {P::H, 20}})}),
  };
  EXPECT_EQ(text(thinned), text(expected));

  // With no sample kept nothing is folded: the key events alone.
  thinned = events;
  thinEvents(thinned, std::numeric_limits<double>::infinity(), 0);
  EXPECT_EQ(text(thinned), text({events[0], events[1], events[5], events[6], events[9]}));
}

// The document's events as pruneToFit counts them: each quoted, with its comma.
size_t quotedEventBytes(const std::vector<ReplayEvent>& events) {
  size_t n = 0;
  for (const ReplayEvent& e : events) n += quotedLength(toJson(e).dump()) + 1;
  return n;
}

size_t recordCount(const std::vector<ReplayEvent>& events) {
  size_t n = 0;
  for (const ReplayEvent& e : events) n += e.o.size();
  return n;
}

// 50 objects created, then 1000 samples of three moving ones each, a key event after every
// twentieth; each event's ts is its index.
std::vector<ReplayEvent> busyPlay() {
  using P = ReplayProp;
  std::vector<ReplayEvent> out;
  long long ts = 0;
  for (int id = 1; id <= 50; ++id) out.push_back(replayEvent('k', ts++, {replayRecord(id, {{P::D, 0}, {P::H, 0}, {P::A, 1}}, 'c')}));
  for (int f = 0; f < 1000; ++f) {
    std::vector<ReplayRecord> o;
    for (int j = 0; j < 3; ++j) o.push_back(replayRecord(1 + (f * 3 + j) % 50, {{P::D, f + 0.0}, {P::H, 480.0 - f % 480}, {P::R, f * 7.0}}));
    out.push_back(replayEvent('f', ts++, std::move(o)));
    if (f % 20 == 19) out.push_back(replayEvent('k', ts++, {replayRecord(1 + f % 50, {{P::A, 0.5}})}));
  }
  return out;
}

// Under each bound the document is thinned to fit it, by the smallest step that does:
// frame samples first, evenly, key events only when they alone are too many.
TEST(ReplayEvents, PruningToFitTakesTheSmallestStepThatFits) {
  struct Row {
    const char* name;
    double limit;
    ReplayBudget budget;
    bool keysThinned;
    bool samplesKept = true;
  };
  const std::vector<ReplayEvent> raw = busyPlay();
  const size_t fixed = 500;
  size_t rawKeys = 0;
  std::vector<long long> rawFrameTs;
  for (const ReplayEvent& e : raw) {
    rawKeys += e.type == 'k';
    if (e.type == 'f') rawFrameTs.push_back(e.ts);
  }
  const Row rows[] = {
      {"within every bound: the limit's rule alone", 400, {}, false},
      {"no limit and within every bound", -1, {}, false},
      {"bytes", 5000, {kMaxReplayEvents, kMaxReplayRecords, 30000}, false},
      {"bytes beyond the limit's rule", 400, {kMaxReplayEvents, kMaxReplayRecords, 12000}, false},
      {"events", -1, {300, kMaxReplayRecords, kMaxReplayDocumentBytes}, false},
      {"records", 5000, {kMaxReplayEvents, 900, kMaxReplayDocumentBytes}, false},
      {"key events alone are too many", 5000, {40, kMaxReplayRecords, kMaxReplayDocumentBytes}, true},
      {"nothing fits: one key event stays", 5000, {kMaxReplayEvents, kMaxReplayRecords, 10}, true},
      // Any sample kept, even the one that folds in what all of them changed, is one too many.
      {"room for the key events alone", 5000, {rawKeys, kMaxReplayRecords, kMaxReplayDocumentBytes}, false, false},
  };
  auto fits = [&](const std::vector<ReplayEvent>& ev, const ReplayBudget& b) {
    return ev.size() <= b.events && recordCount(ev) <= b.records && fixed + quotedEventBytes(ev) <= b.bytes;
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<ReplayEvent> events = raw;
    pruneToFit(events, r.limit, fixed, r.budget);
    size_t keys = 0;
    std::vector<long long> frameTs;
    for (const ReplayEvent& e : events) {
      keys += e.type == 'k';
      if (e.type == 'f') frameTs.push_back(e.ts);
    }
    if (r.keysThinned) {
      EXPECT_TRUE(frameTs.empty());
      EXPECT_GE(keys, 1u);
      EXPECT_LT(keys, rawKeys);
      if (r.budget.bytes > 10) {
        EXPECT_TRUE(fits(events, r.budget));
      }
      continue;
    }
    EXPECT_TRUE(fits(events, r.budget));
    EXPECT_EQ(keys, rawKeys);
    if (!r.samplesKept) {
      EXPECT_TRUE(frameTs.empty());
      continue;
    }
    // The step s the kept samples show: the first kept is raw sample s, then every
    // (s + 1)-th, and one more at the end.
    ASSERT_FALSE(frameTs.empty());
    const size_t s = static_cast<size_t>(std::find(rawFrameTs.begin(), rawFrameTs.end(), frameTs[0]) - rawFrameTs.begin());
    std::vector<long long> expected;
    for (size_t i = s; i < rawFrameTs.size(); i += s + 1) expected.push_back(rawFrameTs[i]);
    if (rawFrameTs.size() % (s + 1)) expected.push_back(raw.back().ts);
    EXPECT_EQ(frameTs, expected) << "step " << s;
    const size_t ruleStep = static_cast<size_t>(pruningStep(raw.size(), r.limit));
    EXPECT_GE(s, ruleStep);
    if (s > ruleStep) {
      std::vector<ReplayEvent> less = raw;
      thinEvents(less, static_cast<double>(s - 1), 0);
      EXPECT_FALSE(fits(less, r.budget)) << "a step shorter by one would fit as well";
    }
  }
}


// The finished document at the edges of every limit: the event limit at its default and
// its largest, none and 0, with the most objects, the widest records and samples as full
// as the objects. Whatever the recorder writes, with the score and the server's id
// written in after the stop, the reply that carries it is within its cap and the player
// takes all of it.
TEST(ReplayEvents, TheFinishedDocumentIsTakenAtEveryLimitsEdge) {
  struct Row {
    const char* name;
    double limit;
    pellimar_test::RecordingShape shape;
    long long framesKept;  // -1: fewer than the limit's rule leaves, as many as the bytes leave room for
    bool keysKept;
  };
  const size_t most = kMaxReplayObjects;
  const Row rows[] = {
      {"the default limit, nothing to prune", 5000, {50, 50, 1000, 5, false, 0}, 1000, true},
      {"the default limit at its edge", 5000, {40, 40, 4940, 1, false, 0}, 4940, true},
      {"one over the default limit: every second sample", 5000, {40, 40, 4941, 1, false, 0}, 2471, true},
      {"the largest limit, samples of one record", 20000, {most, most, 40000, 1, false, 0}, 13334, true},
      {"the largest limit, the most objects, a pile moving", 20000, {most, 200, 10000, 20, true, 0}, -1, true},
      {"the largest limit, the most objects, each moving in turn", 20000, {most, most, 10000, 10, true, 0}, -1, true},
      {"samples as full as the objects", 20000, {most, most, 40, most, true, 0}, -1, true},
      {"no limit: the events a player takes", -1, {100, 100, 40000, 1, false, 0}, 20000, true},
      {"limit 0: the key events alone", 0, {most, most, 1000, 3, true, 0}, 0, true},
      {"more key events than a player takes", 20000, {100, 100, 100, 1, false, 40000}, 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    pellimar_test::Recording rec = pellimar_test::worstCaseRecording(r.shape);
    size_t keys = 0;
    for (const ReplayEvent& e : rec.events) keys += e.type == 'k';
    nlohmann::json doc = rec.header;
    finishReplay(doc, rec.objects, rec.events, r.limit);
    pellimar_test::writeLaterFields(doc);

    size_t framesKept = 0, keysKept = 0;
    for (const auto& e : doc["events"]) (e["t"] == "f" ? framesKept : keysKept) += 1;
    if (r.framesKept >= 0) {
      EXPECT_EQ(framesKept, static_cast<size_t>(r.framesKept));
    } else {
      std::vector<ReplayEvent> byTheRule = rec.events;
      pruneFrameSamples(byTheRule, r.limit);
      size_t ruleFrames = 0;
      for (const ReplayEvent& e : byTheRule) ruleFrames += e.type == 'f';
      EXPECT_GT(framesKept, 0u);
      EXPECT_LT(framesKept, ruleFrames) << "thinned further than the limit asks, for the bytes";
    }
    if (r.keysKept) {
      EXPECT_EQ(keysKept, keys);
    } else {
      EXPECT_LT(keysKept, keys);
    }

    const std::string body = replayUploadBody(doc);
    EXPECT_LE(quotedLength(body), kMaxReplayDocumentBytes);
    const std::string reply = pellimar_test::fakeReplayReplyJson(doc);
    EXPECT_LE(reply.size(), kMaxReplayReplyBytes);
    auto decoded = decodeReply(reply, kMaxReplayReplyBytes);
    ASSERT_TRUE(decoded);
    auto replayText = readReplayText(*decoded);
    ASSERT_TRUE(replayText);
    std::string why;
    auto read = readReplayDocument(*replayText, why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(read->objects.size(), r.shape.objects);
    EXPECT_EQ(read->events.size(), doc["num_events"].get<size_t>());
    EXPECT_EQ(read->skippedEvents, 0u);
    EXPECT_EQ(read->skippedRecords, 0u);
  }
}

}  // namespace
}  // namespace pellimar
