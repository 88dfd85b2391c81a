#include "play/finished_replay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "online/server_wire.h"

namespace pellimar {

namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();

std::size_t textLength(const nlohmann::json& number) {
  if (!number.is_number_integer()) return number.dump().size();
  long long v = number.get<long long>();
  std::size_t n = v < 0 ? 2 : 1;
  for (v = v < 0 ? -(v / 10) : v / 10; v; v /= 10) ++n;
  return n;
}

// What each part of an event's text takes quoted (the texts hold no character that
// quotes to more than itself but the quotes): a record {"id":N}, its ,"act":"c", and
// each ,"k":v it carries.
std::size_t recordBase(int id) { return 9 + textLength(id); }
constexpr std::size_t kActCost = 14;
std::uint16_t propCost(ReplayProp p, double v) {
  return static_cast<std::uint16_t>(6 + std::strlen(kReplayPropKeys[static_cast<std::size_t>(p)]) +
                                    textLength(replayNumber(v)));
}

using PropCosts = std::array<std::uint16_t, kReplayPropCount>;

struct ThinnedSize {
  std::size_t events = 0, records = 0, bytes = 0;
};

// One walk of the events under a pair of steps: what it keeps, measured and, if asked,
// written out.
class Thinning {
 public:
  explicit Thinning(const std::vector<ReplayEvent>& events) : events_(events) {
    shells_.reserve(events.size());
    costs_.reserve(events.size());
    for (const ReplayEvent& e : events) {
      shells_.push_back(shellLength(e.type, e.ts));
      std::vector<PropCosts>& costs = costs_.emplace_back();
      costs.reserve(e.o.size());
      for (const ReplayRecord& r : e.o) {
        maxId_ = std::max(maxId_, r.id);
        PropCosts& c = costs.emplace_back();
        for (int p = 0; p < kReplayPropCount; ++p)
          if (written(r, static_cast<ReplayProp>(p)))
            c[static_cast<std::size_t>(p)] = propCost(static_cast<ReplayProp>(p), r.get(static_cast<ReplayProp>(p)));
      }
    }
  }

  ThinnedSize run(double frameStep, double keyStep, std::vector<ReplayEvent>* out) const {
    const bool fold = std::isfinite(frameStep);
    std::vector<Held> held(static_cast<std::size_t>(maxId_) + 1);
    std::vector<int> waiting;  // ids in the order their changes were first held back
    double frameCounter = 0, keyCounter = 0;
    long long lastTs = 0;  // of the newest event, kept or dropped
    ThinnedSize size;

    // The event being written: its records go to out and are counted.
    ReplayEvent* writing = nullptr;
    std::size_t records = 0, bytes = 0;
    auto begin = [&](char type, long long ts, std::size_t shell) {
      if (out) {
        out->push_back(ReplayEvent{type, ts, {}});
        writing = &out->back();
      }
      records = 0;
      bytes = shell;
    };
    auto put = [&](const ReplayRecord& r, std::size_t cost) {
      if (writing) writing->o.push_back(r);
      bytes += cost + (records ? 1 : 0);
      ++records;
    };
    auto end = [&] {
      size.events += 1;
      size.records += records;
      size.bytes += bytes + 1;  // and the comma before the next event
    };
    auto heldFor = [&](int id) -> Held* {
      return id >= 1 && id <= maxId_ && held[static_cast<std::size_t>(id)].waiting ? &held[static_cast<std::size_t>(id)]
                                                                                  : nullptr;
    };
    auto putHeld = [&](Held& h) {
      put(h.r, h.cost());
      h.waiting = false;
    };

    for (std::size_t i = 0; i < events_.size(); ++i) {
      const ReplayEvent& e = events_[i];
      const bool frame = e.type == 'f';
      double& counter = frame ? frameCounter : keyCounter;
      if (counter < (frame ? frameStep : keyStep)) {
        counter += 1;
        lastTs = std::max(lastTs, e.ts);
        if (!frame || !fold) continue;
        for (std::size_t k = 0; k < e.o.size(); ++k) {
          const ReplayRecord& r = e.o[k];
          if (r.act || r.id < 1) continue;
          Held& h = held[static_cast<std::size_t>(r.id)];
          if (!h.waiting) {
            h = Held{};
            h.r.id = r.id;
            h.waiting = true;
            waiting.push_back(r.id);
          }
          h.take(r, cost(i, k));
        }
        continue;
      }
      counter = 0;
      lastTs = std::max(lastTs, e.ts);
      begin(e.type, e.ts, shells_[i]);
      for (std::size_t k = 0; k < e.o.size(); ++k) {
        const ReplayRecord& r = e.o[k];
        Held* h = heldFor(r.id);
        if (h && !r.act) {
          h->take(r, cost(i, k));
          putHeld(*h);
          continue;
        }
        if (h) h->waiting = false;  // created afresh or gone: what was held back is moot
        put(r, recordCost(r, cost(i, k)));
      }
      if (frame) {
        for (int id : waiting)
          if (Held* h = heldFor(id)) putHeld(*h);
        waiting.clear();
      }
      end();
    }
    bool any = false;
    for (int id : waiting) any = any || heldFor(id);
    if (any) {
      begin('f', lastTs, shellLength('f', lastTs));
      for (int id : waiting)
        if (Held* h = heldFor(id)) putHeld(*h);
      end();
    }
    return size;
  }

