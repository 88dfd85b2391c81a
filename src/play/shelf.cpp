// The shelf: icons in slots, filling, shifting and refilling, and dragging jewels out.
#include "play/shelf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/layout.h"
#include "app/play_state.h"
#include "app/stash.h"
#include "app/zorp_fonts.h"
#include "platform/bitmap_text.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/tweens.h"
#include "play/level_state.h"
#include "play/recorder.h"

namespace pellimar {

using namespace platform;

namespace {
// Fills the shelf with icons and turns a drag from one of them into a jewel with a physics body.
// Slots count from 1 while children of iconsGroup count from 0, and child order is slot order. A
// touch hides the icon and keeps the new jewel in the global _jewel; the release either restores
// the icon or removes it and has shiftShelf close the gap and refill. An empty shelf starts the
// success countdown.
Engine& engine() { return Engine::get(); }

// Prints without trailing zeros, so 40 gives "40" and 37.5 gives "37.5".
std::string number(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.14g", v);
  return b;
}

}  // namespace

// Needs a level with a non-empty icon list: with no entries, size() - 1 would wrap round.
// fillShelf returns early in that case.
const shelf_icon_entry& LevelState::randomEntry() {
  const auto& icons = *entry(levels->level_icons, level());
  std::uniform_int_distribution<size_t> d(0, icons.size() - 1);
  return icons[d(engine().random())];
}

IconPtr LevelState::iconAt(int i) const {
  return iconsGroup && i < iconsGroup->numChildren() ? std::dynamic_pointer_cast<Icon>(iconsGroup->child(i)) : nullptr;
}

double LevelState::shelfIconY() const { return shelfMiddleY - 7 + statusBarOffset / 2; }

// Slot 1 is the rightmost. slotCount must be set before this is called, since choose-any levels
// divide by it.
double LevelState::shelfSlotX(int slot) const {
  if (chooseAny()) {
    // With a screen from 0 to 480 and 6 slots, w is 80: slot 1 is centred at 440 and slot 6 at 40.
    double w = (screenRight - screenLeft) / slotCount;
    return screenLeft + w * (slotCount - slot + 1) - w / 2;
  }
  // Neighbours end up ICON_SPACING + ICON_SIZE apart. With spacing 10, size 40 and a right edge of
  // 480, slot 1 is at 455 and slot 2 at 405.
  return screenRight + ICON_SPACING / 2 - slot * (ICON_SPACING + ICON_SIZE / 2) - (slot - 1) * ICON_SIZE / 2;
}

std::string iconCaption(double width, double height) { return number(width) + " x " + number(height); }

IconPtr LevelState::createIcon(const shelf_icon_entry& e) {
  auto icon = std::make_shared<Icon>();
  icon->entry = e;
  icon->color = e.color.empty() ? defaultJewelColor(e.shape, e.width, e.height) : e.color;
  // The invisible rectangle reaches past the icon square by 50 above and below, and by 40 at each
  // side, or 16 on choose-any levels.
  double hitW = ICON_SIZE + (chooseAny() ? 32 : 80), hitH = ICON_SIZE + 100;
  auto hit = make<RectShape>(hitW, hitH);
  hit->setAlpha(0);
  hit->setPosition(ICON_SIZE / 2, ICON_SIZE / 2);
  icon->insert(hit);
  // The clamp keeps long jewels visible: a 200 x 20 jewel has ratio 10, is held to 4, and is drawn
  // a quarter of ICON_SIZE high.
  double r = std::clamp(e.width / e.height, 0.25, 4.0);
  double pw = ICON_SIZE, ph = ICON_SIZE;
  if (e.height < e.width)
    ph = ICON_SIZE / r;
  else
    pw = ICON_SIZE * r;
  auto pic = newJewelPicture(e.shape, icon->color, pw, ph);
  pic->setPosition(ICON_SIZE / 2, ICON_SIZE / 2);
  pic->setRotation(e.rotation);
  icon->insert(pic);
  auto caption = make<BitmapText>(ZORP_FONT3, iconCaption(e.width, e.height), 255, 255, 255, 255);
  caption->setReferencePoint(RefPoint::TopCenter);
  caption->setScale(0.5, 0.5);
  caption->setPosition(ICON_SIZE / 2, ICON_SIZE + 5);
  icon->insert(caption);
  std::weak_ptr<Icon> weakIcon = icon;
  // The closure is stored in the icon itself, so holding the icon strongly would keep it alive for
  // good.
  icon->touch = [weakIcon, weakLevel = weak_from_this()](TouchEvent& t) {
    auto i = weakIcon.lock();
    auto level = weakLevel.lock();
    return i && level ? level->onIconTouch(i, t) : false;
  };
  iconsGroup->insert(icon);
  return icon;
}

void LevelState::add_icon(const shelf_icon_entry& e, int slot) {
  IconPtr icon = createIcon(e);
  // Name, position and alpha are set before the recorder call, which reads them for the creation
  // record.
  icon->name = "icon";
  icon->setReferencePoint(RefPoint::Center);
  icon->iconIndex = slot;
  icon->setPosition(shelfSlotX(slot), shelfIconY());
  // An alpha below 1 also locks the icon, as onIconTouch refuses it until it is raised to 1.
  icon->setAlpha(0.2);
  recorder::createNewObject(*icon, ICON_SIZE, ICON_SIZE, jewelPictureName(e.shape, icon->color));
  iconsPlaced += 1;
}

void LevelState::fillShelf() {
  iconsPlaced = 0;
  slotCount = chooseAny() ? 6 : 10;
  const auto* icons = entry(levels->level_icons, level());
  if (!icons || icons->empty()) return;
  if (randomIcons()) {
    for (int s = 1; s <= slotCount; ++s) add_icon(randomEntry(), s);
  } else {
    // A list of 4 entries leaves 4 slots, which also widens the slots of a choose-any level. This
    // has to come before the first add_icon, which places by slotCount.
    slotCount = std::min(slotCount, static_cast<int>(icons->size()));
    for (int s = 1; s <= slotCount; ++s) add_icon((*icons)[static_cast<size_t>(s - 1)], s);
  }
}

void LevelState::activateShelfAtGo() {
  if (!iconsGroup) return;
  // Choose-any levels unlock every icon; otherwise only the first can be taken, and shiftShelf
  // unlocks the next.
  for (int i = 0; i < iconsGroup->numChildren(); ++i)
    if (chooseAny() || i == 0) iconsGroup->child(i)->setAlpha(1);
}

int LevelState::iconsOnShelf() const { return iconsGroup ? iconsGroup->numChildren() : 0; }

// Expects the used icon to have left the group already, so that child i belongs in slot i + 1.
void LevelState::shiftShelf() {
  if (stage() == 1 && level() == 1) showTutorialStep(5 - iconsOnShelf());
  for (int i = 0; i < iconsOnShelf(); ++i) {
    IconPtr icon = iconAt(i);
    if (!icon) continue;
    if (i == 0) icon->setAlpha(1);
    icon->iconIndex = i + 1;
    TweenParams p;
    p.to(Prop::X, shelfSlotX(i + 1));
    p.time = 100;
    p.delay = i * 25;
    transitionStash["iconShift"] = trackedTo(icon, p);
  }
  bool added = false;
  if (randomIcons()) {
    add_icon(randomEntry(), slotCount);
    added = true;
  } else if (iconsPlaced < numIcons()) {
    // iconsPlaced never goes down within a level, so it is the index of the next entry: after 10
    // placed, entry 10, the eleventh, comes in at the last slot.
    add_icon((*entry(levels->level_icons, level()))[static_cast<size_t>(iconsPlaced)], slotCount);
    added = true;
  }
  // The newcomer stays locked until its fade reaches full alpha. On other levels it keeps the dim
  // 0.2 until it becomes first.
  if (added && chooseAny()) {
    IconPtr icon = iconAt(iconsOnShelf() - 1);
    icon->setAlpha(0);
    TweenParams p;
    p.to(Prop::Alpha, 1);
    p.time = 300;
    p.delay = 300;
    transitionStash["iconAppear"] = trackedTo(icon, p);
  }
  if (iconsOnShelf() == 0) {
    if (levels->level_bg_shelf_hide_function) levels->level_bg_shelf_hide_function();
    // The button goes before the countdown starts, so no touch on it can pause the countdown.
    if (pauseButton) pauseButton->removeSelf();
    pauseButton = nullptr;
    startSuccessCountdown();
  }
}

// A release is refused on a no-warping level when the jewel's centre lies inside the
// box of a jewel already in play (edges count as inside).
bool LevelState::landsInsideAnotherJewel(const Jewel& held) const {
  double cx = held.x(), cy = held.y();
  auto inside = [&](const Group* g) {
    if (!g) return false;
    for (auto& c : g->children()) {
      // The held jewel has been in droppedGroup since the drag began and would otherwise always
      // find itself.
      if (c.get() == &held || c->name != "jewel") continue;
      if (c->contentBounds().contains(cx, cy)) return true;
    }
    return false;
  };
  return inside(droppedGroup.get()) || inside(staticGroup.get());
}

// No finger gives a position far off the screen or no number at all, and the held
// jewel would carry it into the physics world.
static bool usablePosition(const TouchEvent& t) {
  constexpr double kFarOffScreen = 10000;
  return std::isfinite(t.x) && std::isfinite(t.y) && std::abs(t.x) <= kFarOffScreen && std::abs(t.y) <= kFarOffScreen;
}

bool LevelState::onIconTouch(const IconPtr& icon, TouchEvent& t) {
  Input& input = engine().input();
  if (t.phase == "began") {
    // The alpha test turns away icons that are not yet unlocked, still fading in, or hidden
    // because their jewel is being dragged.
    if (icon->alpha() < 1 || _failed || !_level_has_started || isPaused || !usablePosition(t)) return false;
    // Hidden rather than removed, so a refused release can bring it back in the same slot.
    icon->setAlpha(0);
    const shelf_icon_entry& e = icon->entry;
    JewelPtr j = newJewelPicture(e.shape, icon->color, e.width, e.height);
    j->id = newJewelId();
    j->name = "jewel";
    j->jewelType = e.shape;
    j->jewelWidth = e.width;
    j->jewelHeight = e.height;
    j->jewelRotation = e.rotation;
    j->jewelColor = icon->color;
    j->setPosition(t.x, t.y);
    j->setRotation(e.rotation);
    j->currentTransition = -1;
    j->setAlpha(0.5);
    droppedGroup->insert(j);
    _jewel = j;
    recorder::createNewObject(*j, e.width, e.height, j->fileName());
    input.setFocus(icon.get(), t.id);
    _jewel_being_dragged = true;
    if (iconsOnShelf() == 1) startFingerTrail(icon->color, t.x, t.y);
    return true;
  }
  if (t.phase == "moved") {
    if (!_jewel || _failed) return false;
    if (!usablePosition(t)) return true;  // held where it was
    _jewel->setPosition(t.x, t.y + yOffsetForDragging);
    if (const double* m = minDropHeight()) {
      // y grows downwards. With screenBottom 480 and a minimum of 200 the line is at 280; a jewel
      // whose bottom is at 300 is moved up by 20.
      double line = screenBottom - *m;
      double bottom = _jewel->contentBounds().yMax;
      if (bottom > line) _jewel->setY(_jewel->y() - (bottom - line));
    }
    moveFingerTrail();
    return true;
  }
  // ended or cancelled: however the drag ends, the trail ends with it
  _jewel_being_dragged = false;
  input.setFocus(nullptr, t.id);
  stopFingerTrail();
  // Focus and trail are released before this check, so a level that failed during the drag does
  // not leave them behind.
  if (!_jewel || _failed) return true;
  if (disallowWarping() && landsInsideAnotherJewel(*_jewel)) {
    recorder::eraseObject(*_jewel);
    _jewel->removeSelf();
    _jewel = nullptr;
    icon->setAlpha(1);
    return true;
  }
  JewelPtr dropped = _jewel;
  // Removal precedes shiftShelf, which counts and renumbers the children. The touch closure's
  // locked pointer keeps the icon valid for the recorder call.
  icon->removeSelf();
  recorder::eraseObject(*icon);
  shiftShelf();
  dropped->setAlpha(1);
  // The jewel gets its body only here, so during the drag it follows the finger without being
  // simulated.
  addPhysicsBody(dropped, BodyKind::Dynamic, 1, 0.35, 0.2);
  _jewel = nullptr;
  return true;
}

}  // namespace pellimar
