/*
 * Alerts and web addresses take one of two routes, chosen by headless(). In a headless run an
 * alert waits in g_pending until answerAlert takes it out and runs its callback at once; otherwise
 * a native box blocks showAlert, and the callback follows through a zero-delay timer. An address
 * is added to g_opened on either route.
 */
#include "platform/alerts.h"

#include <SDL.h>

#include <cstdio>

#include "platform/engine.h"
#include "platform/headless_browser.h"
#include "platform/timers.h"

namespace platform {

namespace {
std::vector<Alert> g_pending;
std::vector<std::string> g_opened;
// Having no engine counts as headless, so the native route can rely on Engine::get().
bool headless() { return !Engine::instance() || Engine::instance()->options().headless; }

// For the run's log: one line, nothing a terminal would act on.
std::string oneLine(const std::string& text) {
  std::string out;
  // Read as unsigned so that UTF-8 bytes from 0x80 up pass through; as negative chars they would
  // fall below 0x20 and become '?'.
  for (unsigned char c : text) {
    if (c == '\n') out += "\\n";
    else if (c < 0x20 || c == 0x7f) out += '?';
    else out += static_cast<char>(c);
  }
  return out;
}

// A headless run has no one to see an alert: it says so on stderr.
void logHeadless(const Alert& a) {
  std::string buttons;
  for (size_t i = 0; i < a.buttons.size(); ++i) buttons += " [" + std::to_string(i + 1) + ": " + oneLine(a.buttons[i]) + "]";
  std::fprintf(stderr, "alert: %s | %s |%s\n", oneLine(a.title).c_str(), oneLine(a.message).c_str(), buttons.c_str());
}
}  // namespace

void showAlert(Alert a) {
  if (headless()) {
    logHeadless(a);
    g_pending.push_back(std::move(a));
    return;
  }
  std::vector<SDL_MessageBoxButtonData> buttons;
  // Ids start at 1 to match onComplete, which leaves 0 for a dismissal.
  for (size_t i = 0; i < a.buttons.size(); ++i)
    buttons.push_back({0, static_cast<int>(i + 1), a.buttons[i].c_str()});
  SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION, nullptr, a.title.c_str(), a.message.c_str(),
                          static_cast<int>(buttons.size()), buttons.data(), nullptr};
  int hit = 0;
  // A box that could not be shown counts as dismissed, as does SDL's -1 for one closed without a
  // button.
  if (SDL_ShowMessageBox(&data, &hit) != 0) hit = 0;
  if (hit < 0) hit = 0;
  // Answer between frames, like any other callback.
  auto fn = a.onComplete;
  if (fn) Engine::get().timers().performWithDelay(0, [fn, hit]() { fn(hit); });
}

std::vector<Alert>& pendingAlerts() { return g_pending; }

void answerAlert(size_t i, int buttonIndex) {
  if (i >= g_pending.size()) return;
  // Taken out before the callback runs, because the callback may show another alert and so change
  // g_pending.
  Alert a = g_pending[i];
  g_pending.erase(g_pending.begin() + static_cast<long>(i));
  // An index outside the buttons skips only this log line; the callback still receives it.
  if (buttonIndex >= 1 && buttonIndex <= static_cast<int>(a.buttons.size()))
    std::fprintf(stderr, "alert answered: %s\n", oneLine(a.buttons[static_cast<size_t>(buttonIndex - 1)]).c_str());
  if (a.onComplete) a.onComplete(buttonIndex);
}

bool openURL(const std::string& url) {
  g_opened.push_back(url);
  if (headless()) {
    auto* e = Engine::instance();
    if (e && e->headlessBrowser().enabled()) {
      std::fprintf(stderr, "browser (followed by the headless browser aid): %s\n", oneLine(url).c_str());
      e->headlessBrowser().visit(url);
    } else {
      std::fprintf(stderr, "browser (not opened in a headless run): %s\n", oneLine(url).c_str());
    }
    return true;
  }
  return SDL_OpenURL(url.c_str()) == 0;
}

const std::vector<std::string>& openedURLs() { return g_opened; }

}  // namespace platform
