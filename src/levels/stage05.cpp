// Stage 5, "Tilt-Enabled Stacks": the device's tilt pushes the jewels sideways.
#include "app/layout.h"
#include "levels/level_notation.h"
#include "levels/stage_definition.h"

namespace pellimar {
using namespace level_notation;

namespace {


// Builds nine levels, each with tilt switched on, often with round jewels or narrow, sloping
// supports, so that balance has to be kept up by tilting. This hint is shared by two of them, and
// a change of its wording shows in both. One builder fills the returned stage_definition level by
// level, with jewels in the order of the icon calls.
const char* const kBalanceHint = "Place the jewels as pictured and tilt gently to keep it all balanced.";

}  // namespace

stage_definition stage05() {
  stage_definition s;
  s.title = "Tilt-Enabled Stacks";

  StageBuilder b(s);

  // Ten bars widen by 10 at a time, from 40 to 130, on a 40-wide block, so the stack is 300 tall
  // and top-heavy before the 160-wide roof goes on.
  b.level()
      .text({"On Tilt", "Tilt your device to nudge things.", "It can help... or hinder!"})
      .tilt()
      .map(-120, 80, 0)
      .platform(piece("square", 40, 30, 0, 0, 0))
      .icon(jewel("square", 40, 30, 0, "red"))
      .icon(jewel("square", 50, 30, 0, "blue"))
      .icon(jewel("square", 60, 30, 0, "purple"))
      .icon(jewel("square", 70, 30, 0, "yellow"))
      .icon(jewel("square", 80, 30, 0, "white"))
      .icon(jewel("square", 90, 30, 0, "green"))
      .icon(jewel("square", 100, 30, 0, "black"))
      .icon(jewel("square", 110, 30, 0, "red"))
      .icon(jewel("square", 120, 30, 0, "blue"))
      .icon(jewel("square", 130, 30, 0, "purple"))
      .icon(jewel("triangle", 160, 50, 0, "white"));

  // The 45-degree turn stands the middle block on a corner, with another corner up, so what rests
  // on it rocks.
  b.level()
      .text({"Wobbly Temple"})
      .hint("Build it as pictured, then tilt gently to keep the temple balanced while it wobbles.")
      .tilt()
      .map(-30, 180, 0)
      .platform(piece("square", 35, 35, 45, 0, -45))
      .platform(piece("circle", 15, 15, 0, -135, -45))
      .platform(piece("circle", 15, 15, 0, 135, -45))
      .icon(jewel("square", 90, 90, 0, "blue"), 2)
      .icon(jewel("circle", 25, 25, 0, "white"), 4)
      .icon(jewel("circle", 28, 28, 0, "purple"))
      .icon(jewel("square", 90, 90, 0, "blue"))
      .icon(jewel("square", 200, 30))
      .icon(jewel("square", 65, 65, 0, "red"), 3)
      .icon(jewel("triangle", 180, 50, 0, "purple"));

  // The outer supports are 260 apart, the length of a plank, so one that falls over from the left
  // support reaches the right one and crosses the middle.
  b.level()
      .text({"Lay the Foundation", "Foundation first, then stack!"})
      .hint("Stand the first yellow plank upright on the left green jewel and tilt right so it "
            "falls flat. Do the same with the second, then finish the stack.")
      .tilt()
      .map(10, 120, 0)
      .platform(piece("square", 20, 20, 0, -130, -50, "green"))
      .platform(piece("circle", 20, 20, 0, 0, -50, "white"))
      .platform(piece("square", 20, 20, 0, 130, -50, "green"))
      .icon(jewel("square", 20, 260, 0, "yellow"), 2)
      .icon(jewel("square", 60, 60, 0, "white"))
      .icon(jewel("square", 60, 60, 0, "black"))
      .icon(jewel("square", 60, 60, 0, "white"))
      .icon(jewel("square", 60, 60, 0, "black"))
      .icon(jewel("circle", 60, 60, 0, "purple"))
      .icon(jewel("circle", 60, 60, 0, "red"))
      .icon(jewel("circle", 60, 60, 0, "blue"));

  // The spikes take 3 x 70, or 210, which fits on the 260-wide ellipse but not on the 200-wide
  // platform.
  b.level()
      .text({"Dangerous Spikes"})
      .hint("Place the jewels as pictured and tilt gently to keep the spikes balanced.")
      .tilt()
      .map(20, 10, 1)
      .platform(piece("square", 200, 50, 0, 0, 0, "green"))
      .icon(jewel("circle", 100, 25, 0, "purple"))
      .icon(jewel("circle", 260, 50, 0, "purple"))
      .icon(jewel("triangle", 70, 100, 0, "yellow"), 3);

  // The platform slopes by 5 degrees, about 18 units over its 210 width, and the steady tilt works
  // against that slope.
  b.level()
      .text({"Rolly Polly Redux"})
      .hint("Hold a steady tilt to the left the whole way, and stack as pictured.")
      .tilt()
      .map(-100, -30, 0)
      .platform(piece("square", 210, 15, 5, 0, -30))
      .icon(jewel("circle", 30, 30, 0, "blue"), 4)
      .icon(jewel("square", 150, 30, 0, "red"))
      .icon(jewel("square", 30, 30, 0, "purple"), 6);

  // The offset of 62 puts the centre of the 200-tall block below the bottom edge, so only the top
  // 38 stand above it. Each jewel is 20 by 10 smaller than the last, and the angle switches
  // between -10 and 10.
  b.level()
      .text({"Football Follies"})
      .hint(kBalanceHint)
      .tilt()
      .map(-80, -110, 0)
      .platform(piece("square", 200, 200, 0, 0, 62, "green"))
      .icon(jewel("circle", 180, 90, -10, "red"))
      .icon(jewel("circle", 160, 80, 10, "white"))
      .icon(jewel("circle", 140, 70, -10, "blue"))
      .icon(jewel("circle", 120, 60, 10, "yellow"))
      .icon(jewel("circle", 100, 50, -10, "purple"));

  // A 300-wide bar centred on a 30-wide block hangs out 135 on each side, so left and right have
  // to be loaded evenly.
  b.level()
      .text({"The Secret to Life", "...is balance."})
      .hint(kBalanceHint)
      .tilt()
      .map(30, -130, 0)
      .platform(piece("square", 30, 20, 0, 0, 0))
      .icon(jewel("square", 300, 25))
      .icon(jewel("triangle", 70, 35), 3)
      .icon(jewel("triangle", 70, 35, 180), 2)
      .icon(jewel("square", 45, 45), 5)
      .icon(jewel("circle", 45, 45))
      .icon(jewel("square", 70, 20))
      .icon(jewel("square", 100, 100, 0, "red"));

  {
    LevelBuilder l = b.level();
    l.text({"Seesaw"})
        .hint("There's no perfect way. Stack as you like and keep it balanced with gentle tilts.")
        .tilt()
        .map(120, -10, 1)
        .platform(piece("square", 20, 30, 0, 0, 0))
        .icon(jewel("square", 300, 20, 0, "yellow"))
        .icon(jewel("triangle", 100, 40, 0, "white"));
    // Three rounds give nine squares of 30, 40 and 50, 360 wide in all, so the 300-wide bar cannot
    // take them in one row.
    for (int round = 0; round < 3; ++round)
      l.icon(jewel("square", 30, 30, 0, "red"))
          .icon(jewel("square", 40, 40, 0, "purple"))
          .icon(jewel("square", 50, 50, 0, "blue"));
  }

  // There are just two jewels to place, but a circle on a circle touches at a single point, so the
  // stack has no flat face to rest on.
  b.level()
      .text({"Mr. Snowman", "Mr. Snowman never wears a hat.", "It ruins his hairdo."})
      .hint("This one is very hard. Place the last jewel only once the middle one is steady, "
            "and be patient.")
      .tilt()
      .map(110, 100, 0)
      .platform(piece("circle", 100, 100, 0, 0, -50, "white"))
      .icon(jewel("circle", 75, 75, 0, "white"))
      .icon(jewel("circle", 50, 50, 0, "white"));

  return s;
}

}  // namespace pellimar
