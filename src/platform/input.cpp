/*
 * Routes touches, keys, typed text and accelerometer readings to their handlers. A touch goes to
 * its focus holder if that can still take it, otherwise through the hit objects and then the
 * global listeners until one claims it. Per-touch state lives in tracks_ from "began" until the
 * touch ends. Handlers may change focus, objects and listeners while they run, so the code works
 * on copies and checks state again after calls.
 */
#include "platform/input.h"

#include <SDL.h>

#include "platform/display.h"

namespace platform {

namespace {
// Children are visited last to first and before their group, so a group is offered a touch only
// after its contents. A hidden, removed or clipped-out group cuts off its whole subtree.
void collect(const ObjectPtr& o, double x, double y, std::vector<ObjectPtr>& out) {
  // Hidden objects take no touches; transparent ones do.
  if (!o->isVisible() || o->isRemoved()) return;
  if (o->isGroup()) {
    auto& g = static_cast<Group&>(*o);
    if (!g.clipContains(x, y)) return;  // what the clip hides takes no touches
    auto& kids = g.children();
    for (size_t i = kids.size(); i-- > 0;) collect(kids[i], x, y, out);
  }
  if (o->touch && o->contentBounds().contains(x, y)) out.push_back(o);
}

// The nearest group around the focus holder that takes its touch over.
ObjectPtr interceptor(DisplayObject& holder, TouchEvent& e) {
  // The shared pointer keeps each group alive while its own handler runs.
  ObjectPtr g = holder.parent() ? holder.parent()->shared_from_this() : nullptr;
  while (g) {
    auto& group = static_cast<Group&>(*g);
    if (!group.isRemoved() && group.interceptTouch && group.touch) {
      auto fn = group.interceptTouch;
      // This stays set to the last group asked even when it declines, so the caller must set the
      // target again before using the event.
      e.target = &group;
      if (fn(e)) return g;
    }
    g = group.parent() ? group.parent()->shared_from_this() : nullptr;
  }
  return nullptr;
}
}  // namespace

// The root itself is not a candidate, and its own clip is not checked.
std::vector<ObjectPtr> hitTest(Group& root, double x, double y) {
  std::vector<ObjectPtr> out;
  auto& kids = root.children();
  for (size_t i = kids.size(); i-- > 0;) collect(kids[i], x, y, out);
  return out;
}

void Input::setFocus(DisplayObject* obj, int touchId) {
  Track& t = tracks_[touchId];
  if (obj) {
    // The pointer is weak, so focus does not keep an object alive; hasFocus still tells a holder
    // that has died from no holder at all.
    t.focus = obj->weak_from_this();
    t.hasFocus = true;
  } else {
    t.focus.reset();
    t.hasFocus = false;
  }
}

DisplayObject* Input::focus(int touchId) const {
  auto it = tracks_.find(touchId);
  if (it == tracks_.end() || !it->second.hasFocus) return nullptr;
  auto p = it->second.focus.lock();
  return p && !p->isRemoved() ? p.get() : nullptr;
}

void Input::setKeyboardFocus(const std::shared_ptr<TextInputTarget>& target) {
  auto old = keyboard_.lock();
  // Both tests are needed: after a holder dies without releasing, keyboardRaw_ is still set while
  // the weak pointer is empty, and clearing the focus must still go on to stop the text input.
  if (keyboardRaw_ == target.get() && old == target) return;
  bool wasActive = keyboardRaw_ != nullptr;
  keyboard_ = target;
  keyboardRaw_ = target.get();
  if (target && !wasActive) SDL_StartTextInput();
  if (!target && wasActive) SDL_StopTextInput();
  // Told last, when the new holder is already in place, so a handler that asks for the focus sees
  // the finished change.
  if (old && old != target) old->onKeyboardFocusLost();
}

void Input::releaseKeyboardFocus(const TextInputTarget* target) {
  // Compared by raw address because a weak pointer can no longer be locked once its object is
  // being destroyed.
  if (!target || target != keyboardRaw_) return;
  keyboard_.reset();
  keyboardRaw_ = nullptr;
  SDL_StopTextInput();
}

TextInputTarget* Input::keyboardFocus() const { return keyboard_.lock().get(); }

bool Input::dispatchTextInput(const std::string& utf8) {
  // Being held drops the text but leaves the focus where it was, so typing resumes afterwards.
  auto t = held() ? nullptr : keyboard_.lock();
  if (t) t->onTextInput(utf8);
  return t != nullptr;
}

bool Input::dispatchTextEditing(const std::string& composition, int cursor) {
  auto t = held() ? nullptr : keyboard_.lock();
  if (t) t->onTextEditing(composition, cursor);
  return t != nullptr;
}

bool Input::dispatchEditKey(EditKey key) {
  auto t = held() ? nullptr : keyboard_.lock();
  if (t) t->onEditKey(key);
  return t != nullptr;
}

void Input::dispatchTouch(Group& root, const std::string& phase, double x, double y, int id) {
  if (held()) {
    // The holder of a touch begun before the dialog came lets go, as at any taken touch.
    auto it = tracks_.find(id);
    if (it == tracks_.end()) return;
    Track t = it->second;
    // Erased before the handler runs, so later phases of this touch find no track and the holder
    // is cancelled just once.
    tracks_.erase(it);
    auto f = t.hasFocus ? t.focus.lock() : nullptr;
    if (f && !f->isRemoved() && f->touch) {
      TouchEvent cancel;
      cancel.phase = "cancelled";
      cancel.x = x;
      cancel.y = y;
      cancel.xStart = t.xStart;
      cancel.yStart = t.yStart;
      cancel.id = id;
      cancel.target = f.get();
      auto fn = f->touch;
      fn(cancel);
    }
    return;
  }
  if (blocked_) {
    if (phase == "ended" || phase == "cancelled") tracks_.erase(id);
    return;
  }
  // A new touch replaces any leftover track under its id, focus included. Begun at (10, 20) and
  // moved to (15, 20), it still reports xStart 10.
  if (phase == "began") tracks_[id] = Track{x, y, {}, false};
  Track& t = tracks_[id];
  TouchEvent e;
  e.phase = phase;
  e.x = x;
  e.y = y;
  e.xStart = t.xStart;
  e.yStart = t.yStart;
  e.id = id;
  bool end = phase == "ended" || phase == "cancelled";
  // Remembered before any handler runs, so finish() can tell whether a handler moved the keyboard
  // focus.
  auto typing = phase == "began" ? keyboard_.lock() : nullptr;
  const DisplayObject* claimedBy = nullptr;
  auto finish = [&] {
    if (end) tracks_.erase(id);
    // A touch that begins anywhere but on the focused text box ends the typing,
    // unless its handler has moved the focus itself.
    if (typing && keyboard_.lock() == typing && claimedBy != typing->focusObject()) setKeyboardFocus(nullptr);
  };

  if (t.hasFocus) {
    auto f = t.focus.lock();
    if (f && !f->isRemoved() && f->touch && phase == "moved") {
      // Only a "moved" phase can be taken over. The old holder gets "cancelled", then the taker
      // receives this same move below as the new focus holder.
      if (auto taker = interceptor(*f, e)) {
        TouchEvent cancel = e;
        cancel.phase = "cancelled";
        cancel.target = f.get();
        auto fn = f->touch;
        fn(cancel);
        setFocus(taker.get(), id);
        f = taker;
      }
    }
    if (f && !f->isRemoved() && f->touch) {
      e.target = f.get();
      auto fn = f->touch;  // the handler may remove its own object
      fn(e);
      claimedBy = f.get();
      finish();
      return;
    }
    // The focused object is gone: the focus is dropped without any event.
    t.hasFocus = false;
    t.focus.reset();
  }
  for (auto& o : hitTest(root, x, y)) {
    // The hit list was made before any handler ran, so an object removed by an earlier one is
    // skipped here.
    if (o->isRemoved() || !o->touch) continue;
    e.target = o.get();
    auto fn = o->touch;
    if (fn(e)) {
      claimedBy = o.get();
      finish();
      return;
    }
    auto it = tracks_.find(id);
    // Objects further down are skipped, but the global listeners still get this event.
    if (it != tracks_.end() && it->second.hasFocus) break;  // took the focus without claiming the touch
  }
  e.target = nullptr;
  for (auto& [lid, fn] : touch_.snapshot()) {
    // A listener removed by an earlier one in this round is not called; one added now waits for
    // the next event.
    if (!touch_.has(lid)) continue;
    if (fn(e)) break;
  }
  finish();
}

bool Input::dispatchKey(const std::string& name, const std::string& phase) {
  if (held()) return false;
  KeyEvent e{name, phase};
  for (auto& [id, fn] : keys_.snapshot())
    if (keys_.has(id) && fn(e)) return true;
  return false;
}

void Input::dispatchAccelerometer(double gx, double gy, double gz) {
  AccelerometerEvent e;
  e.xGravity = gx;
  e.yGravity = gy;
  e.zGravity = gz;
  // If x gravity goes from 0.2 to 0.5, xInstant is 0.3. The first reading is compared with zeros,
  // so its instant values equal its gravity.
  e.xInstant = gx - last_.xGravity;
  e.yInstant = gy - last_.yGravity;
  e.zInstant = gz - last_.zGravity;
  last_ = e;
  for (auto& [id, fn] : accel_.snapshot())
    if (accel_.has(id)) fn(e);
}

}  // namespace platform
