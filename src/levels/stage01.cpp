// Stage 1, "Easy Stacks": nine time levels on fixed platforms.
#include "app/layout.h"
#include "levels/level_notation.h"
#include "levels/stage_definition.h"

namespace pellimar {
using namespace level_notation;

// Builds nine levels, in the order written, into one stage_definition. Each b.level() call opens
// the next level, and the calls chained to it fill that level in. Jewels are listed in the order
// the hints rely on, and a number after a jewel repeats it. piece() and jewel() take width, height
// and an angle in degrees; platforms add two offsets, the second being negative for upward.
stage_definition stage01() {
  stage_definition s;
  s.title = "Easy Stacks";

  StageBuilder b(s);

  b.level()
      .text({"Simple Start", "Drop the jewels from above", "to stack them on the block."})
      .map(-110, -145, 0)
      .platform(piece("square", 100, 50, 0, 0, 0, "green"))
      .icon(jewel("square", 80, 80, 0, "blue"))
      .icon(jewel("square", 60, 60, 0, "blue"))
      .icon(jewel("square", 45, 45, 0, "blue"))
      .icon(jewel("square", 30, 30, 0, "blue"));

  // Six 40-unit squares and a 50-unit triangle reach 290 on a block 60 wide, so small errors add
  // up.
  b.level()
      .text({"Easy as pie, right?"})
      .map(30, -115, 0)
      .platform(piece("square", 60, 40, 0, 0, 0, "white"))
      .icon(jewel("square", 40, 40, 0, "green"))
      .icon(jewel("square", 40, 40, 0, "blue"))
      .icon(jewel("square", 40, 40, 0, "purple"))
      .icon(jewel("square", 40, 40, 0, "yellow"))
      .icon(jewel("square", 40, 40, 0, "red"))
      .icon(jewel("square", 40, 40, 0, "black"))
      .icon(jewel("triangle", 50, 50, 0, "purple"));

  // Three 50-unit jewels take 150 of the platform's 155; two such rows use up the first six, and
  // the 150-wide triangle covers them.
  b.level()
      .text({"A Tad Harder"})
      .map(110, -60, 1)
      .platform(piece("square", 155, 50, 0, 0, 0, "white"))
      .icon(jewel("square", 50, 50, 0, "green"), 2)
      .icon(jewel("circle", 50, 50, 0, "blue"))
      .icon(jewel("square", 50, 50, 0, "green"), 2)
      .icon(jewel("triangle", 50, 50, 0, "yellow"))
      .icon(jewel("triangle", 150, 75, 0, "red"));

  b.level()
      .text({"Red Wagon", "Fill 'er up with gold, partner!"})
      .map(60, 0, 1)
      .platform(piece("square", 300, 30, 0, 0, 0))
      .icon(jewel("circle", 50, 50, 0, "red"), 3)
      .icon(jewel("square", 220, 30, 0, "red"))
      .icon(jewel("square", 50, 30, 0, "yellow"), 3)
      .icon(jewel("triangle", 50, 50, 125, "red"))
      .icon(jewel("square", 50, 30, 0, "yellow"), 6)
      .icon(jewel("triangle", 200, 50, 0, "red"));

  // Each run of upright triangles is followed by one fewer inverted ones, which fill the gaps.
  // Rows of 7, 5, 3 and 1 make 16 triangles, 200 wide at the foot and 120 tall.
  b.level()
      .text({"Egyptian Precision"})
      .map(-25, 20, 1)
      .platform(piece("square", 120, 30, 0, 0, 0))
      .icon(jewel("square", 300, 15))
      .icon(jewel("triangle", 50, 30, 0, "yellow"), 4)
      .icon(jewel("triangle", 50, 30, 180), 3)
      .icon(jewel("triangle", 50, 30, 0, "yellow"), 3)
      .icon(jewel("triangle", 50, 30, 180), 2)
      .icon(jewel("triangle", 50, 30, 0, "yellow"), 2)
      .icon(jewel("triangle", 50, 30, 180))
      .icon(jewel("triangle", 50, 30, 0, "yellow"));

  // Posts of one colour stand 105 apart and the walls are 20 thick, which leaves about 85 between
  // them for a 50-wide circle.
  b.level()
      .text({"Guard Towers"})
      .hint("Build the walls as pictured, then bring the two circles through them and up into "
            "the top shelf.")
      .map(-100, 70, 0)
      .platform(piece("square", 30, 30, 0, -140, 0, "white"))
      .platform(piece("square", 30, 30, 0, -35, 0, "white"))
      .platform(piece("square", 30, 30, 0, 35, 0, "yellow"))
      .platform(piece("square", 30, 30, 0, 140, 0, "yellow"))
      .icon(jewel("square", 20, 200, 0, "white"), 2)
      .icon(jewel("square", 20, 200, 0, "yellow"), 2)
      .icon(jewel("square", 140, 20, 0, "white"))
      .icon(jewel("square", 140, 20, 0, "yellow"))
      .icon(jewel("square", 20, 60, 0, "white"), 2)
      .icon(jewel("square", 20, 60, 0, "yellow"), 2)
      .icon(jewel("square", 120, 20, 0, "white"))
      .icon(jewel("square", 120, 20, 0, "yellow"))
      .icon(jewel("circle", 50, 50, 0, "white"))
      .icon(jewel("circle", 50, 50, 0, "yellow"))
      .icon(jewel("triangle", 100, 50, 0, "white"))
      .icon(jewel("triangle", 100, 50, 0, "yellow"));

  // The squares lead the list because they are the stops that hold the circles on the slope.
  b.level()
      .text({"Slip, Slide & Away"})
      .hint("Put the square jewels at both edges of the slide first. Then the circles can sit "
            "on it without rolling off.")
      .map(75, 70, 1)
      .platform(piece("square", 50, 30, 0, 0, 0, "green"))
      .platform(piece("triangle", 250, 15, 0, 0, -15, "blue"))
      .icon(jewel("square", 40, 40), 2)
      .icon(jewel("circle", 30, 30), 6)
      .icon(jewel("square", 90, 20));

  // The white jewel comes first because the rest must go down while it rolls. The triangular
  // platform names no colour, yet the hint calls it blue, so that text depends on the default.
  b.level()
      .text({"Easy Ramps", "They'll be rolling 'round the", "mountain when they come!"})
      .hint("Drop the white jewel on the blue ramp, then place the rest while it is still "
            "rolling, just like the picture.")
      .map(0, 150, 0)
      .platform(piece("circle", 20, 20, 0, -120, -30, "green"))
      .platform(piece("circle", 20, 20, 0, -60, -30, "green"))
      .platform(piece("circle", 20, 20, 0, 0, -30, "green"))
      .platform(piece("square", 20, 20, 0, 30, -125))
      .platform(piece("square", 20, 20, 0, 120, -125))
      .platform(piece("triangle", 150, 40, 0, -80, -250))
      .icon(jewel("circle", 30, 30, 0, "white"))
      .icon(jewel("triangle", 150, 40))
      .icon(jewel("circle", 60, 60, 0, "blue"), 2);

  // Each tower is eight squares and a triangle, 350 tall; blue is listed before yellow, as the
  // hint expects.
  b.level()
      .text({"Twin Towers", "Steady now, one jewel at a time."})
      .hint("Finish the blue tower before you start the yellow one, or you'll run out of room.")
      .disallowWarping()
      .map(110, 175, 0)
      .platform(piece("square", 40, 40, 0, -80, 0))
      .platform(piece("square", 40, 40, 0, 80, 0))
      .icon(jewel("square", 40, 40, 0, "blue"), 8)
      .icon(jewel("triangle", 40, 30, 0, "red"))
      .icon(jewel("square", 40, 40, 0, "yellow"), 8)
      .icon(jewel("triangle", 40, 30, 0, "red"));

  return s;
}

}  // namespace pellimar
