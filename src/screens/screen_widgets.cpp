/*
 * Builds display pieces for several screens: a music switch, an animated backdrop, a bare panel
 * with a close button, and a login popup made on that panel. The switch reads and flips
 * savedData.play_music and replaces itself with a new image on a press, so the image a caller was
 * given is good until then. The popup reports to its screen through callbacks. Touch handlers
 * refer to their groups weakly, since a group owning a handler that owned the group would not be
 * freed.
 */
#include "screens/screen_widgets.h"

#include "app/buttons.h"
#include "app/constants.h"
#include "app/layout.h"
#include "app/outside_services.h"
#include "app/popups.h"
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

// Declared ahead because toggleMusic draws a new switch and the switch's handler calls
// toggleMusic. heldTouch is the id of the touch that caused the drawing, or -1 for none.
std::shared_ptr<Image> drawMusicButton(Group& parent, bool logToBoth, int heldTouch);

// Acts on touch-down; the rest of that touch (which lands on the redrawn switch) is its too.
bool toggleMusic(TouchEvent& e, const std::weak_ptr<Group>& parent, const std::weak_ptr<Image>& self, bool logToBoth,
                 int& heldTouch) {
  if (e.phase != "began") {
    // If touch 7 flipped the music, the new switch starts with heldTouch 7 and takes that touch's
    // moves and release, while a move of touch 8 is let through. Read before the release clears
    // the id.
    bool mine = e.id == heldTouch;
    if (e.phase == "ended" || e.phase == "cancelled") heldTouch = -1;
    return mine;
  }
  savedData.play_music = !savedData.play_music;
  const char* event = savedData.play_music ? "Turned Music On" : "Turned Music Off";
  if (savedData.play_music)
    startBackgroundMusic();
  else
    stopBackgroundMusic();
  if (logToBoth)
    logEventBoth(event);
  else
    logGameEvent(event);
  savedData.save();
  if (auto old = self.lock()) old->removeSelf();
  // A parent that is gone or removed gets no new switch, but the flip and its saving stand.
  if (auto p = parent.lock(); p && !p->isRemoved()) drawMusicButton(*p, logToBoth, e.id);
  return true;
}

std::shared_ptr<Image> drawMusicButton(Group& parent, bool logToBoth, int heldTouch) {
  auto img = utils::newImageRect(parent, savedData.play_music ? "btn_music_enabled_45x48_2x.png"
                                                               : "btn_music_disabled_45x48_2x.png",
                                 45, 48);
  if (!img) return img;
  img->setPosition(screenRight - 25, screenTop + 25);
  std::weak_ptr<Group> weakParent = std::static_pointer_cast<Group>(parent.shared_from_this());
  std::weak_ptr<Image> weakSelf = img;
  // mutable, because the handler's own copy of heldTouch is cleared when a touch ends.
  img->touch = [weakParent, weakSelf, logToBoth, heldTouch](TouchEvent& e) mutable {
    return toggleMusic(e, weakParent, weakSelf, logToBoth, heldTouch);
  };
  return img;
}

}  // namespace

std::shared_ptr<Image> drawMusicButton(Group& parent, bool logToBoth) { return drawMusicButton(parent, logToBoth, -1); }

// The order of insertion is the order of drawing: sky, then rays, then ground in front.
void buildSunriseBackdrop(Group& g) {
  if (auto sky = utils::newImageRect(g, "title_screen/title_screen_bg_320x480_2x.png", screenWidth, screenHeight))
    sky->setPosition(centerX, centerY);
  if (auto whole = utils::newImageRectNoGroup("title_screen/sunrise_320x480_2x.png", screenWidth, screenHeight)) {
    auto rays = make<Group>();
    rays->name = "sunrise";
    g.insert(rays);
    rays->insert(whole);
    rays->setPosition(centerX, centerY);
    // On a 320 x 480 screen this makes the image 576 wide, about the screen's diagonal of 577,
    // which is what a turning picture needs to cover the corners.
    rays->setScale(1.8, 1.8);
    rays->setRotation(-360);
    // The starting position and angle repeat those just set on the group, and the options are
    // filled in before the pulse starts.
    auto& o = utils::pulseOptions(rays);
    o.origX = centerX;
    o.origY = centerY;
    o.origRotation = -360;
    o.rotDiff1 = 3600;
    o.rotDiff2 = -3600;
    o.pulseTime1 = o.pulseTime2 = 250000;
    utils::pulseMove1(rays);
  }
  if (auto ground = utils::newImageRect(g, "title_screen/ground_320x181_2x.png", screenWidth, 181))
    ground->setPosition(centerX, screenBottom - 181.0 / 2);
}

// The group is left without a parent for the caller to insert. Its origin is the panel's centre,
// so a 260 x 260 panel has its close button at (122, -122).
Panel newPanel(double w, double h) {
  Panel p;
  p.group = make<Group>();
  p.base = utils::newImageRect(*p.group, "level_select/popup_base_200x200.png", w, h);
  p.close = utils::newImageRect(*p.group, "level_select/popup_close_button_68x72.png", 34, 36);
  if (p.close) p.close->setPosition(w / 2 - 8, -h / 2 + 8);
  return p;
}

std::shared_ptr<Group> newLoginPopup(Group& parent, const std::string& heading, const std::string& body, double touchX,
                                     double touchY, std::function<void(bool)> setShowing,
                                     std::function<void()> onLogin) {
  setShowing(true);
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
  // Wrapping is measured before the text is scaled: 220 / 0.3 is about 733 units, which come out
  // 220 wide on screen.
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
  PressOptions popupButton;
  popupButton.clickOnPress = true;
  makePressable(panel.close, [weak, setShowing, touchX, touchY](TouchEvent&) {
    // The flag falls before the shrinking starts, so the screen takes touches again while the
    // panel closes.
    setShowing(false);
    if (auto p = weak.lock()) shrinkPopup(p, touchX, touchY);
  }, popupButton);
  makePressable(login, [weak, setShowing, onLogin](TouchEvent&) {
    if (auto p = weak.lock()) p->removeSelf();
    // Cleared before onLogin runs, so a popup that onLogin might open can set the flag without
    // having it cleared afterwards.
    setShowing(false);
    if (onLogin) onLogin();
  }, popupButton);
  return g;
}

}  // namespace pellimar::screens
