// The shelf: where icons stand, how it refills, the captions, and the drag from an icon to
// a release (refusals, taps, the drop line, touches that fall through).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "level_fixture.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace pellimar {
namespace {

using pellimar_test::GameTest;
using pellimar_test::iconEntry;
using pellimar_test::platformEntry;

// These tests build a level with newLevel(), start it, and drive the shelf through touch() or the
// drop() helper. They then read the result back from levelState() and from the shared _jewel and
// _jewel_being_dragged. Level state belongs to one started level, so a test that loops over cases
// builds a new level for each row.
class LevelPlayShelf : public GameTest {
 protected:
  // Takes a zero-based child index, while packedSlotX() and iconIndex count slots from 1, so
  // icon(0) stands in slot 1. The cast gives a null pointer for a child that is not an Icon.
  IconPtr icon(int i) { return std::dynamic_pointer_cast<Icon>(levelState().iconsGroup->child(i)); }
};

TEST_F(LevelPlayShelf, SlotPositions) {
  struct Case {
    int entries;
    bool chooseAny;
    int slots;
  };
  // The four rows cover both caps and both short lists: 12 entries fill 10 slots and 8 choose-any
  // entries fill 6, while 3 and 4 entries get a slot each.
  for (const Case& c : {Case{12, false, 10}, Case{3, false, 3}, Case{8, true, 6}, Case{4, true, 4}}) {
    SCOPED_TRACE(testing::Message() << c.entries << " entries, choose-any " << c.chooseAny);
    auto b = newLevel();
    for (int i = 0; i < c.entries; ++i) b.icon(iconEntry("square", 20 + i, 20));
    if (c.chooseAny) b.chooseAny();
    enterLevel();
    ASSERT_EQ(levelState().iconsOnShelf(), c.slots);
    const double w = (screenRight - screenLeft) / c.slots;
    for (int i = 1; i <= c.slots; ++i) {
      // A choose-any shelf shares the screen's width equally and counts from the right. With 4
      // slots on a width of 320, w is 80, so slot 1 is centred 280 from the left edge and slot 4
      // is centred 40 from it.
      double x = c.chooseAny ? screenLeft + w * (c.slots - i) + w / 2 : packedSlotX(i);
      EXPECT_NEAR(icon(i - 1)->x(), x, 1e-9) << "slot " << i;
      EXPECT_NEAR(icon(i - 1)->y(), shelfY(), 1e-9) << "slot " << i;
      EXPECT_EQ(icon(i - 1)->iconIndex, i);
      EXPECT_DOUBLE_EQ(icon(i - 1)->entry.width, 20 + i - 1) << "entries in list order";
      EXPECT_DOUBLE_EQ(icon(i - 1)->alpha(), 0.2) << "inactive until go";
    }
    // Activity is checked again after go because it depends on the shelf's kind: choose-any lights
    // every icon, an ordinary shelf lights slot 1 and leaves the rest at 0.2.
    ASSERT_TRUE(runToGo());
    for (int i = 0; i < c.slots; ++i)
      EXPECT_DOUBLE_EQ(icon(i)->alpha(), c.chooseAny || i == 0 ? 1 : 0.2) << "slot " << i + 1 << " at go";
  }
}

// The entries are 11 to 22 wide, so slots 1 to 10 start with 11 to 20. Two drops bring in 21 and
// 22, and the third finds the list used up.
TEST_F(LevelPlayShelf, TwelveEntriesRefillTheLastSlotTwice) {
  // The platform spans y 390..410 and lies under all three drops, so the jewels land on it and the
  // level does not fail on the floor in the middle of the test.
  auto b = newLevel().platform(platformEntry(160, 400, 300, 20));
  for (int i = 1; i <= 12; ++i) b.icon(iconEntry("square", 10 + i, 10));  // width tells the entry
  startLevel();
  ASSERT_EQ(levelState().iconsOnShelf(), 10);
  EXPECT_DOUBLE_EQ(icon(9)->entry.width, 20);

  const double refills[] = {21, 22};
  for (int d = 0; d < 2; ++d) {
    // The drops at x 60, 100 and 140 are 40 apart and the jewels are at most 13 wide, so they do
    // not touch one another.
    drop(60 + 40 * d, 370);
    ASSERT_EQ(levelState().iconsOnShelf(), 10) << "drop " << d + 1;
    EXPECT_DOUBLE_EQ(icon(9)->entry.width, refills[d]);
    // The new icon is expected in slot 10 right after the drop, with its index and position
    // already set. It does not slide in from elsewhere.
    EXPECT_EQ(icon(9)->iconIndex, 10);
    EXPECT_NEAR(icon(9)->x(), packedSlotX(10), 1e-9);
    // The icons left on the shelf need time to move one slot over, so their positions are compared
    // after this wait.
    runMs(400);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(icon(i)->x(), packedSlotX(i + 1), 1e-9) << "shifted slot " << i + 1;
    EXPECT_DOUBLE_EQ(icon(0)->alpha(), 1);
    EXPECT_DOUBLE_EQ(icon(1)->alpha(), 0.2);
  }
  drop(140, 370);
  EXPECT_EQ(levelState().iconsOnShelf(), 9) << "nothing left to refill";
  // With no refill the shelf shrinks from its end: the entry 22 wide has moved from child 9 to
  // child 8.
  EXPECT_DOUBLE_EQ(icon(8)->entry.width, 22);
}

// Two entries would fill two slots on an ordinary shelf. With randomIcons() they are a pool to
// draw from, so the shelf starts with ten icons and is full again after each drop.
TEST_F(LevelPlayShelf, RandomShelfKeepsTenIcons) {
  newLevel()
      .platform(platformEntry(160, 400, 300, 20))
      .icon(iconEntry("square", 20, 20))
      .icon(iconEntry("triangle", 30, 30))
      .randomIcons();
  startLevel();
  EXPECT_EQ(levelState().iconsOnShelf(), 10);
  for (int d = 0; d < 4; ++d) {
    // The spacing of 50 is wider than the widest jewel, 30. At y 360 even the triangle's bottom,
    // at 375, starts above the platform's top at 390.
    drop(60 + 50 * d, 360);
    EXPECT_EQ(levelState().iconsOnShelf(), 10) << "after drop " << d + 1;
    runMs(200);
  }
  for (int i = 0; i < 10; ++i) {
    const auto& en = icon(i)->entry;
    // Shape and width are tested as a pair, so an icon that mixed the square's shape with the
    // triangle's size would fail. The order is random and is not checked.
    EXPECT_TRUE((en.shape == "square" && en.width == 20) || (en.shape == "triangle" && en.width == 30));
  }
  // A random shelf does not run out, so four drops that stay on the platform must leave the level
  // undecided.
  EXPECT_FALSE(_succeeded || _failed);
}

TEST_F(LevelPlayShelf, CaptionShowsTheSizeWithoutNeedlessDecimals) {
  struct Case {
    double w, h;
    const char* text;
  };
  // The rows cover no decimals, one decimal on the width and two on the height, so that trimming
  // zeros does not cut digits that matter.
  const Case cases[] = {{40, 40, "40 x 40"}, {12.5, 40, "12.5 x 40"}, {100, 7.25, "100 x 7.25"}};
  auto b = newLevel();
  for (const Case& c : cases) b.icon(iconEntry("square", c.w, c.h));
  enterLevel();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(iconCaption(cases[i].w, cases[i].h), cases[i].text);
    std::vector<platform::ObjectPtr> texts;
    // The caption is looked for among the objects drawn under the icon, so the test covers the
    // text a player sees as well as what iconCaption() returns. The filter accepts BitmapText
    // alone, which makes the static_cast below valid.
    pellimar_test::collect(icon(i), [](const platform::DisplayObject& o) {
      return dynamic_cast<const platform::BitmapText*>(&o) != nullptr;
    }, texts);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(static_cast<platform::BitmapText&>(*texts[0]).text(), cases[i].text);
  }
}

