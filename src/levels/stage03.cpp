// Stage 3, "Harder Stacks": nine time levels on fixed platforms.
#include "app/layout.h"
#include "levels/level_notation.h"
#include "levels/stage_definition.h"

namespace pellimar {
using namespace level_notation;

// Builds nine levels in which the order and timing of drops matter: planks that must fall, pairs
// that must balance, jewels that must be caught. The calls write into the returned
// stage_definition, level by level. Since the jewel lists follow the moves that the hints
// describe, a hint and its list have to be changed together.
stage_definition stage03() {
  stage_definition s;
  s.title = "Harder Stacks";

  StageBuilder b(s);

  {
    // Held by name so that the loop can go on adding to this level; another b.level() call would
    // open a new one.
    LevelBuilder l = b.level();
    l.text({"Rolly Polly"})
        .hint("Keep the stack low: slip the blue and purple jewels under the red platforms, "
              "four per layer.")
        .map(-80, -105, 0)
        .platform(piece("square", 150, 30, 0, 0, 0));
    // Each pass adds two circles and one slab. The ten circles and the six later squares make 16
    // small jewels, or four full layers at the hint's four per layer, 120 across on a 150-wide
    // slab.
    for (int layer = 0; layer < 5; ++layer)
      l.icon(jewel("circle", 30, 30, 0, "blue"), 2).icon(jewel("square", 150, 30, 0, "red"));
    // These come after the last slab, so they have to go in from the side.
    l.icon(jewel("square", 30, 30, 0, "purple"), 6);
  }

  // Angle 90 stands the 230-long yellow planks upright, and the fall onto the white circle lays
  // them flat. The filling is 2 x 50 plus 4 x 30, or 220 wide, just inside their length.
  b.level()
      .text({"Sandwhich Maker"})
      .hint("Drop the yellow jewels on the white circle, slightly right of its centre, so they "
            "fall flat.")
      .map(-80, 10, 1)
      .platform(piece("circle", 20, 20, 0, -130, -50, "white"))
      .platform(piece("circle", 15, 15, 0, 70, -10))
      .platform(piece("circle", 15, 15, 0, -40, -10))
      .icon(jewel("square", 230, 20, 90, "yellow"))
      .icon(jewel("triangle", 50, 30, 0, "green"))
      .icon(jewel("circle", 30, 30, 0, "red"), 4)
      .icon(jewel("triangle", 50, 30, 0, "green"))
      .icon(jewel("square", 230, 20, 90, "yellow"));

  // Each white circle is 70 to 95 higher than the last and on the other side, about the height of
  // two 45-unit squares.
  b.level()
      .text({"Stack 'em in Pairs", "Harder than it sounds!"})
      .hint("Stack the jewels two at a time, placing the first one slightly toward the next "
            "white circle.")
      .map(-100, 100, 0)
      .platform(piece("circle", 20, 20, 0, -35, -20, "white"))
      .platform(piece("circle", 20, 20, 0, 35, -100, "white"))
      .platform(piece("circle", 20, 20, 0, -65, -170, "white"))
      .platform(piece("circle", 20, 20, 0, 40, -260, "white"))
      .platform(piece("circle", 20, 20, 0, -45, -355, "white"))
      .icon(jewel("square", 45, 45), 8);

  // At 15 degrees a 200-long bar leans about 52 sideways, so the first one needs its mirrored
  // partner at once.
  b.level()
      .text({"Timber!", "Look out below!"})
      .hint("Drop the left half of the base first, the second piece right after to balance it, "
            "then the big jewel to hold them both.")
      .map(-90, 180, 0)
      .platform(piece("square", 120, 40, 0, 0, -20))
      .icon(jewel("square", 20, 200, 15, "yellow"))
      .icon(jewel("square", 20, 200, -15, "yellow"))
      .icon(jewel("square", 120, 120, 0, "purple"));

  // Circles do not fit level beside the squares: 3 x 40 plus 2 x 55 is 230 on a 220 slab, then 210
  // and 190 on slabs of 180. They have to sit in gaps narrower than themselves.
  b.level()
      .text({"Stay Warm", "...by wearing plenty of layers."})
      .hint("Leave small gaps between the squares so the circles can sit in them.")
      .map(30, 190, 0)
      .platform(piece("square", 50, 50, 0, -60, 0))
      .platform(piece("square", 50, 50, 0, 60, 0))
      .icon(jewel("square", 40, 40), 2)
      .icon(jewel("square", 220, 20, 0, "red"))
      .icon(jewel("square", 40, 40, 0, "red"), 3)
      .icon(jewel("circle", 55, 55), 2)
      .icon(jewel("square", 180, 15, 0, "blue"))
      .icon(jewel("square", 40, 40, 0, "blue"), 3)
      .icon(jewel("circle", 45, 45), 2)
      .icon(jewel("square", 180, 15, 0, "purple"))
      .icon(jewel("square", 40, 40, 0, "purple"), 3)
      .icon(jewel("circle", 35, 35), 2)
      .icon(jewel("triangle", 70, 30, 0, "white"));

  // The bars slope in turn by 10, -10 and 10 degrees, so circles zigzag down. Four come before the
  // first green wedge and three before the second.
  b.level()
      .text({"Road Block"})
      .hint("Drop the circles on the upper end of the top platform to buy time for setting up "
            "the blocks.")
      .map(100, 80, 1)
      .platform(piece("square", 170, 15, 10, -60, -300, "blue"))
      .platform(piece("square", 170, 15, -10, 60, -200, "blue"))
      .platform(piece("square", 280, 15, 10, 0, -100, "blue"))
      .icon(jewel("circle", 20, 20, 0, "red"))
      .icon(jewel("circle", 20, 20, 0, "yellow"))
      .icon(jewel("circle", 20, 20, 0, "white"))
      .icon(jewel("circle", 20, 20, 0, "purple"))
      .icon(jewel("triangle", 70, 70, -135, "green"))
      .icon(jewel("circle", 20, 20, 0, "blue"))
      .icon(jewel("circle", 20, 20, 0, "green"))
      .icon(jewel("circle", 20, 20, 0, "red"))
      .icon(jewel("triangle", 70, 70, 135, "green"))
      .icon(jewel("square", 40, 40, 0, "yellow"), 4);

  // The ten uncoloured squares are the hint's green tower, 300 tall. The circle at 150 has to stay
  // the right-most one, because the hint names it so.
  b.level()
      .text({"Demolition Day", "What goes up must come down."})
      .hint("Build one green tower, start the demolition with a yellow jewel on the right-most "
            "circle, and catch the fall with the last jewel.")
      .map(10, -30, 0)
      .platform(piece("square", 30, 30, 0, 70, -15))
      .platform(piece("circle", 15, 15, 0, 150, -10))
      .platform(piece("circle", 15, 15, 0, 40, -10))
      .platform(piece("circle", 15, 15, 0, 20, -10))
      .platform(piece("circle", 15, 15, 0, -140, -200))
      .icon(jewel("square", 30, 30), 10)
      .icon(jewel("square", 25, 350, 0, "yellow"))
      .icon(jewel("square", 25, 350, -25, "yellow"));

  b.level()
      .text({"Double the Juggle"})
      .hint("Drop the two red diamonds from high up and catch them with the purple squares. "
            "Catch the last two with the final yellow jewel.")
      .disallowWarping()
      .map(30, -150, 0)
      .platform(piece("square", 40, 40, 0, -60, 0))
      .platform(piece("square", 40, 40, 0, 60, 0))
      .icon(jewel("triangle", 40, 30, 0, "red"), 2)
      .icon(jewel("square", 40, 40, 0, "purple"), 2)
      .icon(jewel("square", 200, 20, 0, "yellow"))
      .icon(jewel("triangle", 70, 35, 0, "white"))
      .icon(jewel("triangle", 100, 50, 0, "blue"))
      .icon(jewel("square", 200, 20, 0, "yellow"));

  // The last two slabs do different jobs: one catches the second trio, the other is the roof.
  b.level()
      .text({"Gotta be Fast", "Twice!"})
      .hint("Catch the first three jewels with the red platform, place the blue diamonds, catch "
            "again, then add the roof.")
      .map(110, -115, 0)
      .platform(piece("triangle", 60, 40, 0, -80, -20, "blue"))
      .platform(piece("triangle", 60, 40, 0, 80, -20, "blue"))
      .icon(jewel("square", 40, 40, 0, "purple"))
      .icon(jewel("circle", 40, 40, 0, "yellow"))
      .icon(jewel("square", 40, 40, 0, "purple"))
      .icon(jewel("square", 200, 20, 0, "red"))
      .icon(jewel("triangle", 100, 60, 0, "blue"), 2)
      .icon(jewel("square", 40, 40, 0, "purple"))
      .icon(jewel("circle", 40, 40, 0, "yellow"))
      .icon(jewel("square", 40, 40, 0, "purple"))
      .icon(jewel("square", 200, 20, 0, "red"), 2);

  return s;
}

}  // namespace pellimar
