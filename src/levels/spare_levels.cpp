// Five levels kept out of the stages: their entries only, no title, hooks or map places.
#include "levels/spare_levels.h"

#include "levels/level_notation.h"

namespace pellimar {
using namespace level_notation;

// Adds the five levels one after another. xx is the number the next one gets and is passed by
// reference, so the caller finds it five higher afterwards. The piece() positions are offsets from
// the centre and the bottom edge: a negative last number lies above that edge.
void stageXX(stage_definition& s, int& xx) {
  // The plank lies out of sight, between the bottom edge and the floor.
  LevelBuilder(s, xx++)
      .text({"The Drop of Faith"})
      .platform(piece("square", 320, 10, 0, 0, 50))
      .icon(jewel("teardrop", 80, 150, 0, "blue"));

  {
    // Held in a variable, unlike the levels written as one chain, because loops add part of its
    // jewels.
    LevelBuilder b(s, xx++);
    b.text({"Building Shelves"})
        .tilt()
        .platform(piece("square", 40, 40, 0, 0, 10))
        .platform(piece("triangle", 50, 30, 0, 0, -288, "white"));
    // The same shelf set twice, once in purple and once in yellow. The white triangles are turned
    // by -135 and 135, a mirrored pair.
    for (const char* colour : {"purple", "yellow"}) {
      b.icon(jewel("square", 40, 40, 0, colour), 3)
          .icon(jewel("square", 200, 10, 0, colour))
          .icon(jewel("triangle", 40, 25, -135, "white"))
          .icon(jewel("triangle", 40, 25, 135, "white"));
    }
    // A colour listed again gets another entry: red and blue come three times, green twice.
    for (const char* colour : {"red", "blue", "green", "red", "blue", "green", "red", "blue"})
      b.icon(jewel("teardrop", 15, 25, 0, colour), 2);
  }

  // Three small blocks stand 100 apart, just above the bottom edge. The two 240-wide planks can
  // span the outer ones, whose centres are 200 apart, with 20 to spare at each end.
  LevelBuilder(s, xx++)
      .text({"A Desk for Giants"})
      .platform(piece("square", 15, 15, 0, -100, -8))
      .platform(piece("square", 15, 15, 0, 0, -8))
      .platform(piece("square", 15, 15, 0, 100, -8))
      .icon(jewel("square", 15, 130), 5)
      .icon(jewel("square", 15, 65, 0, "yellow"), 2)
      .icon(jewel("square", 240, 15, 0, "red"))
      .icon(jewel("square", 50, 50, 0, "white"))
      .icon(jewel("triangle", 55, 50))
      .icon(jewel("square", 50, 50, 0, "white"))
      .icon(jewel("circle", 50, 50), 2)
      .icon(jewel("square", 240, 15, 0, "red"));

  // The 70-wide base sits at the bottom edge and a small white triangle hangs fixed 218 above it;
  // the parts of the house come as jewels.
  LevelBuilder(s, xx++)
      .text({"Build a Birdhouse", "Fill the birdhouse with seeds!"})
      .platform(piece("square", 70, 35, 0, 0, 0))
      .platform(piece("triangle", 50, 30, 0, 0, -218, "white"))
      .icon(jewel("square", 45, 35, 0, "purple"))
      .icon(jewel("square", 45, 35, 0, "yellow"))
      .icon(jewel("square", 45, 35, 0, "purple"))
      .icon(jewel("square", 200, 10, 0, "blue"))
      .icon(jewel("square", 35, 35, 0, "purple"), 2)
      .icon(jewel("square", 15, 100, 0, "purple"), 2)
      .icon(jewel("triangle", 250, 40, 0, "blue"))
      .icon(jewel("circle", 12, 12, 0, "yellow"), 24);

  {
    // Four ramps tilt 25 degrees by turns to one side and the other, each 65 units below the last,
    // from 310 to 115 above the bottom. Below them five small blocks, 40 apart, make a shallow
    // bowl: the second and third lie lowest, at 15.
    LevelBuilder b(s, xx++);
    b.text({"The Wheels Come Off", "Down at the skate park..."})
        .platform(piece("square", 170, 15, 25, -70, -310, "yellow"))
        .platform(piece("square", 170, 15, -25, 70, -245, "yellow"))
        .platform(piece("square", 170, 15, 25, -70, -180, "yellow"))
        .platform(piece("square", 170, 15, -25, 70, -115, "yellow"))
        .platform(piece("square", 15, 15, 0, 10, -30, "yellow"))
        .platform(piece("square", 15, 15, 0, -30, -15, "yellow"))
        .platform(piece("square", 15, 15, 0, -70, -15, "yellow"))
        .platform(piece("square", 15, 15, 0, -110, -30, "yellow"))
        .platform(piece("square", 15, 15, 0, -150, -45, "yellow"));
    // Keeps the yellow plank out of the first round, so it stands only between sets: five sets,
    // four planks, 19 entries in all.
    bool first = true;
    for (const char* colour : {"red", "blue", "green", "white", "purple"}) {
      if (!first) b.icon(jewel("square", 50, 10, 0, "yellow"));
      first = false;
      // One set is a wheel, a board and a wheel of the same colour.
      b.icon(jewel("circle", 15, 15, 0, colour))
          .icon(jewel("square", 30, 10, 0, colour))
          .icon(jewel("circle", 15, 15, 0, colour));
    }
  }
}

}  // namespace pellimar
