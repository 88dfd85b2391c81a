// Touch dispatch over the display list: stacking order, falling through unhandled
// touches, focus, objects removed during dispatch, hidden objects and scene fades.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/scenes.h"
#include "test_support.h"

namespace {

using platform::ObjectPtr;
using platform::TouchEvent;
using pellimar_test::HeadlessEngineTest;

// Objects and the global listener write to one shared log, so its order is the order in which the
// listeners ran.
class PlatformTouch : public HeadlessEngineTest {
 protected:
  // A 100 x 100 square centred at (cx, cy) whose listener logs "name:phase" and returns handled.
  ObjectPtr square(const std::string& name, double cx, double cy, bool handled = true) {
    auto r = platform::make<platform::RectShape>(100, 100);
    r->name = name;
    r->setPosition(cx, cy);
    // The name is captured by value, since the listener runs long after the argument is gone. A
    // square covers 50 units each way from its centre, and a test may replace this listener with
    // its own, which then no longer writes to the log by itself.
    r->touch = [this, name, handled](TouchEvent& t) {
      log.push_back(name + ":" + t.phase);
      return handled;
    };
    e().stage().insert(r);
    return r;
  }
  // Returns handled, and shows up in the log only when no object has taken the touch.
  void globalListener() {
    e().input().addTouchListener([this](TouchEvent& t) {
      log.push_back("global:" + t.phase);
      return true;
    });
  }

  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(PlatformTouch, TopmostObjectFirst) {
  square("bottom", 100, 100);
  square("top", 120, 120);
  globalListener();
  // The squares span 50 to 150 and 70 to 170, so this point lies in both. The later insert is on
  // top, and since it handles the touch, the bottom one logs nothing.
  touch("began", 110, 110);
  touch("began", 60, 60);    // only the bottom one is here
  touch("began", 300, 300);  // nothing is here
  EXPECT_EQ(log, (Log{"top:began", "bottom:began", "global:began"}));
}

TEST_F(PlatformTouch, UnhandledTouchFallsThroughToGlobalListener) {
  square("bottom", 100, 100, false);
  auto top = square("top", 100, 100, false);
  std::vector<platform::DisplayObject*> targets;
  e().input().addTouchListener([&](TouchEvent& t) {
    targets.push_back(t.target);
    log.push_back("global:" + t.phase);
    return false;
  });
  // Replaces the listener made by square so that the target is recorded too. The bottom square
  // keeps its own, which is why three log entries go with only two targets.
  top->touch = [&](TouchEvent& t) {
    targets.push_back(t.target);
    log.push_back("top:" + t.phase);
    return false;
  };
  touch("began", 100, 100);
  EXPECT_EQ(log, (Log{"top:began", "bottom:began", "global:began"}));
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0], top.get());
  // The global listener is called for no object in particular, so its target is null.
  EXPECT_EQ(targets[1], nullptr);
}

TEST_F(PlatformTouch, FocusKeepsLaterPhasesOnTheObject) {
  auto below = square("below", 250, 250);
  auto focused = square("focused", 50, 50);
  std::vector<TouchEvent> seen;
  focused->touch = [&](TouchEvent& t) {
    // The event is copied, as the reference is only good for the length of the call.
    seen.push_back(t);
    // Focus belongs to a touch id, here 7. From here on this touch goes to the object wherever it
    // moves, until the handler for "ended" gives the focus back by setting null.
    if (t.phase == "began") e().input().setFocus(t.target, t.id);
    if (t.phase == "ended") e().input().setFocus(nullptr, t.id);
    return true;
  };
  globalListener();
  touch("began", 50, 50, 7);
  touch("moved", 250, 250, 7);  // over "below"
  touch("moved", 900, 900, 7);  // off everything
  touch("ended", 250, 250, 7);
  ASSERT_EQ(seen.size(), 4u);
  const char* phases[] = {"began", "moved", "moved", "ended"};
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].phase, phases[i]);
    EXPECT_EQ(seen[i].target, focused.get());
    EXPECT_EQ(seen[i].id, 7);
    // The start point stays that of "began" through all the phases, while x and y follow the
    // finger.
    EXPECT_EQ(seen[i].xStart, 50);
    EXPECT_EQ(seen[i].yStart, 50);
  }
  EXPECT_EQ(seen[2].x, 900);
  // The focused object's new listener does not use the log, so an empty log means that neither
  // "below" nor the global listener saw any of the four events.
  EXPECT_TRUE(log.empty());
  // Once released, touches go by position again.
  touch("began", 250, 250, 7);
  EXPECT_EQ(log, (Log{"below:began"}));
  EXPECT_EQ(e().input().focus(7), nullptr);
}

