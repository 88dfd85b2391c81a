#pragma once
// The events of a replay as the recorder collects them: frame samples and key events,
// each a list of object records, kept compact while a play runs and written out as the
// replay's JSON only when the recording stops (finished_replay.h thins them first).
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

nlohmann::json toJson(const ReplayRecord& r);
nlohmann::json toJson(const ReplayEvent& e);

}  // namespace pellimar
