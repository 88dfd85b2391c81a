#include "play/recorder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "app/constants.h"
#include "app/device_profile.h"
#include "app/layout.h"
#include "app/play_state.h"
#include "app/remote_setting_values.h"
#include "app/startup_trace.h"
#include "app/stash.h"
#include "levels/stages.h"
#include "online/replay_document.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/timers.h"
#include "platform/utf8.h"
#include "play/finished_replay.h"
#include "play/recorded_object.h"
#include "play/replay_events.h"

namespace pellimar {

namespace recorder {

nlohmann::json replay = nlohmann::json::object();
std::weak_ptr<platform::Group> all_static_jewels;
std::weak_ptr<platform::Group> all_icons;
std::weak_ptr<platform::Group> all_dynamic_jewels;

namespace {

// The timer under this key is also the only sign that a recording runs: isRecording() looks for it
// and keeps no flag.
constexpr const char* kSamplingTimer = "recorder";
// These keys are carried over from one recording's document to the next; all others are dropped at
// the start.
constexpr const char* kHeaderKeys[] = {"sw", "sh", "platform", "model", "av"};
// The model is shown to whoever watches the replay: plain printable text of a sane length.
constexpr size_t kMaxModelLength = 64;

// x, y, rotation, alpha, x scale, y scale and the reference point's offset from the
// centre, as the object has them: in the order of ReplayProp.
using RawProps = std::array<double, kReplayPropCount>;

struct Recording {
  double startMs = 0;
  std::vector<ReplayObjectEntry> objects;
  std::vector<std::optional<RawProps>> lastProps;  // by id - 1: what was last written
  std::vector<ReplayEvent> events;
  double bubbleOffset = 0;  // kept for tilt events, which this recorder does not write
  // Set once the document holds as many objects as a replay may: from then on nothing
  // more is written, so the replay shows the play faithfully up to that moment.
  bool full = false;
};

Recording recording;

// Steps through the text by whole UTF-8 characters, so a two-byte letter becomes one '?' and the
// limit counts characters of output, not bytes of input.
std::string printableModel(const std::string& model) {
  std::string out;
  for (size_t i = 0; i < model.size() && out.size() < kMaxModelLength; i = platform::utf8Next(model, i)) {
    unsigned char c = static_cast<unsigned char>(model[i]);
    out += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';  // one mark for each other character
  }
  return out;
}

// With local bounds from 0 to 40 and an xReference of 0, the centre is 20 and the stored offset is
// -20. Empty bounds have no centre, so 0 stands in.
RawProps rawProps(const platform::DisplayObject& o) {
  platform::Bounds b = o.localBounds();
  double cx = b.empty ? 0 : (b.xMin + b.xMax) / 2, cy = b.empty ? 0 : (b.yMin + b.yMax) / 2;
  return {o.x(), o.y(), o.rotation(), o.alpha(), o.xScale(), o.yScale(), o.xReference() - cx, o.yReference() - cy};
}

// Gives 0 both for an object that carries no RecordedObject and for one not yet registered; real
// ids start at 1.
int idOf(const platform::DisplayObject& o) {
  auto* r = dynamic_cast<const RecordedObject*>(&o);
  return r ? r->recorder_object_id : 0;
}

ReplayEvent newEvent(char type) {
  ReplayEvent e;
  e.type = type;
  e.ts = static_cast<long long>(roundHalfUp(platform::nowMs() - recording.startMs, 0));
  return e;
}

// A creation (act 'c') gives every property; an update (act 0) gives what differs from
// what was last written, compared raw, so a change too small for the rounding still
// counts and a slow drift is never lost.
void recordEventObject(ReplayEvent& event, const platform::DisplayObject& obj, int id, char act) {
  auto& last = recording.lastProps;
  // An update needs earlier values. The check also keeps id 0 from becoming an index of -1; such
  // an object is reported and skipped, while the rest of the event goes on.
  if (act != 'c' && (id < 1 || static_cast<size_t>(id) > last.size() || !last[static_cast<size_t>(id - 1)])) {
    std::fprintf(stderr, "ERROR in recordEventObject: last_obj_props was nil for %d\n", id);
    return;
  }
  RawProps now = rawProps(obj);
  ReplayRecord r;
  r.id = id;
  r.act = act;
  if (act == 'c') {
    for (int p = 0; p < kReplayPropCount; ++p) r.set(static_cast<ReplayProp>(p), now[static_cast<size_t>(p)]);
  } else {
    const RawProps& before = *last[static_cast<size_t>(id - 1)];
    if (now[0] != before[0] || now[1] != before[1]) {  // d and h go together
      r.set(ReplayProp::D, now[0]);
      r.set(ReplayProp::H, now[1]);
    }
    for (int p = 2; p < kReplayPropCount; ++p)
      if (now[static_cast<size_t>(p)] != before[static_cast<size_t>(p)])
        r.set(static_cast<ReplayProp>(p), now[static_cast<size_t>(p)]);
  }
  // The raw values are stored before the adjustments below, so the cleared offsets, the shelf's 7
  // and the rounding affect only what is written and never look like a change at the next sample.
  if (last.size() < static_cast<size_t>(id)) last.resize(static_cast<size_t>(id));
  last[static_cast<size_t>(id - 1)] = now;

  // An icon whose reference offset alone has changed ends up with an empty record, which is
  // dropped at the end.
  if (obj.name == "icon") {
    r.clear(ReplayProp::XR);
    r.clear(ReplayProp::YR);
  } else if (obj.name == "shelf" && act == 'c' && r.has(ReplayProp::H)) {
    r.set(ReplayProp::H, r.get(ReplayProp::H) - 7);
  }
  // Positions, angles and offsets become whole numbers, so 12.5 is written as 13. Alpha and scales
  // keep two decimals, as fractions such as 0.35 would vanish in whole numbers.
  for (ReplayProp p : {ReplayProp::D, ReplayProp::H, ReplayProp::R, ReplayProp::XR, ReplayProp::YR})
    if (r.has(p)) r.set(p, roundHalfUp(r.get(p), 0));
  for (ReplayProp p : {ReplayProp::A, ReplayProp::XS, ReplayProp::YS})
    if (r.has(p)) r.set(p, roundHalfUp(r.get(p), 2));
  if (!r.empty()) event.o.push_back(r);
}

void recordFrameEvent() {
  if (recording.full) return;
  ReplayEvent event = newEvent('f');
  for (const auto* tracked : {&all_static_jewels, &all_icons, &all_dynamic_jewels})
    if (auto group = tracked->lock())
      for (const auto& child : group->children()) recordEventObject(event, *child, idOf(*child), 0);
  if (!event.o.empty()) recording.events.push_back(std::move(event));
}

void endSampling() {
  auto it = timerStash.find(kSamplingTimer);
  if (it == timerStash.end()) return;
  it->second.cancel();
  timerStash.erase(it);
}

}  // namespace

void load() {
  traceStartup("load recorder");
  replay = nlohmann::json::object();
  replay["sw"] = replayNumber(screenWidth);
  replay["sh"] = replayNumber(screenHeight);
  replay["platform"] = platform_.name;
  replay["model"] = printableModel(_MODEL);
  replay["av"] = replayNumber(APP_VERSION);
  _recorder_max_events = kDefaultRecorderEvents;
}

// A timer that is still stashed but no longer active counts as not recording, and stopRecording()
// then returns nothing.
bool isRecording() {
  auto it = timerStash.find(kSamplingTimer);
  return it != timerStash.end() && it->second.active();
}

void startRecording(double intervalMs) {
  // The earlier recording is thrown away here: its timer ends and its events are cleared below
  // without a document being built.
  if (isRecording()) {
    std::fprintf(stderr, "ERROR: called startRecording while still recording\n");
    endSampling();
  }
  // A timer of no interval would never let a frame end.
  if (!(intervalMs >= 1)) intervalMs = 100;
  // Starting from an empty object also removes an earlier minimum_drop_height, which would
  // otherwise stay when the new level has none.
  nlohmann::json fresh = nlohmann::json::object();
  for (const char* key : kHeaderKeys)
    if (auto it = replay.find(key); it != replay.end()) fresh[key] = *it;
  replay = std::move(fresh);
  replay["ScoreId"] = -98;
  recording = Recording{};
  recording.startMs = platform::nowMs();
  forgetTrackedGroups();
  if (_current_stage >= 0 && _current_stage <= stagesLength())
    if (const double* m = entry(stages[static_cast<size_t>(_current_stage)].level_min_drop_height, _current_level))
      replay["minimum_drop_height"] = replayNumber(*m);
  timerStash[kSamplingTimer] = platform::Engine::get().timers().performWithDelay(intervalMs, [] { recordFrameEvent(); }, 0);
}

std::optional<nlohmann::json> stopRecording() {
  if (!isRecording()) return std::nullopt;
  endSampling();
  finishReplay(replay, recording.objects, std::move(recording.events), _recorder_max_events);
  nlohmann::json document = replay;
  // Nothing of the level stays: its groups, its objects' last values, the raw events.
  recording = Recording{};
  forgetTrackedGroups();
  return document;
}

void createNewObject(platform::DisplayObject& obj, double w, double h, const std::string& imageFile) {
  if (!isRecording() || recording.full) return;
  if (recording.objects.size() >= kMaxReplayObjects) {
    std::fprintf(stderr, "recorder: the replay holds %zu objects, as many as a replay may; the rest is not recorded\n",
                 recording.objects.size());
    recording.full = true;
    return;
  }
  recording.objects.push_back({w, h, obj.name, imageFile});
  int id = static_cast<int>(recording.objects.size());
  if (auto* r = dynamic_cast<RecordedObject*>(&obj)) r->recorder_object_id = id;
  ReplayEvent event = newEvent('k');
  recordEventObject(event, obj, id, 'c');
  recording.events.push_back(std::move(event));
}

void eraseObject(platform::DisplayObject& obj) {
  if (!isRecording() || recording.full) return;
  int id = idOf(obj);
  if (id < 1 || static_cast<size_t>(id) > recording.objects.size()) return;  // never registered here
  ReplayEvent event = newEvent('k');
  ReplayRecord r;
  r.id = id;
  r.act = 'e';
  event.o.push_back(r);
  recording.events.push_back(std::move(event));
}

void updateBubble(double offset) {
  if (isRecording()) recording.bubbleOffset = roundHalfUp(offset, 3);
}

void forgetTrackedGroups() {
  all_static_jewels.reset();
  all_icons.reset();
  all_dynamic_jewels.reset();
}

}  // namespace recorder
}  // namespace pellimar
