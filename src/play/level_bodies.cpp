// Bodies at go, moving obstacles and their motion steps, the drop line and tilt gravity.
#include <algorithm>
#include <cmath>

#include "app/constants.h"
#include "app/layout.h"
#include "app/play_state.h"
#include "app/stash.h"
#include "app/utils_images.h"
#include "app/zorp_fonts.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/timers.h"
#include "platform/tweens.h"
#include "play/level_state.h"
#include "play/recorder.h"

namespace pellimar {

using namespace platform;

namespace {
// Joins jewel id and step number, as in "5000/2". A looping jewel reuses its keys, so
// movingJewelTransitions holds at most one entry per step.
std::string stepKey(const Jewel& j, int index) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14g/%d", j.id, index);
  return buf;
}
}  // namespace

// Gives the floor and each jewel of staticGroup a body, then sets the moving ones off. The
// hasMovingList flag decides between a kinematic and a static body.
void LevelState::createLevelBodies() {
  Physics& physics = Engine::get().physics();
  if (floor) {
    FixtureDef f;
    // Vertices are measured from the floor's centre, so a floor of 200 by 20 gets corners at 100
    // and 10 to either side.
    double w = floor->width() / 2, h = floor->height() / 2;
    f.vertices = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
    // A sensor reports contacts without pushing back, which is enough for onCollision to apply the
    // floor rule.
    f.sensor = true;
    f.friction = 0;
    f.bounce = 0;
    physics.addBody(floor, BodyType::Static, {f});
  }
  if (!staticGroup) return;
  auto children = staticGroup->children();  // bodies never change the list, but stay safe
  for (auto& c : children) {
    auto j = std::dynamic_pointer_cast<Jewel>(c);
    if (!j) continue;
    if (j->hasMovingList) {
      addPhysicsBody(j, BodyKind::Kinematic, 1, 10, 0);
      physics.setBullet(*j, true);
      // Step numbers count from 1, and this must be set before the call below, which ignores the
      // initial -1.
      j->currentTransition = 1;
      startNextMovingStep(j);
    } else {
      addPhysicsBody(j, BodyKind::Static, 1, 0.35, 0.2);
    }
  }
}

// Runs the step numbered currentTransition and moves the number on. The completion of the step's
// tween calls this method again, so the motion is a chain that ends when the number passes the
// list, the jewel is removed or the scene is exiting.
void LevelState::startNextMovingStep(const JewelPtr& jewel) {
  if (!jewel || jewel->isRemoved() || sceneExiting) return;
  int n = jewel->currentTransition;
  if (n < 1 || n > static_cast<int>(jewel->movingList.size())) return;
  const moving_step& step = jewel->movingList[static_cast<size_t>(n - 1)];
  Physics& physics = Engine::get().physics();

  if (step.x || step.y) {
    double t = step.time.value_or(0);
    double vx = 0, vy = 0;
    // Position is driven by velocity, not by the tween: going from x 100 to 300 in 2000 ms gives
    // 100 per second. A missing or zero time leaves the velocity at 0 and avoids the division.
    if (t > 0) {
      if (step.x) vx = (*step.x - jewel->x()) * 1000 / t;
      if (step.y) vy = (*step.y - jewel->y()) * 1000 / t;
    }
    if (step.delay) {
      // The velocity was worked out from the present position, so the jewel has to stand still
      // until the delay is over or it would miss its target.
      physics.setLinearVelocity(*jewel, 0, 0);
      std::weak_ptr<Jewel> weak = jewel;
      // Not held by pause: the obstacle starts as soon as the delay has passed.
      jewel->delayedStarts.push_back(Engine::get().timers().performWithDelay(*step.delay, [weak, vx, vy] {
        auto j = weak.lock();
        if (!j || j->isRemoved() || !j->body()) return;
        Engine::get().physics().setLinearVelocity(*j, vx, vy);
      }));
    } else {
      physics.setLinearVelocity(*jewel, vx, vy);
    }
  }
  // Drop the handles of delayed starts that have fired.
  auto& ds = jewel->delayedStarts;
  // A looping list adds a handle on each delayed pass, so without this the vector would keep
  // growing.
  ds.erase(std::remove_if(ds.begin(), ds.end(), [](const TimerHandle& h) { return !h.active(); }), ds.end());

  TweenParams p;
  if (step.rotation) p.to(Prop::Rotation, *step.rotation);
  // The tween also acts as the step's clock, and is started even when there is no rotation. Its
  // delay equals that of the velocity start, so both halves of the step begin together.
  p.time = step.time.value_or(500);
  p.delay = step.delay.value_or(0);
  std::weak_ptr<Jewel> weak = jewel;
  p.onComplete = whileAlive<DisplayObject&>([weak](LevelState& level, DisplayObject&) {
    if (auto j = weak.lock()) level.startNextMovingStep(j);
  });
  movingJewelTransitions[stepKey(*jewel, n)] = trackedTo(jewel, p);
  // With reset on the third step the order is 1, 2, 3, 1. Without it the number becomes 4 for a
  // list of three, and the next call returns at the range check.
  jewel->currentTransition = step.reset ? 1 : n + 1;
}

