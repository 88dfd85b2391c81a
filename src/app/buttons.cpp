/*
 * Turns a display object into a button by installing one touch handler on it. The input's focus
 * for the touch id is the only press state: "began" claims it, and later phases count only while
 * this button holds it.
 */
#include "app/buttons.h"

#include "app/sounds.h"
#include "app/utils_pulses.h"
#include "platform/engine.h"

namespace pellimar {

using namespace platform;

void makePressable(const ObjectPtr& button, std::function<void(TouchEvent&)> act, PressOptions opts) {
  if (!button) return;
  // Held weakly, since the button owns this handler and a shared pointer would keep both alive
  // forever.
  std::weak_ptr<DisplayObject> weak = button;
  button->touch = [weak, act = std::move(act), opts = std::move(opts)](TouchEvent& t) {
    auto b = weak.lock();
    if (!b) return false;
    Input& input = Engine::get().input();
    if (t.phase == "began") {
      if (opts.blocked && opts.blocked()) return false;
      if (opts.stopPulse) utils::cancelPulse(b);
      if (opts.clickOnPress) playSound(mouse_click, 1, true);
      if (opts.actOnPress) {
        if (act) act(t);
      } else {
        if (opts.pressedScale != 1) b->setScale(opts.pressedScale, opts.pressedScale);
        if (opts.pressedStretch != 1) b->setYScale(opts.pressedStretch);
        b->setFillColor(0.5, 1, 0.5);
      }
      input.setFocus(b.get(), t.id);
      return true;
    }
    if (input.focus(t.id) != b.get()) return false;  // a drag from elsewhere passing over
    if (t.phase == "ended" || t.phase == "cancelled") {
      // Focus is released before act runs, as act may leave the scene.
      input.setFocus(nullptr, t.id);
      if (opts.actOnPress) return true;
      const bool released = t.phase == "ended";
      if (released && !opts.clickOnPress) playSound(mouse_click, 1, true);
      // A cancelled press always restores the look, because no action follows to rebuild the
      // scene.
      if (opts.restoreOnRelease || !released) {
        b->setFillColor(1, 1, 1);
        if (opts.pressedScale != 1 || opts.pressedStretch != 1) b->setScale(1, 1);
      }
      if (released && act) act(t);
    }
    return true;
  };
}

}  // namespace pellimar
