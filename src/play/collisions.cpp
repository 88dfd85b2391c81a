// Collisions: jewel contacts sound by their impact speed; floor contacts go to the rules.
#include <cmath>
#include <cstdio>

#include "app/sounds.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "play/level_state.h"

namespace pellimar {

using namespace platform;

namespace {
// Gives the text form of an id, up to 14 significant digits, from which onCollision builds its key
// for a pair.
std::string idText(double id) {
  char b[64];
  std::snprintf(b, sizeof b, "%.14g", id);
  return b;
}
}  // namespace

namespace {
// Harder impacts choose a lower bank: speed 120 gives 1, 60 gives 2, 40 gives 3 and 20 gives 4. At
// 15 or less only a pair's first contact is heard, from bank 4.
void playCollisionSound(double speed, bool firstContact) {
  int bank = speed > 100 ? 1 : speed > 50 ? 2 : speed > 30 ? 3 : 4;
  if (speed > 15 || firstContact) playSound(clang, bank, false);
}
}  // namespace

void LevelState::onCollision(CollisionEvent& e) {
  if (sceneExiting || e.phase != "began") return;
  if (e.object1->name == "jewel" && e.object2->name == "jewel") {
    auto* j1 = dynamic_cast<Jewel*>(e.object1.get());
    auto* j2 = dynamic_cast<Jewel*>(e.object2.get());
    if (!j1 || !j2) return;
    std::string key = idText(j1->id) + " " + idText(j2->id);
    double now = Engine::get().now();
    auto last = lastCollisionTime.find(key);
    double since = last == lastCollisionTime.end() ? now : now - last->second;
    int count = collisionCount.count(key) ? collisionCount[key] : 0;
    // Counts 0 to 10 pass, so a pair gets eleven sounds, at least 130 ms apart. A contact turned
    // away here leaves time and count alone, so the gap runs from the last accepted one.
    if (since < 130 || count > 10) return;
    lastCollisionTime[key] = now;
    collisionCount[key] = count + 1;
    // Impact speed is the length of the velocity difference: a difference of (30, 40) gives 50,
    // which falls in bank 3 because the limits are exclusive.
    double dx = e.velocity1.x - e.velocity2.x, dy = e.velocity1.y - e.velocity2.y;
    double speed = std::sqrt(dx * dx + dy * dy);
    playCollisionSound(speed, count + 1 == 1);
    emitCollisionDust(*j1, *j2, speed);
  } else if (e.object1->name == "floor" || e.object2->name == "floor") {
    floorRule();
  }
}

}  // namespace pellimar