// Stops the chains of all moving jewels. Delayed velocity starts are timers, not tweens, so they
// are cancelled separately; otherwise one could still set a jewel moving afterwards. A velocity
// already set is not changed here.
void LevelState::cancelAllMovingJewelTransitions() {
  for (auto& [key, h] : movingJewelTransitions) cancelTracked(h);
  if (staticGroup) {
    for (auto& c : staticGroup->children()) {
      auto j = std::dynamic_pointer_cast<Jewel>(c);
      if (!j || !j->hasMovingList) continue;
      for (auto& h : runningTransitions(j)) cancelTracked(h);
      for (auto& t : j->delayedStarts) t.cancel();
      j->delayedStarts.clear();
    }
  }
  movingJewelTransitions.clear();
}

void LevelState::buildDropLine() {
  const double* m = minDropHeight();
  if (!m) return;
  // The minimum height is measured up from the bottom: 200 with a screenBottom of 480 puts the
  // line at y 280.
  double lineY = screenBottom - *m;
  auto g = make<Group>();
  RGB orange = text_colors["orange"];
  auto line = make<Line>(screenLeft, lineY, screenRight, lineY);
  // The line takes colour parts from 0 to 1, while the caption below takes them from 0 to 255.
  line->setColor({orange.r / 255.0, orange.g / 255.0, orange.b / 255.0, 1});
  line->setStrokeWidth(1);
  g->insert(line);
  auto caption = make<BitmapText>(ZORP_FONT2, "^ jewels must be dropped from above this line ^", orange.r, orange.g,
                                  orange.b, 255);
  caption->setReferencePoint(RefPoint::TopCenter);
  caption->setScale(0.25, 0.25);
  caption->setPosition(_W2, lineY + 2);
  g->insert(caption);
  g->setReferencePoint(RefPoint::TopCenter);
  g->setAlpha(0.7);
  if (!_repeating_last_level) {
    // The resting place has to be read before the group is moved to the bottom, as it is the
    // target of the rise. The line rises for 1.2 s, brightens from 1.8 to 2.2 s and dims from 2.6
    // to 3.0 s.
    double place = g->y();
    g->setY(screenBottom);
    TweenParams rise;
    rise.to(Prop::Y, place);
    rise.time = 1200;
    rise.easing = Easing::OutExpo;
    transitionStash["animateDropLine"] = trackedTo(g, rise);
    TweenParams bright;
    bright.to(Prop::Alpha, 1);
    bright.time = 400;
    bright.delay = 1800;
    transitionStash["brightenDropLine"] = trackedTo(g, bright);
    TweenParams dim;
    dim.to(Prop::Alpha, 0.7);
    dim.time = 400;
    dim.delay = 2600;
    transitionStash["dimDropLine"] = trackedTo(g, dim);
  }
  view->insert(g);
}

void LevelState::buildTiltWidget() {
  auto g = make<Group>();
  double w = 60, h = 60 / 2.913;
  if (auto body = utils::newImageRect(*g, "level_tool_134x46.png", w, h)) body->setPosition(_W2, _H2);
  // The divisors are 134/40 and 134/32, so the bubble shrinks by the same factor as the body and
  // is then enlarged by a tenth, to about 19.7 by 15.8.
  tiltBubble = utils::newImageRect(*g, "level_tool_bubble_40x32.png", 60 / 3.35 * 1.1, 60 / 4.1875 * 1.1);
  if (tiltBubble) tiltBubble->setPosition(_W2, _H2 - 2);
  if (auto glass = utils::newImageRect(*g, "level_tool_glass_effect_134x46.png", w, h)) glass->setPosition(_W2, _H2);
  g->setReferencePoint(RefPoint::TopRight);
  g->setPosition(screenRight - 5, playAreaTop + 20);
  g->setAlpha(1);
  tiltWidget = g;
  // onTilt places the bubble relative to this fixed centre, so its offsets do not add up from one
  // reading to the next.
  tiltBubbleCenterX = tiltBubble ? tiltBubble->x() : 0;
  view->insert(g);
  tiltListener = Engine::get().input().addAccelerometerListener(
      whileAlive<const AccelerometerEvent&>([](LevelState& level, const AccelerometerEvent& e) { level.onTilt(e); }));
}

void LevelState::onTilt(const AccelerometerEvent& e) {
  if (sceneExiting) return;
  double reading = (e.xGravity + e.xInstant) * 1.5;
  if (!std::isfinite(reading)) return;  // a broken reading would leave the world without gravity
  // Readings of 0.3 and 0.1 give 0.6, so a sideways gravity of 5.88 and a bubble offset of about
  // -10.3. A sum beyond two thirds is already full tilt.
  double g = std::clamp(reading, -1.0, 1.0);
  double offset;
  // Upside down, both the sideways pull and the bubble change sign, while the downward 9.8 stays.
  if (Engine::get().input().orientation() == "portraitUpsideDown") {
    Engine::get().physics().setGravity(-9.8 * g, 9.8);
    offset = 60 / 3.5 * g;
  } else {
    Engine::get().physics().setGravity(9.8 * g, 9.8);
    offset = -60 / 3.5 * g;
  }
  if (tiltBubble) tiltBubble->setX(tiltBubbleCenterX + offset);
  recorder::updateBubble(offset);
}

}  // namespace pellimar
