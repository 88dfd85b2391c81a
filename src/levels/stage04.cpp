// Stage 4, "Moving Stacks": every level has a drop line; most add moving obstacles.
#include <optional>

#include "app/layout.h"
#include "levels/level_notation.h"
#include "levels/stage_definition.h"

namespace pellimar {
using namespace level_notation;

namespace {


// How a moving obstacle goes out; it always comes back the same way to where it started.
struct motion {
  // Unset and zero differ: an unset axis leaves that field of both steps untouched, while 0 would
  // write the starting position into it.
  std::optional<double> dx, dy;    // travel on the way out
  // An absolute angle, unlike dx and dy, which are added to the start.
  std::optional<double> turnTo;    // angle reached on the way out
  double time = 0;                 // ms per leg
  std::optional<double> delay;     // ms of rest before each leg
};

// Works on its own copy of the entry and returns it with a two-step list, which replaces any list
// it had. A ball 160 left of centre with dx 320 goes to 160 right of centre and then back to its
// start.
static_jewel_entry moving(static_jewel_entry e, const motion& m) {
  moving_step out, back;
  if (m.dx) {
    out.x = e.x + *m.dx;
    back.x = e.x;
  }
  if (m.dy) {
    out.y = e.y + *m.dy;
    back.y = e.y;
  }
  if (m.turnTo) {
    out.rotation = *m.turnTo;
    back.rotation = e.rotation;
  }
  // Both legs share one time and delay, so 2500 ms with a 300 ms rest gives a round trip of 2 x
  // 2800, or 5600 ms.
  out.time = back.time = m.time;
  out.delay = back.delay = m.delay;
  back.reset = true;
  e.movingList = {out, back};
  return e;
}

// The fields are filled by position, as in the bare braces further down, so a new order of
// motion's members would silently change their meaning.
motion slide(double dx, double time, std::optional<double> delay) { return {dx, {}, {}, time, delay}; }
// One full turn on the way out unless told otherwise; a piece moving left passes -360 to turn the
// other way.
motion roll(double dx, double time, std::optional<double> delay, double turnTo = 360) {
  return {dx, {}, turnTo, time, delay};
}

}  // namespace

// Pieces that stand still go straight to platform(); moving ones pass through moving() first.
// Parts of one vehicle share dx, time and delay; if one of them differed, the vehicle would come
// apart on the way.
stage_definition stage04() {
  stage_definition s;
  s.title = "Moving Stacks";

  StageBuilder b(s);

  b.level()
      .text({"Afraid of Heights?", "Some levels need the jewels", "dropped from way up high."})
      .dropLine(285)
      .map(-100, -170, 0)
      .platform(piece("square", 100, 50, 0, 0, 0, "red"))
      .icon(jewel("square", 80, 80, 0, "red"))
      .icon(jewel("square", 60, 60, 0, "red"))
      .icon(jewel("square", 45, 45, 0, "red"))
      .icon(jewel("square", 30, 30, 0, "red"));

  // The ball rolls across the screen and back, 200 units above the bottom edge.
  b.level()
      .text({"Moving Obstacle", "Mind the ball!"})
      .dropLine(300)
      .map(40, -140, 0)
      .platform(piece("square", 140, 50, 0, 0, 0, "red"))
      .platform(moving(piece("circle", 30, 30, 0, -160, -200, "yellow"), roll(320, 1500, {}, 359)))
      .icon(jewel("square", 80, 80, 0, "red"))
      .icon(jewel("square", 60, 60, 0, "red"))
      .icon(jewel("square", 45, 45, 0, "red"))
      .icon(jewel("square", 30, 30, 0, "red"));

  // The tower centres are 150 apart and the green piece is 130 wide, so the tops have to lean in
  // by about 10 each.
  b.level()
      .text({"Twin Towers Redux", "Same towers, with a twist."})
      .hint("Lean the blue tower slightly right and the yellow one slightly left, so the wide "
            "green piece can span both tops.")
      .dropLine(275)
      .map(90, -80, 1)
      .platform(piece("square", 40, 40, 0, -75, 0))
      .platform(piece("square", 40, 40, 0, 75, 0))
      .icon(jewel("square", 40, 40, 0, "blue"), 7)
      .icon(jewel("triangle", 40, 30, 0, "red"))
      .icon(jewel("square", 40, 40, 0, "yellow"), 7)
      .icon(jewel("triangle", 40, 30, 0, "red"))
      .icon(jewel("triangle", 130, 40, 0, "green"));

  {
    // A basket on two wheels that rides in from beyond the left edge.
    LevelBuilder l = b.level();
    l.text({"Paper Toss", "Just drop them in the basket."}).dropLine(300).map(-50, -10, 0);
    const motion ride = slide(440, 2500, 300);
    // Same travel, time and rest as the ride, so the wheels stay under the basket while they turn.
    const motion wheel = roll(440, 2500, 300);
    l.platform(moving(piece("square", 125, 10, 0, -220, -35, "red"), ride))
        .platform(moving(piece("square", 10, 150, -15, -300, -105, "red"), ride))
        .platform(moving(piece("square", 10, 150, 15, -140, -105, "red"), ride))
        .platform(moving(piece("circle", 30, 30, 0, -280, -15, "purple"), wheel))
        .platform(moving(piece("circle", 30, 30, 0, -160, -15, "purple"), wheel))
        .icon(jewel("circle", 45, 45, 0, "white"), 6)
        .icon(jewel("circle", 100, 100, 0, "white"));
  }

  {
    // A basket on four wheels, and two balls crossing the screen above it.
    LevelBuilder l = b.level();
    l.text({"Good Timing"}).dropLine(300).map(20, 30, 1);
    const motion ride = slide(200, 3000, 0);
    const motion wheel = roll(200, 3000, 0);
    l.platform(moving(piece("square", 150, 10, 0, -100, -35, "red"), ride))
        .platform(moving(piece("square", 10, 50, 0, -180, -55, "red"), ride))
        .platform(moving(piece("square", 10, 50, 0, -20, -55, "red"), ride));
    for (double dx : {-145, -115, -85, -55})
      l.platform(moving(piece("circle", 30, 30, 0, dx, -15, "purple"), wheel));
    // The balls start at opposite sides and swap ends in 1500 ms, half the basket's leg of 3000,
    // at heights of 175 and 250.
    l.platform(moving(piece("circle", 30, 30, 0, -160, -175, "yellow"), roll(320, 1500, {})))
        .platform(moving(piece("circle", 30, 30, 0, 160, -250, "yellow"), roll(-320, 1500, {}, -360)));
    for (const char* colour : {"blue", "green", "purple", "red", "yellow", "white"})
      l.icon(jewel("triangle", 30, 30, 0, colour));
  }

  {
    // Three pistons; the first keeps a quicker beat than the other two.
    LevelBuilder l = b.level();
    l.text({"Big Block of Gold"}).dropLine(250).map(-40, 90, 0);
    // Only dy is set, so each piston rises 30, from 20 to -10, and returns; x and angle stay out
    // of its steps.
    l.platform(moving(piece("square", 40, 80, 0, -110, 20, "green"), {{}, -30, {}, 1000, {}}))
        .platform(moving(piece("square", 40, 80, 0, 0, 20, "green"), {{}, -30, {}, 1500, {}}))
        .platform(moving(piece("square", 40, 80, 0, 110, 20, "green"), {{}, -30, {}, 1500, {}}))
        .icon(jewel("triangle", 40, 30, 0, "blue"), 3)
        .icon(jewel("square", 150, 40, 0, "green"))
        .icon(jewel("square", 40, 40, 0, "white"), 9)
        .icon(jewel("square", 150, 150, 0, "yellow"));
  }

  {
    // A sliding pusher on rollers that turn in place, feeding a fixed basket.
    LevelBuilder l = b.level();
    l.text({"Diamond Factory"})
        .hint("Drop the jewels onto the moving platform when it's furthest left, so it pushes "
              "them into the basket.")
        .dropLine(300)
        .map(-25, 145, 0);
    // The pusher's right edge runs from -120 to 30, past the basket's left wall at 0, so a jewel
    // is carried over the wall before the return.
    l.platform(moving(piece("square", 160, 20, 0, -200, -165, "blue"), slide(150, 1000, 0)));
    // Leaving dx unset keeps the rollers in place. They share the pusher's 1000 ms and zero rest,
    // so they turn in step with it.
    for (double dx : {-190, -145, -100, -55, -10})
      l.platform(moving(piece("circle", 30, 30, 0, dx, -140, "yellow"), {{}, {}, 360, 1000, 0}));
    // The triangle hangs over the basket, from 5 to 155 against 0 to 150, and blocks a straight
    // drop, which is why the pusher is needed.
    l.platform(piece("triangle", 150, 40, 0, 80, -250))
        .platform(piece("square", 150, 10, 0, 75, -5, "red"))
        .platform(piece("square", 10, 50, -8, 0, -25, "red"))
        .platform(piece("square", 10, 50, 8, 150, -25, "red"));
    for (const char* colour : {"green", "purple", "red", "yellow", "white"})
      l.icon(jewel("triangle", 30, 30, 0, colour));
  }

  {
    // A platform on four wheels, slowly gliding right and back.
    LevelBuilder l = b.level();
    l.text({"Egyptian Redux"})
        .hint("Time your drops to build the shape in the hint picture.")
        .dropLine(250)
        .map(80, 160, 0);
    l.platform(moving(piece("square", 120, 16, 0, -100, -38, "red"), slide(200, 7500, 200)));
    for (double dx : {-145, -115, -85, -55})
      l.platform(moving(piece("circle", 30, 30, 0, dx, -15, "purple"), roll(200, 7500, 200)));
    // The bar is 180 wider than the platform, so it hangs out 90 on each side when centred.
    l.icon(jewel("square", 300, 15))
        .icon(jewel("triangle", 50, 30, 0, "yellow"), 4)
        .icon(jewel("triangle", 50, 30, 180), 3)
        .icon(jewel("triangle", 50, 30, 0, "yellow"), 3)
        .icon(jewel("triangle", 50, 30, 180), 2)
        .icon(jewel("triangle", 50, 30, 0, "yellow"), 2)
        .icon(jewel("triangle", 50, 30, 180))
        .icon(jewel("triangle", 50, 30, 0, "yellow"));
  }

  {
    // Three baskets stacked above each other, the higher the faster.
    LevelBuilder l = b.level();
    l.text({"Three Balls", "Slowpoke, Steady and Speedy."})
        .hint("It takes exact timing. Keep trying!")
        .dropLine(300)
        .map(120, 70, 0);
    struct basket {
      double b, time;
    };
    // b sets the height and is subtracted because up is negative: for 120 the floor is at -125,
    // the walls at -140 and the wheels at -110. Round trips last 6000, 4000 and 2000 ms, so
    // baskets that start together are back at the start together every 12000 ms.
    for (basket k : {basket{20, 3000}, basket{120, 2000}, basket{220, 1000}}) {
      const motion ride = slide(240, k.time, 0);
      const motion wheel = roll(240, k.time, 0);
      l.platform(moving(piece("square", 40, 10, 0, -120, -k.b - 5, "red"), ride))
          .platform(moving(piece("square", 10, 40, 0, -145, -k.b - 20, "red"), ride))
          .platform(moving(piece("square", 10, 40, 0, -95, -k.b - 20, "red"), ride))
          .platform(moving(piece("circle", 20, 20, 0, -135, -k.b + 10, "purple"), wheel))
          .platform(moving(piece("circle", 20, 20, 0, -105, -k.b + 10, "purple"), wheel));
    }
    l.icon(jewel("circle", 30, 30, 0, "yellow"), 3);
  }

  return s;
}

}  // namespace pellimar
