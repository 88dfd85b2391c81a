// The level's particle effects: dust of hard contacts, the finger trail of the last
// jewel and the falling stars of a three-star result.
#include "play/jewel.h"
#include "play/level_scene.h"

namespace pellimar {

void createLevelParticles() {}
void stepParticles() {}
void cleanUpParticles() {}
void freezeParticles() {}
void wakeParticles() {}
void startFingerTrail(const std::string&, double, double) {}
void moveFingerTrail() {}
void stopFingerTrail() {}
void startFallingStars() {}
void emitCollisionDust(const Jewel&, const Jewel&, double) {}

}  // namespace pellimar
