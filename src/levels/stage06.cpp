// Stage 6, "Survivor Stacks": no clock; the score is how many jewels stay up.
#include "app/layout.h"
#include "levels/level_notation.h"
#include "levels/stage_definition.h"

namespace pellimar {
using namespace level_notation;

namespace {


// 6-2's box takes eleven pieces; the rest of its 70-jewel shelf is marbles.
constexpr int kJewelBoxShelfSize = 70;

}  // namespace

// Levels are numbered by the order of the b.level() calls, so swapping the two blocks would swap
// 6-1 and 6-2. The builders write straight into s, which has to outlive them.
stage_definition stage06() {
  stage_definition s;
  s.title = "Survivor Stacks";

  StageBuilder b(s);

  {
    LevelBuilder l = b.level();
    // Eight jewels pass the level, 15 earn two stars and 20 earn three.
    l.text({"Survivor", "Stack as many jewels as you can.", "No time limit, no rush!"})
        .survivor(8, 15, 20)
        .disallowWarping()
        .map(-120, 130, 0)
        .platform(piece("square", 110, 50, 0, 0, 0, "green"));
    // Eleven rounds of red, white and blue put 33 equal squares on the shelf, 13 more than three
    // stars ask for.
    for (int round = 0; round < 11; ++round)
      l.icon(jewel("square", 60, 60, 0, "red"))
          .icon(jewel("square", 60, 60, 0, "white"))
          .icon(jewel("square", 60, 60, 0, "blue"));
  }

  {
    LevelBuilder l = b.level();
    l.text({"Too Many Jewels", "For a fancy jewellery box:", "fit in as many as you can!"})
        .survivor(20, 30, 40)
        .map(60, -60, 1)
        .platform(piece("square", 40, 30, 0, -60, -15))
        .platform(piece("square", 40, 30, 0, 60, -15))
        .platform(piece("circle", 10, 10, 0, -90, -56))
        .platform(piece("circle", 10, 10, 0, 90, -56))
        .icon(jewel("square", 25, 220), 2)
        .icon(jewel("square", 170, 20))
        .icon(jewel("square", 50, 50, 0, "blue"), 2)
        .icon(jewel("circle", 50, 50, 0, "red"))
        .icon(jewel("triangle", 150, 50, 0, "purple"))
        .icon(jewel("square", 100, 10))
        .icon(jewel("square", 115, 10, -35, "yellow"))
        .icon(jewel("square", 115, 10, 35, "yellow"))
        .icon(jewel("square", 115, 10, -35, "yellow"));
    const char* const cycle[] = {"red", "blue", "green", "white", "purple", "yellow", "black"};
    // Taken before the loop, which grows the same list. The calls above add 2+1+2+1+1+1+3 = 11
    // pieces, so 59 marbles follow.
    const int boxPieces = static_cast<int>(s.level_icons[l.index()].size());
    // 59 marbles are eight full colour cycles and three more, so the last one is green.
    for (int i = 0; i < kJewelBoxShelfSize - boxPieces; ++i) l.icon(jewel("circle", 35, 35, 0, cycle[i % 7]));
  }

  return s;
}

}  // namespace pellimar
