/*
 * Keeps one message on the stage together with its delete timer and its fade. Showing a message
 * clears the former one first; the timer or a caller then starts the fade, and its completion
 * clears the record.
 */
#include "app/utils_message.h"

#include "app/constants.h"
#include "app/layout.h"
#include "app/pausable_transitions.h"
#include "app/zorp_fonts.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/timers.h"
#include "platform/tweens.h"

namespace pellimar::utils {

using platform::Engine;
using platform::Prop;
using platform::TweenParams;

namespace {
struct Message {
  std::shared_ptr<platform::BitmapText> text;
  platform::TimerHandle deleteTimer;
  TransitionHandle fade;
};
Message g_message;

// The timer and the fade are cancelled along with the text: a timer left running would later fade
// out the message that came after. Works with nothing on show too.
void removeMessageNow() {
  g_message.deleteTimer.cancel();
  cancelTracked(g_message.fade);
  if (g_message.text) g_message.text->removeSelf();
  g_message = {};
}
}  // namespace

void simple_message_show(const std::string& text, std::optional<double> durationMs, const std::string& color) {
  removeMessageNow();
  auto it = text_colors.find(color);
  RGB c = it != text_colors.end() ? it->second : text_colors["yellow"];
  platform::BitmapTextOptions o;
  o.align = "CENTER";
  o.lineAlign = "CENTER";
  o.wrapWidth = 840;
  o.background = platform::TextBackground{0, 0, 0, 0.8, 30, 30, 30, 30};
  auto t = std::make_shared<platform::BitmapText>(ZORP_FONT2, text, c.r, c.g, c.b, 255, o);
  t->setReferencePoint(platform::RefPoint::TopCenter);
  t->setScale(0.33, 0.33);
  t->setPosition(_W2, screenTop + 18);
  // Above every scene: it belongs to none and survives scene changes.
  Engine::get().stage().insert(t);
  g_message.text = t;
  // Without a duration the message stays until it is deleted or replaced.
  if (durationMs) g_message.deleteTimer = Engine::get().timers().performWithDelay(*durationMs, [] { simple_message_delete(); });
}

void simple_message_delete() {
  if (!g_message.text) return;
  TweenParams p;
  p.to(Prop::Alpha, 0);
  p.time = 200;
  p.onComplete = [](platform::DisplayObject&) { removeMessageNow(); };
  // The text stays in g_message while it fades, so messageShowing() is still true during these 200
  // ms.
  g_message.fade = trackedTo(g_message.text, p);
}

bool messageShowing() { return g_message.text != nullptr; }

}  // namespace pellimar::utils
