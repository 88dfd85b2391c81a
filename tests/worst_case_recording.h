#pragma once
// Recordings as the recorder holds them at the stop, made to the size and width a test
// or the replay bench asks for: the edges of every limit on the finished document.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "online/replay_document.h"
#include "play/finished_replay.h"
#include "play/replay_events.h"

namespace pellimar_test {

inline pellimar::ReplayRecord replayRecord(int id, std::initializer_list<std::pair<pellimar::ReplayProp, double>> props,
                                           char act = 0) {
  pellimar::ReplayRecord r;
  r.id = id;
  r.act = act;
  for (const auto& [p, v] : props) r.set(p, v);
  return r;
}

inline pellimar::ReplayEvent replayEvent(char type, long long ts, std::vector<pellimar::ReplayRecord> o) {
  pellimar::ReplayEvent e;
  e.type = type;
  e.ts = ts;
  e.o = std::move(o);
  return e;
}

struct Recording {
  nlohmann::json header;
  std::vector<pellimar::ReplayObjectEntry> objects;
  std::vector<pellimar::ReplayEvent> events;
};

struct RecordingShape {
  std::size_t objects = 1;
  std::size_t moving = 1;  // the first objects, sampled in turn
  std::size_t frames = 0;
  std::size_t recordsPerFrame = 1;
  bool wide = false;  // every property at the widest value a player takes, else d and h of one digit
  std::size_t keyUpdates = 0;  // key-frame updates, spread over the samples, the rest after them
};

// Every object created first, with the longest image name a player shows; then a
// sample every 333 ms and the key-frame updates among them; half the objects erased at
// the end.
inline Recording worstCaseRecording(const RecordingShape& s) {
  using P = pellimar::ReplayProp;
  Recording r;
  r.header = {{"sw", 320}, {"sh", 480}, {"platform", "linux"}, {"model", std::string(64, 'M')}, {"av", 135},
              {"ScoreId", -98}, {"minimum_drop_height", 123.456789}};
  std::string fn;
  while (fn.size() + 2 + 5 <= pellimar::kMaxReplayImageNameBytes) fn += "b/";
  fn += "x.png";
  for (std::size_t i = 0; i < s.objects; ++i) r.objects.push_back({1024, 1024, "jewel", fn});
  auto props = [&s](std::size_t id, char act) {
    const int n = static_cast<int>(id);
    return s.wide ? replayRecord(n, {{P::D, -99999}, {P::H, -99999}, {P::R, -999999}, {P::A, 0.99}, {P::XS, -3.99},
                                     {P::YS, -3.99}, {P::XR, -99999}, {P::YR, -99999}}, act)
                  : replayRecord(n, {{P::D, 5}, {P::H, 5}}, act);
  };
  long long ts = 0;
  for (std::size_t i = 0; i < s.objects; ++i) r.events.push_back(replayEvent('k', ts, {props(i + 1, 'c')}));
  const std::size_t keyEvery = s.keyUpdates ? std::max<std::size_t>(1, s.frames / s.keyUpdates) : 0;
  std::size_t keysLeft = s.keyUpdates;
  for (std::size_t f = 0; f < s.frames; ++f) {
    ts += 333;
    std::vector<pellimar::ReplayRecord> o;
    for (std::size_t j = 0; j < s.recordsPerFrame; ++j) o.push_back(props(1 + (f * s.recordsPerFrame + j) % s.moving, 0));
    r.events.push_back(replayEvent('f', ts, std::move(o)));
    if (keysLeft && f % keyEvery == 0) r.events.push_back(replayEvent('k', ts, {props(1 + keysLeft-- % s.objects, 0)}));
  }
  for (; keysLeft; --keysLeft) r.events.push_back(replayEvent('k', ts, {props(1 + keysLeft % s.objects, 0)}));
  for (std::size_t i = 0; i < s.objects / 2; ++i)
    r.events.push_back(replayEvent('k', ts, {replayRecord(static_cast<int>(i + 1), {}, 'e')}));
  return r;
}

// What the score answer and the scene write into a finished document after the stop,
// at their longest.
inline void writeLaterFields(nlohmann::json& document) {
  document["ScoreId"] = 9007199254740992;
  document["scoreTime"] = 12345.678901234567;
}

}  // namespace pellimar_test