TEST_F(PlatformTouch, RemovingFocusedObjectDropsFocusSilently) {
  auto focused = square("focused", 50, 50);
  // The listener holds its own reference to this list, so the two share it and either may go
  // first.
  auto holder = std::make_shared<Log>();
  focused->touch = [&, holder](TouchEvent& t) {
    holder->push_back(t.phase);
    e().input().setFocus(t.target, t.id);
    return true;
  };
  touch("began", 50, 50);
  ASSERT_EQ(e().input().focus(), focused.get());
  focused->removeSelf();
  // The local pointer still keeps the object alive, so it is the removal that clears the focus and
  // not the destructor.
  EXPECT_EQ(e().input().focus(), nullptr);
  touch("moved", 50, 50);
  touch("ended", 50, 50);
  // The object is told nothing about losing the focus: no extra phase arrives, and later events at
  // the same point no longer find it.
  EXPECT_EQ(*holder, (Log{"began"}));
}

TEST_F(PlatformTouch, ObjectRemovedInsideItsOwnHandler) {
  square("bottom", 100, 100);
  {
    // Only the stage holds the top object; its handler state lives in the listener.
    auto top = square("top", 100, 100);
    auto state = std::make_shared<Log>();
    top->touch = [this, state](TouchEvent& t) {
      // The stage held the last lasting reference, so dispatch has to keep the object and its
      // listener alive until this call returns.
      t.target->removeSelf();
      state->push_back("removed " + t.phase);  // the listener's own captures are still alive
      log.push_back(state->back());
      // Unhandled, so the same touch goes on to the square below even though the display list has
      // just changed. The second touch finds only that square.
      return false;
    };
  }
  touch("began", 100, 100);
  touch("began", 100, 100);
  EXPECT_EQ(log, (Log{"removed began", "bottom:began", "bottom:began"}));
}

TEST_F(PlatformTouch, FocusedObjectRemovedInsideItsOwnHandler) {
  auto focused = square("focused", 50, 50);
  int calls = 0;
  focused->touch = [&](TouchEvent& t) {
    ++calls;
    if (t.phase == "began") e().input().setFocus(t.target, t.id);
    if (t.phase == "moved") t.target->removeSelf();
    return true;
  };
  // Leaves the stage as the owner, so the removal in "moved" takes away the last lasting reference
  // to an object that also has the focus.
  focused.reset();
  globalListener();
  touch("began", 50, 50);
  touch("moved", 60, 60);
  touch("ended", 60, 60);
  EXPECT_EQ(calls, 2);
  // "began" and "moved" were handled by the object. With the focus gone, "ended" goes by position,
  // finds nothing and reaches the global listener.
  EXPECT_EQ(log, (Log{"global:ended"}));
}

TEST_F(PlatformTouch, HiddenObjectsTakeNoTouchesTransparentOnesDo) {
  struct Case {
    const char* name;
    bool visible, groupVisible;
    // Alpha plays no part in hit testing: at 0 the object still takes touches. Only the visible
    // flag, its own or that of its group, lets them through to the bottom square.
    double alpha;
    const char* receiver;
  } cases[] = {
      {"shown", true, true, 1, "top:began"},
      {"transparent", true, true, 0, "top:began"},
      {"hidden", false, true, 1, "bottom:began"},
      {"hiddenGroup", true, false, 1, "bottom:began"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bottom = square("bottom", 100, 100);
    auto group = platform::make<platform::Group>();
    e().stage().insert(group);
    auto top = square("top", 100, 100);
    // Moves the square from the stage into the group, which was inserted after the bottom square
    // and so lies above it.
    group->insert(top);
    top->setVisible(c.visible);
    top->setAlpha(c.alpha);
    group->setVisible(c.groupVisible);
    log.clear();
    touch("began", 100, 100);
    EXPECT_EQ(log, (Log{c.receiver}));
    // Clears the stage for the next case; the top square goes with its group.
    bottom->removeSelf();
    group->removeSelf();
  }
}

// The scene needs no content: it only gives the transition something to fade to.
class EmptyScene : public platform::Scene {};

TEST_F(PlatformTouch, DroppedWhileSceneFades) {
  e().scenes().registerScene("a", [] { return std::make_unique<EmptyScene>(); });
  e().scenes().gotoScene("a", 400);
  square("button", 100, 100);
  // Hides the fixture's frames() helper inside this test, so the loop steps the engine directly.
  int frames = 0;
  do {
    e().frame();
    ++frames;
    if (e().input().blocked()) touch("began", 100, 100);
  } while (e().scenes().transitioning() && frames < 100);
  EXPECT_GT(frames, 1);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(e().input().blocked());
  // The same touch gets through once the fade is over, so the empty log above was due to the
  // blocking and not to a button out of reach.
  touch("began", 100, 100);
  EXPECT_EQ(log, (Log{"button:began"}));
}

}  // namespace