 private:
  // An object's changes held back from dropped samples, newest value of each property.
  struct Held {
    ReplayRecord r;
    PropCosts costs{};
    bool waiting = false;

    void take(const ReplayRecord& from, const PropCosts& c) {
      for (int p = 0; p < kReplayPropCount; ++p) {
        const auto prop = static_cast<ReplayProp>(p);
        if (!written(from, prop)) continue;
        r.set(prop, from.get(prop));
        costs[static_cast<std::size_t>(p)] = c[static_cast<std::size_t>(p)];
      }
    }
    std::size_t cost() const { return recordCost(r, costs); }
  };

  // toJson leaves out a value that is no number.
  static bool written(const ReplayRecord& r, ReplayProp p) { return r.has(p) && std::isfinite(r.get(p)); }
  static std::size_t recordCost(const ReplayRecord& r, const PropCosts& c) {
    std::size_t n = recordBase(r.id) + (r.act ? kActCost : 0);
    for (int p = 0; p < kReplayPropCount; ++p)
      if (written(r, static_cast<ReplayProp>(p))) n += c[static_cast<std::size_t>(p)];
    return n;
  }
  static std::size_t shellLength(char type, long long ts) {
    return quotedLength(toJson(ReplayEvent{type, ts, {}}).dump());
  }

  const PropCosts& cost(std::size_t event, std::size_t record) const { return costs_[event][record]; }

  const std::vector<ReplayEvent>& events_;
  int maxId_ = 0;
  std::vector<std::size_t> shells_;  // quoted length of each event with no record
  std::vector<std::vector<PropCosts>> costs_;
};

// The smallest whole step above lo, up to hi, for which fits holds, taking that it fails
// at lo and holds at hi (neither is tried).
template <class Fits>
double smallestStep(double lo, double hi, Fits fits) {
  while (hi - lo > 1) {
    const double mid = std::floor((lo + hi) / 2);
    (fits(mid) ? hi : lo) = mid;
  }
  return hi;
}

}  // namespace

std::size_t quotedLength(std::string_view text) {
  std::size_t n = 0;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    n += c == '"' || c == '\\' || c == '/' ? 2 : c < 0x20 || c >= 0x80 ? 6 : 1;
  }
  return n;
}

double pruningStep(std::size_t n, double maxEvents) {
  if (!(static_cast<double>(n) > maxEvents)) return 0;
  if (maxEvents > 0) return std::floor(static_cast<double>(n) / maxEvents);
  return maxEvents == 0 ? kNone  // no sample survives
                        : 0;     // a negative limit keeps all
}

void thinEvents(std::vector<ReplayEvent>& events, double frameStep, double keyStep) {
  std::vector<ReplayEvent> kept;
  Thinning(events).run(frameStep, keyStep, &kept);
  events = std::move(kept);
}

void pruneFrameSamples(std::vector<ReplayEvent>& events, double maxEvents) {
  thinEvents(events, pruningStep(events.size(), maxEvents), 0);
}

void pruneToFit(std::vector<ReplayEvent>& events, double maxEvents, std::size_t fixedBytes,
                const ReplayBudget& budget) {
  const Thinning thinning(events);
  auto fits = [&](double frameStep, double keyStep) {
    const ThinnedSize s = thinning.run(frameStep, keyStep, nullptr);
    return s.events <= budget.events && s.records <= budget.records && fixedBytes + s.bytes <= budget.bytes;
  };
  double frames = 0, keys = 0;
  for (const ReplayEvent& e : events) (e.type == 'f' ? frames : keys) += 1;
  double frameStep = pruningStep(events.size(), maxEvents), keyStep = 0;
  if (!fits(frameStep, 0)) {
    if (std::isfinite(frameStep) && fits(kNone, 0)) {
      // A step as long as the samples drops them all but still folds what they changed
      // into one at the end: one step beyond stands for keeping none.
      const double none = std::max(frames, frameStep) + 1;
      frameStep = smallestStep(frameStep, none, [&](double s) { return fits(s, 0); });
      if (frameStep == none) frameStep = kNone;
    } else {
      frameStep = kNone;
      keyStep = smallestStep(0, std::max(keys - 1, 0.0), [&](double s) { return fits(kNone, s); });
    }
  }
  std::vector<ReplayEvent> kept;
  thinning.run(frameStep, keyStep, &kept);
  events = std::move(kept);
}

void finishReplay(nlohmann::json& document, const std::vector<ReplayObjectEntry>& objects,
                  std::vector<ReplayEvent> events, double maxEvents, const ReplayBudget& budget) {
  nlohmann::json list = nlohmann::json::array();
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const ReplayObjectEntry& o = objects[i];
    list.push_back({{"id", i + 1}, {"w", replayNumber(o.w)}, {"h", replayNumber(o.h)}, {"name", o.name}, {"fn", o.fn}});
  }
  document["objects"] = std::move(list);
  document["events"] = nlohmann::json::array();
  document["num_events"] = events.size();  // as many digits as it will ever take
  pruneToFit(events, maxEvents, quotedLength(replayUploadBody(document)) + kLaterFieldsBytes, budget);
  nlohmann::json written = nlohmann::json::array();
  for (const ReplayEvent& e : events) written.push_back(toJson(e));
  document["events"] = std::move(written);
  document["num_events"] = events.size();
}

}  // namespace pellimar
