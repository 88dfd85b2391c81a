// Stage 2, "Medium Stacks": nine time levels on fixed platforms.
#include "app/layout.h"
#include "levels/level_notation.h"
#include "levels/stage_definition.h"

namespace pellimar {
using namespace level_notation;

// Builds nine levels that turn on gaps, tips and timed catches as well as plain stacking. One
// builder writes them one after another into the returned stage_definition. Many pieces come in
// left and right pairs with offsets, and often angles, of opposite sign, so a change to one side
// calls for the same change to the other.
stage_definition stage02() {
  stage_definition s;
  s.title = "Medium Stacks";

  StageBuilder b(s);

  // The bars lean at 35 degrees, so each reaches about 57 inward from its centre at 91 and leaves
  // a gap of about 68. One 60-wide red circle still fits through; two arriving together jam.
  b.level()
      .text({"Double Dribble"})
      .hint("Block the gap in the middle with the two red jewels: let go of the second one near "
            "the gap while the first is still rolling toward it.")
      .map(-110, 155, 0)
      .platform(piece("square", 125, 20, 35, -91, -160, "yellow"))
      .platform(piece("square", 125, 20, -35, 91, -160, "yellow"))
      .icon(jewel("circle", 60, 60, 0, "red"), 2)
      .icon(jewel("circle", 30, 30, 0, "white"), 4)
      .icon(jewel("square", 35, 35, 45), 6);

  // Angle 180 puts the triangles on their tips. At full width, six of them fill the 300-wide
  // platform, and there are twelve.
  b.level()
      .text({"Diamonds are Forever"})
      .hint("Don't try to balance the diamonds on their tips. Make them fall the way you want.")
      .map(0, 175, 0)
      .platform(piece("square", 300, 20, 0, 0, 0))
      .icon(jewel("triangle", 50, 50, 180, "white"), 12);

  // Each jewel is 10 wider and 5 taller than the one before, from 60 by 35 up to 130 by 70, so the
  // weight sits high: 420 units of stack on a base 92 wide.
  b.level()
      .text({"Top Heavy", "Who designed this thing, anyway?"})
      .map(70, 130, 1)
      .platform(piece("triangle", 46, 30, 0, -23, 0))
      .platform(piece("triangle", 46, 30, 0, 23, 0))
      .icon(jewel("square", 60, 35))
      .icon(jewel("square", 70, 40))
      .icon(jewel("square", 80, 45))
      .icon(jewel("square", 90, 50))
      .icon(jewel("square", 100, 55))
      .icon(jewel("square", 110, 60))
      .icon(jewel("square", 120, 65))
      .icon(jewel("triangle", 130, 70));

  // The first two bars name no colour and the hint calls them green, so that text depends on the
  // default for squares.
  b.level()
      .text({"It's All in the Hips"})
      .hint("Place the first two green bars so that they lean in toward the middle, as the "
            "picture shows.")
      .map(10, 60, 0)
      .platform(piece("circle", 25, 25, 0, -100, -25))
      .platform(piece("circle", 25, 25, 0, 100, -25))
      .platform(piece("circle", 25, 25, 0, 0, -100))
      .icon(jewel("square", 30, 120), 2)
      .icon(jewel("triangle", 180, 90, 180, "red"))
      .icon(jewel("square", 50, 50), 2)
      .icon(jewel("square", 200, 20))
      .icon(jewel("square", 50, 50), 2)
      .icon(jewel("square", 40, 60))
      .icon(jewel("triangle", 125, 50));

  // Three walls 20 wide leave 140 of the 200-wide floor. Eight 20-wide teardrops need 160 in one
  // row, so some go into a second layer, for which the 60-tall walls leave room.
  b.level()
      .text({"Fill the Lockbox"})
      .hint("Build the lockbox as pictured, then tuck the small jewels inside.")
      .map(105, 0, 1)
      .platform(piece("square", 200, 40, 0, 0, 0))
      .icon(jewel("square", 20, 60, 0, "white"), 3)
      .icon(jewel("square", 200, 40))
      .icon(jewel("triangle", 200, 40, 0, "green"))
      .icon(jewel("teardrop", 20, 30, 0, "red"))
      .icon(jewel("teardrop", 20, 30, 0, "yellow"))
      .icon(jewel("teardrop", 20, 30, 0, "blue"))
      .icon(jewel("teardrop", 20, 30, 0, "purple"))
      .icon(jewel("teardrop", 20, 30, 0, "red"))
      .icon(jewel("teardrop", 20, 30, 0, "yellow"))
      .icon(jewel("teardrop", 20, 30, 0, "blue"))
      .icon(jewel("teardrop", 20, 30, 0, "purple"));

  // The uncoloured triangles are the blue jewels of the hint. Their angles of -135 and 135 mirror
  // each other, like the platforms around the centre.
  b.level()
      .text({"Two Rings and a Kiss", "Pucker up, buttercup!"})
      .hint("Rest the first blue jewel on the white jewels on the left, just where the picture "
            "shows it.")
      .map(90, -60, 1)
      .platform(piece("circle", 21, 21, 0, 0, -170, "yellow"))
      .platform(piece("circle", 21, 21, 0, -143, -100, "white"))
      .platform(piece("circle", 21, 21, 0, 143, -100, "white"))
      .platform(piece("circle", 21, 21, 0, -60, -80, "white"))
      .platform(piece("circle", 21, 21, 0, 60, -80, "white"))
      .icon(jewel("triangle", 78, 40, -135))
      .icon(jewel("triangle", 78, 40, 135))
      .icon(jewel("square", 20, 105, 0, "yellow"), 2)
      .icon(jewel("triangle", 140, 30, 180, "red"))
      .icon(jewel("triangle", 140, 30, 0, "red"))
      .icon(jewel("circle", 15, 15, 0, "white"), 8);

  b.level()
      .text({"Solid Spine"})
      .map(-60, -40, 1)
      .platform(piece("square", 50, 50, 0, 0, -25))
      .platform(piece("circle", 17, 17, 0, -100, -45))
      .platform(piece("circle", 17, 17, 0, 100, -45))
      .icon(jewel("square", 50, 50), 6)
      .icon(jewel("square", 15, 130, 0, "red"), 4);

  // Four 30-unit squares make two columns of two under a 100-wide slab, which leaves 40 of its
  // width for the 30-wide circles. The top storey has just two squares.
  b.level()
      .text({"Living in High Rises"})
      .hint("Build the tower first, as shown, then slip the circles in.")
      .map(-85, -120, 0)
      .platform(piece("square", 100, 30, 0, 0, 0))
      .icon(jewel("square", 30, 30), 4)
      .icon(jewel("square", 100, 30))
      .icon(jewel("square", 30, 30, 0, "blue"), 4)
      .icon(jewel("square", 100, 30, 0, "blue"))
      .icon(jewel("square", 30, 30, 0, "purple"), 4)
      .icon(jewel("square", 100, 30, 0, "purple"))
      .icon(jewel("square", 30, 30, 0, "yellow"), 2)
      .icon(jewel("triangle", 100, 40, 0, "yellow"))
      .icon(jewel("circle", 30, 30, 0, "white"), 6)
      .icon(jewel("teardrop", 20, 30, 0, "red"));

  // Each white triangle is followed at once by its red bar, since the catch has to come while the
  // triangle is still up; keep these pairs together.
  b.level()
      .text({"Catch the Diamonds", "It's a bit like juggling."})
      .hint("Drop each white diamond from high up, then quickly catch it with the red platform "
            "placed below it.")
      .disallowWarping()
      .map(70, -140, 0)
      .platform(piece("square", 40, 40, 0, 0, 0))
      .icon(jewel("square", 40, 40))
      .icon(jewel("triangle", 40, 30, 0, "white"))
      .icon(jewel("square", 140, 20, 0, "red"))
      .icon(jewel("square", 40, 40), 2)
      .icon(jewel("triangle", 80, 60, 0, "white"))
      .icon(jewel("square", 140, 20, 0, "red"));

  return s;
}

}  // namespace pellimar