TEST_F(LevelPlayShelf, NoWarpingRefusesAReleaseWithTheCentreOnAPlatformEdge) {
  // Platform A spans x 110..210, y 290..310; B (listed last) spans x 20..60, y 190..230.
  struct Case {
    const char* what;
    bool onlyA;  // A is the level's only platform
    double x, y;
    bool refused;
  };
  // The edges come from centre plus or minus half the size: A's right edge is 160 + 50 = 210 and
  // its top is 300 - 10 = 290. B's left edge is 40 - 20 = 20 and its bottom is 210 + 20 = 230. The
  // rows on B show that later platforms are checked too.
  const Case cases[] = {
      {"right edge of the only platform", true, 210, 300, true},
      {"top edge of the only platform", true, 160, 290, true},
      {"corner of the only platform", true, 110, 310, true},
      {"left edge of the last-listed platform", false, 20, 210, true},
      {"bottom edge of the last-listed platform", false, 40, 230, true},
      {"just outside", true, 210.5, 300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The jewel's centre decides, not its outline. In the last row the square, 20 wide and centred
    // at 210.5, reaches back to 200.5 and overlaps the platform, yet the release is accepted.
    auto b = newLevel().disallowWarping().platform(platformEntry(160, 300, 100, 20)).icon(iconEntry("square", 20, 20), 2);
    // B is added after A so that it is last in the list, which is the place a loop that stops
    // early would miss.
    if (!c.onlyA) b.platform(platformEntry(40, 210, 40, 40));
    startLevel();
    // Kept so that the check after a refusal can tell the same icon object in slot 1 from a new
    // one that looks alike.
    IconPtr first = icon(0);
    JewelPtr held = drop(c.x, c.y);
    ASSERT_TRUE(held);
    if (c.refused) {
      // A refusal undoes the whole drag: the held jewel is removed without ever getting a body,
      // the dropped group is empty again, and the shelf neither shifts nor refills.
      EXPECT_TRUE(held->isRemoved());
      EXPECT_EQ(held->body(), nullptr);
      EXPECT_EQ(levelState().droppedGroup->numChildren(), 0);
      EXPECT_EQ(levelState().iconsOnShelf(), 2) << "no shift";
      EXPECT_EQ(icon(0), first);
      EXPECT_DOUBLE_EQ(first->alpha(), 1);
      EXPECT_EQ(_jewel, nullptr);
      EXPECT_FALSE(_jewel_being_dragged);
      EXPECT_TRUE(drop(250, 200)) << "the icon can be taken again";
    } else {
      EXPECT_FALSE(held->isRemoved());
      EXPECT_NE(held->body(), nullptr);
      // Both icons were on the shelf from the start, so an accepted drop has nothing to refill
      // from and leaves one.
      EXPECT_EQ(levelState().iconsOnShelf(), 1);
    }
  }
}

// The same platform and release point as the first refused row above. The one difference is that
// disallowWarping() is not called, so the refusal must come from that setting.
TEST_F(LevelPlayShelf, EdgeReleaseIsAcceptedWhereWarpingIsAllowed) {
  newLevel().platform(platformEntry(160, 300, 100, 20)).icon(iconEntry("square", 20, 20), 2);
  startLevel();
  JewelPtr held = drop(210, 300);
  ASSERT_TRUE(held);
  EXPECT_NE(held->body(), nullptr);
  EXPECT_EQ(levelState().iconsOnShelf(), 1);
}

TEST_F(LevelPlayShelf, TapWithoutMoveDropsAtTheTouchPoint) {
  newLevel().icon(iconEntry("square", 20, 20), 2);
  startLevel();
  // The touch is 3 right of and 2 below the slot's centre. A jewel dropped at the slot, or lifted
  // by the drag offset, would therefore fail the position checks.
  const double x = packedSlotX(1) + 3, y = shelfY() + 2;
  touch("began", x, y);
  JewelPtr held = _jewel;
  ASSERT_TRUE(held);
  EXPECT_TRUE(_jewel_being_dragged);
  EXPECT_EQ(held->parent(), levelState().droppedGroup.get()) << "held jewels are in the dropped group";
  touch("ended", x, y);
  EXPECT_DOUBLE_EQ(held->x(), x);
  EXPECT_DOUBLE_EQ(held->y(), y);
  // A tap lets go above the play area's top, and the jewel must still become a full dynamic body
  // there.
  EXPECT_LT(held->y(), levelState().playAreaTop) << "in the shelf band";
  EXPECT_NE(held->body(), nullptr);
  EXPECT_DOUBLE_EQ(held->alpha(), 1);
  EXPECT_EQ(e().physics().bodyType(*held), platform::BodyType::Dynamic);
  EXPECT_FALSE(_jewel_being_dragged);
}

TEST_F(LevelPlayShelf, TouchPositionsNoFingerGivesNeverReachABody) {
  newLevel().icon(iconEntry("square", 20, 20), 2);
  startLevel();
  const double inf = std::numeric_limits<double>::infinity();
  // A touch that begins at no position takes nothing, and it must not block the proper touch that
  // follows.
  touch("began", std::nan(""), std::nan(""));
  EXPECT_FALSE(_jewel) << "nothing taken at no position";
  const double x = packedSlotX(1), y = shelfY();
  touch("began", x, y);
  JewelPtr held = _jewel;
  ASSERT_TRUE(held);
  touch("moved", 150, 200);
  // The value 1e30 is finite, so a test for NaN and infinity alone would let it through. Each bad
  // value is tried in x and in y, and the jewel must stay where the last good move put it.
  for (double bad : {std::nan(""), inf, -inf, 1e30}) {
    SCOPED_TRACE(bad);
    touch("moved", bad, 200);
    touch("moved", 150, bad);
    EXPECT_DOUBLE_EQ(held->x(), 150);
    EXPECT_DOUBLE_EQ(held->y(), 200 + yOffsetForDragging);
  }
  // A release without a position still ends the drag and gives the jewel its body. The physics
  // then runs for 100 ms, so that a bad coordinate that reached the body would show up in the
  // jewel's place.
  touch("ended", std::nan(""), std::nan(""));
  ASSERT_NE(held->body(), nullptr);
  runMs(100);
  EXPECT_TRUE(std::isfinite(held->x()) && std::isfinite(held->y()));
}

TEST_F(LevelPlayShelf, DropLineKeepsTheRotatedJewelsBottomOnTheLine) {
  newLevel().dropLine(100).icon(iconEntry("square", 40, 40, 45), 2);
  startLevel();
  const double line = screenBottom - 100;
  // A square of side 40 turned by 45 degrees reaches 20 * sqrt(2), about 28.28, below its centre,
  // against 20 when it stands straight.
  const double halfDiagonal = 20 * std::sqrt(2.0);
  touch("began", packedSlotX(1), shelfY());
  JewelPtr held = _jewel;
  ASSERT_TRUE(held);
  struct Move {
    double fingerX, fingerY;
    double x, bottom;
  };
  // The line limits y alone. A finger on or below it leaves the jewel's bottom on the line while x
  // follows, and a finger well above it gives the usual drag position.
  const Move moves[] = {
      {100, 450, 100, line},                          // far below: held on the line
      {230, line, 230, line},                         // x still follows the finger
      {150, 200, 150, 200 + yOffsetForDragging + halfDiagonal},  // above the line: untouched
  };
  for (const Move& m : moves) {
    touch("moved", m.fingerX, m.fingerY);
    EXPECT_DOUBLE_EQ(held->x(), m.x) << "finger " << m.fingerX << "," << m.fingerY;
    EXPECT_NEAR(held->contentBounds().yMax, m.bottom, 1e-6) << "finger " << m.fingerX << "," << m.fingerY;
  }
  touch("moved", 120, 470);
  // The centre must be about 28.28 above the line. A limit taken from the unrotated picture would
  // put it 20 above and let the lower corner cross.
  EXPECT_NEAR(held->y(), line - halfDiagonal, 1e-6) << "the rotated box, not the picture, sits on the line";
  touch("ended", 120, 470);
  EXPECT_NE(held->body(), nullptr);
}

// Refused touches are left unhandled, so they reach a listener underneath.
TEST_F(LevelPlayShelf, RefusedTouchesFallThrough) {
  struct Case {
    const char* what;
    bool go, pause;
    double x;
  };
  const Case cases[] = {
      {"before go", false, false, packedSlotX(1)},
      {"while paused", true, true, packedSlotX(1)},
      {"on an inactive icon out of the active one's reach", true, false, packedSlotX(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    newLevel().icon(iconEntry("square", 20, 20), 4);
    enterLevel();
    if (c.go) {
      ASSERT_TRUE(runToGo());
    }
    if (c.pause) {
      // A tap here pauses the level, which the assert below confirms before the refused touch is
      // tried.
      touch("began", screenLeft + 30.5, levelState().playAreaTop + 36);
      touch("ended", screenLeft + 30.5, levelState().playAreaTop + 36);
      ASSERT_TRUE(levelState().isPaused);
    }
    int reached = 0;
    // The counter rises when a "began" gets past the game's own handling, so a count of 1 shows
    // that the shelf left the touch alone.
    int id = e().input().addTouchListener([&](platform::TouchEvent& t) {
      if (t.phase == "began") ++reached;
      return true;
    });
    touch("began", c.x, shelfY());
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(_jewel, nullptr);
    EXPECT_FALSE(_jewel_being_dragged);
    EXPECT_EQ(levelState().droppedGroup->numChildren(), 0);
    touch("ended", c.x, shelfY());
    // The listener holds a reference to reached, a local of this loop pass, so it must be gone
    // before the pass ends.
    e().input().removeTouchListener(id);
  }
}

TEST_F(LevelPlayShelf, InactiveIconOverlappingTheActiveOneHandsTheTouchOn) {
  newLevel().icon(iconEntry("square", 20, 20)).icon(iconEntry("triangle", 30, 30));
  startLevel();
  // The active icon in slot 1 can be taken from slot 2's centre. The inactive triangle there must
  // pass the touch on, where slot 3 in the test above is too far away.
  touch("began", packedSlotX(2), shelfY());
  ASSERT_TRUE(_jewel);
  EXPECT_EQ(_jewel->jewelType, "square") << "the slot-1 jewel";
  touch("ended", packedSlotX(2), shelfY());
}

// With three choose-any slots the centres lie at 2.5, 1.5 and 0.5 times w. One jewel is dropped to
// fail the level, finger 0 holds the second, and finger 1 then tries to take the third.
TEST_F(LevelPlayShelf, SecondFingerIsRefusedAfterAFailure) {
  newLevel().chooseAny().icon(iconEntry("square", 20, 20), 3);
  startLevel();
  const double w = (screenRight - screenLeft) / 3;
  dropFrom(screenLeft + w * 2.5, shelfY(), 160, 300);  // nothing below: it reaches the floor
  // The second jewel has to be taken before the first lands, because the test needs a drag already
  // under way when _failed turns true.
  touch("began", screenLeft + w * 1.5, shelfY(), 0);
  ASSERT_TRUE(_jewel);
  ASSERT_TRUE(runUntil([] { return _failed; }, 4000));
  ASSERT_FALSE(_levelEnded) << "held: the results wait";
  JewelPtr held = _jewel;
  touch("began", screenLeft + w * 0.5, shelfY(), 1);
  EXPECT_EQ(_jewel, held) << "no second jewel after the failure";
  // The two are the fallen jewel and the one finger 0 still holds. A third would mean that finger
  // 1 had taken one.
  EXPECT_EQ(levelState().droppedGroup->numChildren(), 2);
  touch("ended", screenLeft + w * 1.5, shelfY(), 0);
}

}  // namespace
}  // namespace pellimar
