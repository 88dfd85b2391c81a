/*
 * Keeps a table from each object's address to its running and paused tween records. trackedTo
 * starts a tween, records it and wraps its onComplete so that the record goes when the tween ends.
 * pauseTransitions cancels the tweens and moves their records, cut down to what remains, to the
 * paused list, from which resumeTransitions starts new tweens through trackedTo. The table is one
 * static object shared by all these functions and has no lock.
 */
#include "app/pausable_transitions.h"

#include <algorithm>
#include <unordered_map>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/engine.h"

namespace pellimar {

using platform::DisplayObject;
using platform::ObjectPtr;
using platform::TweenParams;

namespace {

struct Record {
  TweenParams params;  // targets, time, delay and the caller's callbacks
  double startTime = 0;
  TransitionHandle handle;
};

struct Tracked {
  // Tells whether the address used as key still belongs to the object the entry was made for, as a
  // later object can get the same address. Being weak, it does not keep the object alive.
  std::weak_ptr<DisplayObject> object;
  std::vector<std::shared_ptr<Record>> running;
  std::vector<std::shared_ptr<Record>> paused;
};

std::unordered_map<const DisplayObject*, Tracked>& table() {
  static std::unordered_map<const DisplayObject*, Tracked> t;
  return t;
}

// The entry of a live object; a stale entry of a dead object at the same address is reset.
Tracked& entryFor(const ObjectPtr& obj) {
  Tracked& t = table()[obj.get()];
  if (t.object.lock() != obj) t = Tracked{obj, {}, {}};
  return t;
}

Tracked* find(const DisplayObject* obj) {
  auto it = table().find(obj);
  if (it == table().end()) return nullptr;
  auto live = it->second.object.lock();
  if (!live || live.get() != obj) {
    table().erase(it);
    return nullptr;
  }
  return &it->second;
}

void removeRecord(const DisplayObject* obj, const Record* rec) {
  if (Tracked* t = find(obj)) {
    auto& r = t->running;
    r.erase(std::remove_if(r.begin(), r.end(), [&](const auto& x) { return x.get() == rec; }), r.end());
    // An entry with paused records has to stay, or a resume would find nothing. The erase destroys
    // what t and r refer to, so neither may be used after it.
    if (r.empty() && t->paused.empty()) table().erase(obj);
  }
}

}  // namespace

TransitionHandle trackedTo(const ObjectPtr& obj, TweenParams params) {
  if (!obj) return {};
  auto rec = std::make_shared<Record>();
  // Copied before onComplete is wrapped below, so the record holds the caller's own callback and a
  // resume wraps it once, not a wrapper inside a wrapper.
  rec->params = params;
  rec->params.easing = platform::Easing::Linear;  // a resume always runs linearly
  rec->startTime = platform::nowMs();
  Tracked& t = entryFor(obj);
  t.running.push_back(rec);

  auto callerComplete = params.onComplete;
  std::weak_ptr<Record> weakRec = rec;
  const DisplayObject* key = obj.get();
  // The record is removed before the caller's callback runs, so that callback no longer finds the
  // finished tween among the running ones. If the record was dropped earlier, lock() gives null
  // and just the caller's part runs.
  params.onComplete = [weakRec, key, callerComplete](DisplayObject& o) {
    if (auto r = weakRec.lock()) removeRecord(key, r.get());
    if (callerComplete) callerComplete(o);
  };
  TransitionHandle h;
  h.tween = platform::Engine::get().tweens().to(obj, std::move(params));
  h.object = obj;
  rec->handle = h;
  return h;
}

void pauseTransitions(const ObjectPtr& obj) {
  if (!obj) return;
  Tracked& t = entryFor(obj);
  t.paused.clear();
  double now = platform::nowMs();
  for (auto& rec : t.running) {
    double start = rec->startTime, delay = rec->params.delay;
    double time = rec->params.time.value_or(500);
    // With a start at 1000, a delay of 200 and a time of 500, a pause at 1100 leaves a delay of
    // 100 and the full time; a pause at 1400 leaves no delay and 1000 + 200 + 500 - 1400 = 300 of
    // the time.
    if (now < start + delay) {
      rec->params.delay = start + delay - now;
    } else {
      rec->params.time = start + delay + time - now;
      rec->params.delay = 0;
    }
    rec->handle.tween.cancel();
    t.paused.push_back(rec);
  }
  t.running.clear();
}

void resumeTransitions(const ObjectPtr& obj) {
  if (!obj) return;
  Tracked* t = find(obj.get());
  if (!t) return;
  // Taken out first: a second resume after one pause must not start them again.
  auto paused = std::move(t->paused);
  t->paused.clear();
  // Each gets a new record with a new start time, so a later pause measures from this resume.
  // Handles given out before the pause belong to the cancelled tweens; runningTransitions returns
  // the new ones.
  for (auto& rec : paused) trackedTo(obj, rec->params);
}

void cancelTracked(const TransitionHandle& h) {
  if (auto obj = h.object.lock()) {
    if (Tracked* t = find(obj.get())) {
      auto& r = t->running;
      r.erase(std::remove_if(r.begin(), r.end(), [&](const auto& x) { return x->handle == h; }), r.end());
    }
  }
  // Done even if the object is gone or has no entry, as the handle alone is enough to cancel the
  // tween.
  platform::TweenHandle tw = h.tween;
  tw.cancel();
}

std::vector<TransitionHandle> runningTransitions(const ObjectPtr& obj) {
  std::vector<TransitionHandle> out;
  if (!obj) return out;
  if (Tracked* t = find(obj.get()))
    for (auto& r : t->running) out.push_back(r->handle);
  return out;
}

// Drops the records without cancelling a tween; one that still completes afterwards calls the
// caller's callback as usual.
void forgetAllTracked() { table().clear(); }

size_t trackedCount(const ObjectPtr& obj) {
  Tracked* t = obj ? find(obj.get()) : nullptr;
  return t ? t->running.size() : 0;
}

size_t pausedCount(const ObjectPtr& obj) {
  Tracked* t = obj ? find(obj.get()) : nullptr;
  return t ? t->paused.size() : 0;
}

}  // namespace pellimar
