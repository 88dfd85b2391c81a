/*
 * Plays a parsed recording by moving images in a display group. A frame call advances the movie
 * clock, applies the events that have come due, then eases the shown objects toward the next frame
 * sample. Record ids count from 1, and the id less one indexes both the document's object list and
 * the slots here; a slot is empty until a creation fills it and again after an ending. Recorded
 * positions and sizes are multiplied by the replay scale, while angles, alpha and image scales are
 * used as they stand.
 */
#include "screens/replay_playback.h"

#include <cstdio>

#include "app/utils_images.h"

namespace pellimar {

using platform::Image;

// The slots are sized through document_, since the parameter has been moved from by then. This
// relies on document_ being declared before shownObjects_ and on the document not being null.
ReplayPlayback::ReplayPlayback(std::shared_ptr<const ReplayDocument> document, double replayScale,
                               platform::GroupPtr replayGroup)
    : document_(std::move(document)),
      replayScale_(replayScale),
      replayGroup_(std::move(replayGroup)),
      nextEventIndex_(0),
      shownObjects_(document_->objects.size()) {}

// The pointer leads into the slot itself, so do not keep it across frames: an ending record or a
// restart empties the slot.
const ShownReplayObject* ReplayPlayback::shown(int id) const {
  if (id < 1 || static_cast<std::size_t>(id) > shownObjects_.size()) return nullptr;
  const auto& slot = shownObjects_[static_cast<std::size_t>(id - 1)];
  return slot ? &*slot : nullptr;
}

bool ReplayPlayback::onReplayFrame(double now) {
  if (!nextEventIndex_) {
    nextEventIndex_ = 0;
    lastFrameTime_.reset();
  }
  // The first frame passes over the count-in at once.
  movieTime_ = lastFrameTime_ ? movieTime_ + (now - *lastFrameTime_) * playbackSpeed : kStartMs;
  // Updated while paused too, so the length of a pause is not added to the clock on resuming. At
  // speed 4 a 16 ms frame adds 64 ms.
  lastFrameTime_ = now;

  const auto& events = document_->events;
  // Ends one past the last due event. An event stamped exactly at the clock is due, and the scan
  // stops at the first later one, so events must be in time order.
  std::size_t pending = *nextEventIndex_;
  while (pending < events.size() && !(events[pending].ts > movieTime_)) ++pending;
  for (std::size_t i = *nextEventIndex_; i < pending; ++i) apply(events[i]);
  // The last event coming due ends the round, and its effect is cleared within the same call.
  if (pending == events.size()) {
    restart();
    return true;
  }
  nextEventIndex_ = pending;
  interpolate();
  return false;
}

// The time of 0 is a placeholder: apply goes on with the same record and stamps the event's time.
void ReplayPlayback::create(int id) {
  const ReplayDocumentObject& o = document_->objects[static_cast<std::size_t>(id - 1)];
  if (o.fn.empty()) return;
  // An image that cannot be loaded leaves its object unshown.
  if (auto image = utils::newImageRect(*replayGroup_, o.fn, o.w * replayScale_, o.h * replayScale_))
    shownObjects_[static_cast<std::size_t>(id - 1)] = ShownReplayObject{image, 0};
}

void ReplayPlayback::apply(const ReplayDocumentEvent& event) {
  if (event.t != 'f' && event.t != 'k') return;  // "b", the tilt widget's, changes nothing here
  const double s = replayScale_;
  for (const ReplayRecord& r : event.o) {
    auto& slot = shownObjects_[static_cast<std::size_t>(r.id - 1)];
    // A creation for an object already shown only updates it.
    if (!slot && r.act == 'c') create(r.id);
    if (!slot) {
      ++unshownRecords_;
      continue;
    }
    Image& image = *slot->image;
    if (r.act == 'e') {
      image.removeSelf();
      slot.reset();
      continue;
    }
    // The reference point first, so that the position set after it is where that point sits.
    if (r.has(ReplayProp::XR) || r.has(ReplayProp::YR)) {
      // Read before and written back after, so x and y keep their numbers whatever the change of
      // reference does to them.
      const double x = image.x(), y = image.y();
      image.setReference(r.has(ReplayProp::XR) ? r.get(ReplayProp::XR) : image.xReference(),
                         r.has(ReplayProp::YR) ? r.get(ReplayProp::YR) : image.yReference());
      image.setPosition(x, y);
    }
    if (r.has(ReplayProp::D) && r.has(ReplayProp::H))
      image.setPosition(r.get(ReplayProp::D) * s, r.get(ReplayProp::H) * s);
    if (r.has(ReplayProp::R)) image.setRotation(r.get(ReplayProp::R));
    if (r.has(ReplayProp::A)) image.setAlpha(r.get(ReplayProp::A));
    if (r.has(ReplayProp::XS)) image.setXScale(r.get(ReplayProp::XS));
    if (r.has(ReplayProp::YS)) image.setYScale(r.get(ReplayProp::YS));
    slot->time_of_last_positioning = event.ts;
  }
}

// Works in steps from the present values. From x 100 at 2000 ms toward 200 at 2100 ms, a frame at
// 2025 takes a quarter of the way, to 125; one at 2050 takes 25/75 of the remaining 75, to 150.
void ReplayPlayback::interpolate() {
  const auto& events = document_->events;
  std::size_t i = *nextEventIndex_;
  while (i < events.size() && !(events[i].t == 'f' && events[i].ts > movieTime_)) ++i;
  if (i == events.size()) return;
  const ReplayDocumentEvent& next = events[i];
  const double s = replayScale_;
  for (const ReplayRecord& r : next.o) {
    // A record that creates or ends an object is no point to move toward; it takes effect when its
    // event is due.
    if (r.act) continue;
    auto& slot = shownObjects_[static_cast<std::size_t>(r.id - 1)];
    if (!slot) continue;
    const double span = next.ts - slot->time_of_last_positioning;
    if (!(span > 0)) continue;
    // The share of the remaining way that the time gone is of the time remaining.
    const double f = (movieTime_ - slot->time_of_last_positioning) / span;
    Image& image = *slot->image;
    auto toward = [f](double from, double to) { return from + (to - from) * f; };
    if (r.has(ReplayProp::D) && r.has(ReplayProp::H))
      image.setPosition(toward(image.x(), r.get(ReplayProp::D) * s), toward(image.y(), r.get(ReplayProp::H) * s));
    if (r.has(ReplayProp::R)) image.setRotation(toward(image.rotation(), r.get(ReplayProp::R)));
    if (r.has(ReplayProp::A)) image.setAlpha(toward(image.alpha(), r.get(ReplayProp::A)));
    if (r.has(ReplayProp::XS)) image.setXScale(toward(image.xScale(), r.get(ReplayProp::XS)));
    if (r.has(ReplayProp::YS)) image.setYScale(toward(image.yScale(), r.get(ReplayProp::YS)));
    // The next share is measured from here; with the older time, way already covered would be
    // counted again.
    slot->time_of_last_positioning = movieTime_;
  }
}

void ReplayPlayback::restart() {
  nextEventIndex_.reset();
  if (unshownRecords_)
    std::printf("scene_replay: %zu records of objects not shown were passed over\n", unshownRecords_);
  unshownRecords_ = 0;
  // A fresh empty group where the old one was, under what lies above it.
  auto fresh = platform::make<platform::Group>();
  // Position is all that is copied, because the replay scale is applied to the objects and not to
  // the group.
  fresh->setPosition(replayGroup_->x(), replayGroup_->y());
  if (platform::Group* parent = replayGroup_->parent())
    parent->insertAt(static_cast<std::size_t>(parent->indexOf(replayGroup_.get())), fresh);
  replayGroup_->removeSelf();
  replayGroup_ = fresh;
  for (auto& slot : shownObjects_) slot.reset();
}

}  // namespace pellimar
