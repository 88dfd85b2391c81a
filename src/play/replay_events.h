#pragma once
// The events of a replay as the recorder collects them: frame samples and key events,
// each a list of object records, kept compact while a play runs and written out as the
// replay's JSON only when the recording stops.
#include <nlohmann/json.hpp>
#include <vector>

#include "app/replay_record.h"

namespace pellimar {

struct ReplayEvent {
  char type = 'f';  // 'f' a frame sample, 'k' a key event
  long long ts = 0;  // ms since the recording started
  std::vector<ReplayRecord> o;
};

// Half up to the given number of decimals: floor(v * 10^decimals + 0.5) / 10^decimals.
double roundHalfUp(double v, int decimals);

// A number for the replay: an integer when the value is whole, so that 135 is written
// 135 and not 135.0.
nlohmann::json replayNumber(double v);

// Thins the frame samples when there are more than maxEvents events: with
// step = floor(n / maxEvents), each kept sample follows step dropped ones. Key events all
// stay, so the result can still exceed the limit. A limit of 0 drops every frame sample;
// a negative (or not-a-number) limit prunes nothing.
void pruneFrameSamples(std::vector<ReplayEvent>& events, double maxEvents);

nlohmann::json toJson(const ReplayRecord& r);
nlohmann::json toJson(const ReplayEvent& e);

}  // namespace pellimar
