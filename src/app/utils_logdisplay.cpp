/*
 * Draws a numbered debug line on the stage in one of eight rows, which are used in turn. The two
 * counters outlive the call and are shared by all callers.
 */
#include "app/utils_logdisplay.h"

#include "app/constants.h"
#include "app/layout.h"
#include "app/zorp_fonts.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/input.h"

namespace pellimar::utils {

using platform::Engine;

namespace {
int g_logRow = 0, g_logLine = 0;
constexpr int kLogRows = 8;
}  // namespace

void logdisplay(const std::string& text, const std::string& color, std::optional<int> restart) {
  if (restart) {
    g_logRow = g_logLine = *restart;
  } else {
    ++g_logRow;
    ++g_logLine;
  }
  // Only the row wraps; the ninth line lands in row 1 but is numbered 9.
  if (g_logRow > kLogRows) g_logRow = 1;
  auto it = text_colors.find(color);
  RGB c = it != text_colors.end() ? it->second : RGB{255, 128, 128};
  platform::BitmapTextOptions o;
  o.background = platform::TextBackground{0, 0, 0, 0.8, 30, 30, 30, 30};
  auto t = std::make_shared<platform::BitmapText>(ZORP_FONT2, std::to_string(g_logLine) + ". " + text, c.r, c.g, c.b,
                                                   255, o);
  t->setScale(0.33, 0.33);
  t->setPosition(_W2, _H * g_logRow / 9);
  // The text owns this handler, so a strong pointer would make it keep itself alive.
  std::weak_ptr<platform::BitmapText> weak = t;
  t->touch = [weak](platform::TouchEvent&) {
    if (auto s = weak.lock()) s->removeSelf();
    return true;
  };
  Engine::get().stage().insert(t);
}

}  // namespace pellimar::utils
