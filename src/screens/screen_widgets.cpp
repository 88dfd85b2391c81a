#include "screens/screen_widgets.h"

#include "app/constants.h"
#include "app/layout.h"
#include "app/outside_services.h"
#include "app/saved_data.h"
#include "app/sounds.h"
#include "app/stash.h"
#include "app/utils_images.h"
#include "app/utils_pulses.h"
#include "app/zorp_fonts.h"
#include "platform/bitmap_text.h"
#include "platform/engine.h"

namespace pellimar::screens {

using namespace platform;

namespace {
Engine& engine() { return Engine::get(); }

std::weak_ptr<Image> g_music;
std::weak_ptr<Group> g_musicParent;
bool g_musicLogBoth = false;
// The touch that went down on the switch; other touches merely passing over it go on.
int g_musicTouch = -1;
}  // namespace

void makePressable(const std::shared_ptr<Image>& img, std::function<void(TouchEvent&)> onRelease, PressOptions opts) {
  if (!img) return;
  std::weak_ptr<Image> weak = img;
  img->touch = [weak, onRelease = std::move(onRelease), opts](TouchEvent& t) {
    auto b = weak.lock();
    if (!b) return false;
    bool held = engine().input().focus(t.id) == b.get();
    if (t.phase == "began") {
      if (opts.blocked && opts.blocked()) return false;
      if (opts.clickOnPress) playSound(mouse_click, 1, true);
      b->setFillColor(0.5, 1, 0.5);
      engine().input().setFocus(b.get(), t.id);
      return true;
    }
    if (!held) return false;  // a drag from elsewhere passing over
    if (t.phase == "ended" || t.phase == "cancelled") {
      engine().input().setFocus(nullptr, t.id);
      if (!opts.clickOnPress && t.phase == "ended") playSound(mouse_click, 1, true);
      b->setFillColor(1, 1, 1);
      if (t.phase == "ended" && onRelease) onRelease(t);
    }
    return true;
  };
}

std::shared_ptr<Image> musicButton() { return g_music.lock(); }

void drawMusicButton(Group& parent, bool logToBoth) {
  if (auto old = g_music.lock()) old->removeSelf();
  g_musicLogBoth = logToBoth;
  g_musicParent = std::static_pointer_cast<Group>(parent.shared_from_this());
  auto img = utils::newImageRect(parent, savedData.play_music ? "btn_music_enabled_45x48_2x.png"
                                                               : "btn_music_disabled_45x48_2x.png",
                                 45, 48);
  g_music = img;
  if (!img) return;
  img->setPosition(screenRight - 25, screenTop + 25);
  img->touch = toggleMusic;
}

bool toggleMusic(TouchEvent& e) {
  if (e.phase != "began") {
    bool mine = e.id == g_musicTouch;
    if (e.phase == "ended" || e.phase == "cancelled") g_musicTouch = -1;
    return mine;
  }
  g_musicTouch = e.id;
  savedData.play_music = !savedData.play_music;
  const char* event = savedData.play_music ? "Turned Music On" : "Turned Music Off";
  if (savedData.play_music)
    startBackgroundMusic();
  else
    stopBackgroundMusic();
  if (g_musicLogBoth)
    logEventBoth(event);
  else
    logGameEvent(event);
  savedData.save();
  if (auto parent = g_musicParent.lock(); parent && !parent->isRemoved()) drawMusicButton(*parent, g_musicLogBoth);
  return true;
}

void growPopup(const std::shared_ptr<Group>& popup, double fromX, double fromY) {
  popup->setPosition(fromX, fromY);
  popup->setScale(0.01, 0.01);
  TweenParams p;
  p.to(Prop::X, _W2).to(Prop::Y, _H2).to(Prop::XScale, 1).to(Prop::YScale, 1);
  p.time = 150;
  transitionStash["popupGrow"] = trackedTo(popup, p);
}

void shrinkPopup(const std::shared_ptr<Group>& popup, double toX, double toY) {
  if (auto it = transitionStash.find("popupGrow"); it != transitionStash.end()) cancelTracked(it->second);
  // Closing: its buttons take no more presses.
  for (auto& c : popup->children()) c->touch = nullptr;
  TweenParams p;
  p.to(Prop::X, toX).to(Prop::Y, toY).to(Prop::XScale, 0.01).to(Prop::YScale, 0.01);
  p.time = 150;
  p.onComplete = [](DisplayObject& o) { o.removeSelf(); };
  transitionStash["popupShrink"] = trackedTo(popup, p);
}

Panel newPanel(double w, double h) {
  Panel p;
  p.group = make<Group>();
  p.base = utils::newImageRect(*p.group, "level_select/popup_base_200x200.png", w, h);
  p.close = utils::newImageRect(*p.group, "level_select/popup_close_button_68x72.png", 34, 36);
  if (p.close) p.close->setPosition(w / 2 - 8, -h / 2 + 8);
  return p;
}

std::shared_ptr<Group> newLoginPopup(Group& parent, const std::string& heading, const std::string& body, double touchX,
                                     double touchY, bool& flag, std::function<void()> onLogin) {
  flag = true;
  const double w = 260, h = 260;
  Panel panel = newPanel(w, h);
  auto g = panel.group;
  RGB yellow = text_colors["yellow"], white = text_colors["white"];
  auto title = make<BitmapText>(ZORP_FONT1, heading, yellow.r, yellow.g, yellow.b, 255);
  title->setScale(0.25, 0.25);
  title->setPosition(0, -h / 2 + 40);
  g->insert(title);
  BitmapTextOptions o;
  o.lineAlign = "LEFT";
  o.wrapWidth = (w - 40) / 0.3;
  auto words = make<BitmapText>(ZORP_FONT2, body, white.r, white.g, white.b, 255, o);
  words->setScale(0.3, 0.3);
  words->setPosition(0, -5);
  g->insert(words);
  auto login = utils::newImageRect(*g, "btn_fb_login_480x74.png", 200, 200 * 74.0 / 480);
  if (login) {
    login->setPosition(0, h / 2 - 40);
    auto& po = utils::pulseOptions(login);
    po.pulseTimeBigger = 400;
    po.pulseTimeSmaller = 600;
    po.scaleBigger = 1.02;
    po.scaleSmaller = 0.98;
    utils::pulseToBigger(login);
  }
  parent.insert(g);
  growPopup(g, touchX, touchY);
  std::weak_ptr<Group> weak = g;
  bool* f = &flag;
  makePressable(panel.close, [weak, f, touchX, touchY](TouchEvent&) {
    *f = false;
    if (auto p = weak.lock()) shrinkPopup(p, touchX, touchY);
  }, {nullptr, true});
  makePressable(login, [weak, f, onLogin](TouchEvent&) {
    if (auto p = weak.lock()) p->removeSelf();
    *f = false;
    if (onLogin) onLogin();
  }, {nullptr, true});
  return g;
}

}  // namespace pellimar::screens
