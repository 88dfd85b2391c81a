#pragma once
// How faithfully a replay document plays back: played on a clock of its own up to a hair
// before its last event, where every shown object has all but reached its last recorded
// place, and measured against that place. Shared by the tests and the replay bench.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "online/replay_document.h"
#include "platform/display.h"
#include "screens/replay_fit.h"
#include "screens/replay_playback.h"

namespace pellimar_test {

// Where the recording leaves each object that is still there: the last position its
// records gave it, in recording units.
inline std::map<int, std::pair<double, double>> lastSamples(const pellimar::ReplayDocument& d) {
  using pellimar::ReplayProp;
  std::map<int, std::pair<double, double>> at;
  for (const auto& ev : d.events) {
    if (ev.t != 'f' && ev.t != 'k') continue;
    for (const auto& r : ev.o) {
      if (r.act == 'e')
        at.erase(r.id);
      else if (r.has(ReplayProp::D) && r.has(ReplayProp::H))
        at[r.id] = {r.get(ReplayProp::D), r.get(ReplayProp::H)};
    }
  }
  return at;
}

struct ReplayFidelity {
  int objects = 0;  // shown objects compared
  double worstOff = 0;  // recording units, between a shown object and its last sample
};

// Plays doc into group (placed by the fit) at frames of frameMs and compares.
inline ReplayFidelity replayFidelity(const std::shared_ptr<const pellimar::ReplayDocument>& doc,
                                     const pellimar::ReplayFit& fit, const platform::GroupPtr& group, double frameMs) {
  ReplayFidelity out;
  const double lastTs = doc->events.empty() ? 0 : doc->events.back().ts;
  pellimar::ReplayPlayback check(doc, fit.scale, group);
  double now = 1;
  check.onReplayFrame(now);
  while (check.movieTime() + frameMs < lastTs) check.onReplayFrame(now += frameMs);
  if (check.onReplayFrame(now + (lastTs - 1e-3 - check.movieTime()))) return out;  // ended: nothing left to compare
  for (const auto& [id, at] : lastSamples(*doc)) {
    const pellimar::ShownReplayObject* o = check.shown(id);
    if (!o) continue;
    ++out.objects;
    out.worstOff =
        std::max(out.worstOff, std::hypot(o->image->x() / fit.scale - at.first, o->image->y() / fit.scale - at.second));
  }
  return out;
}

}  // namespace pellimar_test
