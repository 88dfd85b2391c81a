// Pressable buttons (focus, tint, click, action; cancelled and blocked presses) and the
// popups that grow from a touch and shrink back to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/buttons.h"
#include "app/layout.h"
#include "app/popups.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/input.h"
#include "screen_fixture.h"

namespace {

using pellimar_test::ScreenTest;

class ButtonsTest : public ScreenTest {
 protected:
  // Each button goes onto the stage after the ones before it, so of two at the same place the
  // later one lies on top and gets the touch first.
  std::shared_ptr<platform::RectShape> button(double x = 100, double y = 100) {
    auto b = platform::make<platform::RectShape>(40, 40);
    b->setPosition(x, y);
    e().stage().insert(b);
    return b;
  }
  // This counts over the whole audio log, which is not cleared between rows, so tests compare with
  // a count taken before the press.
  int clicks() const {
    int n = 0;
    for (auto& r : h_->engine().audio().log())
      if (r.action == "play" && r.sound.find("mouse_click") != std::string::npos) ++n;
    return n;
  }
  static bool green(const platform::DisplayObject& o) { return o.tint().r < 1 && o.tint().g == 1; }
};

TEST_F(ButtonsTest, APressActsOnReleaseAndACancelledOneDoesNothing) {
  // Both click counts are measured from the start of the row: 1 and 1 means a single click at
  // touch-down and none at the end.
  struct Row {
    const char* name;
    bool clickOnPress;
    const char* last;  // the phase that ends the press
    double lastX;      // where it ends
    int clicksAtDown, clicksAtEnd, acts;
  };
  const Row rows[] = {
      {"release", false, "ended", 100, 0, 1, 1},
      {"release elsewhere", false, "ended", 300, 0, 1, 1},  // the focused button hears it wherever it lands
      {"cancel", false, "cancelled", 100, 0, 0, 0},
      {"popup release", true, "ended", 100, 1, 1, 1},
      {"popup cancel", true, "cancelled", 100, 1, 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto b = button();
    int acts = 0;
    pellimar::PressOptions o;
    // This moves the click from the release to touch-down, which is why the cancelled popup press
    // has clicked once although it never acts.
    o.clickOnPress = r.clickOnPress;
    pellimar::makePressable(b, [&](platform::TouchEvent&) { ++acts; }, o);
    const int before = clicks();
    touch("began", 100, 100);
    EXPECT_TRUE(green(*b));
    EXPECT_EQ(e().input().focus(0), b.get());
    EXPECT_EQ(clicks() - before, r.clicksAtDown);
    // In the "release elsewhere" row x goes to 300, well off the 40-wide button, so only the focus
    // can still bring it the touch.
    touch("moved", r.lastX, 100);
    touch(r.last, r.lastX, 100);
    EXPECT_EQ(clicks() - before, r.clicksAtEnd);
    EXPECT_EQ(acts, r.acts);
    EXPECT_FALSE(green(*b)) << "white again";
    EXPECT_EQ(e().input().focus(0), nullptr);
    // The button is taken away so that the next row's button is the only one at this spot.
    b->removeSelf();
  }
}

// The replay player's speed controls act at touch-down: the press has no held look and
// no click of its own, and however it ends it does not act again.
TEST_F(ButtonsTest, APressThatActsOnTouchDownActsOnceWithNoHeldLook) {
  for (const char* last : {"ended", "cancelled"}) {
    SCOPED_TRACE(last);
    auto b = button();
    int acts = 0;
    pellimar::PressOptions o;
    o.actOnPress = true;
    pellimar::makePressable(b, [&](platform::TouchEvent&) { ++acts; }, o);
    const int before = clicks();
    touch("began", 100, 100);
    EXPECT_EQ(acts, 1);
    EXPECT_FALSE(green(*b));
    // The focus is taken even though the action is already done, so the end of the touch comes to
    // this button too and must not act again.
    EXPECT_EQ(e().input().focus(0), b.get());
    touch(last, 100, 100);
    EXPECT_EQ(acts, 1);
    EXPECT_EQ(clicks(), before);
    EXPECT_EQ(e().input().focus(0), nullptr);
    b->removeSelf();
  }
}

TEST_F(ButtonsTest, BlockedButtonsAndPassingDragsLetTheTouchThrough) {
  auto below = button();
  int underneath = 0;
  below->touch = [&](platform::TouchEvent&) {
    ++underneath;
    return true;
  };
  auto b = button();
  bool blocked = true;
  int acts = 0;
  pellimar::PressOptions o;
  // The condition is a callback holding a reference, so changing the variable later unblocks the
  // button without a second makePressable.
  o.blocked = [&] { return blocked; };
  pellimar::makePressable(b, [&](platform::TouchEvent&) { ++acts; }, o);
  tap(100, 100);
  EXPECT_EQ(acts, 0);
  EXPECT_EQ(underneath, 2) << "both phases reach what lies beneath";
  EXPECT_FALSE(green(*b));

  // A drag that went down elsewhere does not press the button it ends on.
  blocked = false;
  // The button is unblocked by now, so only the touch-down elsewhere can be what keeps it from
  // acting.
  touch("began", 300, 300);
  touch("moved", 100, 100);
  touch("ended", 100, 100);
  EXPECT_EQ(acts, 0);
}

TEST_F(ButtonsTest, TheResultsLookGrowsAndStaysUntilTheSceneChanges) {
  auto b = button();
  pellimar::PressOptions o;
  o.pressedScale = 1.2;
  o.restoreOnRelease = false;
  pellimar::makePressable(b, [](platform::TouchEvent&) {}, o);
  touch("began", 100, 100);
  EXPECT_DOUBLE_EQ(b->xScale(), 1.2);
  touch("ended", 100, 100);
  EXPECT_DOUBLE_EQ(b->xScale(), 1.2);
  EXPECT_TRUE(green(*b));
  // This press starts from the look the last one left, scale 1.2 and green. Cancelling must go
  // back to the original scale of 1, not to the 1.2 found at touch-down.
  touch("began", 100, 100);
  touch("cancelled", 100, 100);
  EXPECT_DOUBLE_EQ(b->xScale(), 1) << "a cancelled press undoes its look";
  EXPECT_FALSE(green(*b));
}

TEST_F(ButtonsTest, APopupGrowsFromTheTouchAndShrinksBackToIt) {
  auto popup = platform::make<platform::Group>();
  auto close = platform::make<platform::RectShape>(20, 20);
  // The child keeps its default position at the group's origin, so it lies at the screen's centre
  // once the popup is there, which is where the tap below lands.
  popup->insert(close);
  e().stage().insert(popup);
  int closes = 0;
  close->touch = [&](platform::TouchEvent&) {
    ++closes;
    return true;
  };
  pellimar::growPopup(popup, 40, 400);
  EXPECT_DOUBLE_EQ(popup->x(), 40);
  EXPECT_DOUBLE_EQ(popup->y(), 400);
  EXPECT_DOUBLE_EQ(popup->xScale(), 0.01);
  runMs(150);
  EXPECT_DOUBLE_EQ(popup->x(), pellimar::_W2);
  EXPECT_DOUBLE_EQ(popup->y(), pellimar::_H2);
  EXPECT_DOUBLE_EQ(popup->xScale(), 1);

  pellimar::shrinkPopup(popup, 40, 400);
  // The tap comes before the shrink has had time to run, with the popup still under it, so it is
  // shrinkPopup itself that must turn presses off.
  tap(pellimar::_W2, pellimar::_H2);
  EXPECT_EQ(closes, 0) << "a closing popup takes no presses";
  // Still there after 100 ms and gone after 150 ms: the two waits bracket the length of the
  // shrink.
  runMs(100);
  EXPECT_FALSE(popup->isRemoved());
  runMs(50);
  EXPECT_TRUE(popup->isRemoved());
  // The test's own pointer keeps the popup alive after its removal, so its final place and scale
  // can still be read.
  EXPECT_DOUBLE_EQ(popup->x(), 40);
  EXPECT_DOUBLE_EQ(popup->yScale(), 0.01);
}

}  // namespace
