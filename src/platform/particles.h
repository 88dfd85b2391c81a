#pragma once
// Particle effects: particle types made from property tables, named emitters that emit
// attached types at a rate for a time, and a per-frame step. Particles are Images in a
// layer the library keeps on top of the engine's stage. The library only keeps weak
// references to what it draws, so nothing of it outlives the engine it drew on.
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/display.h"

namespace platform {

enum class EmissionShape { Point, Line };

// Speeds per second, times in ms, angles in clockwise degrees; an "extra" is a uniform
// random amount between 0 and the value, added once per particle.
struct ParticleType {
  std::string image;  // path below the resource folder
  double imageWidth = 32, imageHeight = 32;
  double speed = 0, speedExtra = 0;  // units per second
  double spread = 0;                 // whole width of the cone around the emitter's direction
  double alpha = 1, alphaExtra = 0;  // the start alpha is capped at 1
  double fadeInSpeed = 0;            // alpha per second, until the fade-out begins
  double fadeOutSpeed = 0;           // alpha per second (negative fades)
  double fadeOutDelay = 0;           // ms after birth
  double scale = 1, scaleExtra = 0, scaleGrowth = 0;  // growth per second
  double weight = 0;                 // share of kParticleGravity pulling it down the screen
  double rotationExtra = 0;          // start rotation: random up to this
  double rotationSpeed = 0;          // degrees per second
  EmissionShape shape = EmissionShape::Point;
  double lineHalfLength = 0;         // a line across the emitter's direction, this long each side
  bool killOutsideScreen = false;
  double lifeTime = 1000;
};

constexpr double kParticleGravity = 300;  // units per s^2 at weight 1

struct ParticleEmitter {
  std::string name;
  double x = 0, y = 0;
  double rotation = 0;  // 0 emits up the screen, 90 right, 180 down
  bool looping = false;
  bool autoDestroy = false;  // removed by the library once it has finished
  struct Attachment {
    std::string type;
    double rate = 0, durationMs = 0, delayMs = 0;
    double emitted = 0;
    bool done = false;  // a one-shot has emitted
  };
  std::vector<Attachment> attached;
  bool running = false, oneShot = false;
  double startedAt = 0;  // on the library's own clock
};

class Particles {
 public:
  void seed(unsigned s) { rng_.seed(s); }

  void createType(const std::string& name, ParticleType t);
  ParticleType* type(const std::string& name);
  void setTypeImage(const std::string& name, const std::string& image);

  void createEmitter(const std::string& name, double x, double y, double rotation, bool looping, bool autoDestroy);
  ParticleEmitter* emitter(const std::string& name);
  bool hasEmitter(const std::string& name) const { return emitters_.count(name) > 0; }
  void moveEmitter(const std::string& name, double x, double y);
  // Attaching a type the emitter already has replaces its rate, duration and delay.
  void attach(const std::string& emitter, const std::string& type, double ratePerSecond, double durationMs,
              double delayMs);
  // Continuous: after each type's delay, rate per second for its duration. One-shot:
  // after the delay, a rate's worth (one second) of particles at once.
  void start(const std::string& emitter, bool oneShot = false);
  // Ends the emission; particles already out live on.
  void stop(const std::string& emitter);
  bool isEmitting(const std::string& emitter) const;

  // Advances by the game-clock time since the last step (nothing while frozen).
  void step();
  void step(double nowMs);
  int liveCount() const { return static_cast<int>(live_.size()); }

  // Holds every particle and every emission where it is until wake.
  void freeze();
  void wake();
  bool frozen() const { return frozen_; }

  // Removes every particle, emitter and type, and unfreezes.
  void cleanUp();

  // The layer the particles are drawn in (null before the first particle).
  std::shared_ptr<Group> layer() const { return layer_.lock(); }
  // Draws the particles in parent from now on, over what it holds so far (what the
  // caller puts there later goes over them); the layer is moved there at once. Until
  // then, and once parent is gone, they are drawn on top of the stage.
  void setParent(const std::shared_ptr<Group>& parent);

 private:
  struct Live {
    std::weak_ptr<Image> image;
    const ParticleType* type;  // map nodes stay put until cleanUp, which drops the particles too
    double vx, vy, ageMs, alpha;
  };
  void bind();
  void emit(const ParticleEmitter& e, const std::string& typeName, int count);
  bool updateParticle(Live& p, double dtMs);
  double uniform(double extra);

  std::map<std::string, ParticleType> types_;
  std::map<std::string, ParticleEmitter> emitters_;
  std::vector<Live> live_;
  std::weak_ptr<Group> layer_;
  std::weak_ptr<Group> parent_;
  std::weak_ptr<DisplayObject> stage_;
  std::mt19937 rng_{1};
  double clock_ = 0;    // the library's own time: only stepped time counts
  double lastStep_ = -1;  // game-clock time of the last step; < 0: none yet
  double frozenAt_ = 0;
  bool frozen_ = false;
};

}  // namespace platform
