#pragma once
// Rigid-body physics on Box2D, in content units: 30 units make one metre. Bodies belong
// to display objects, which follow them after every step; moving an object moves its body.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"

class b2World;

namespace platform {

class DisplayObject;

constexpr double kUnitsPerMetre = 30.0;

enum class BodyType { Static, Kinematic, Dynamic };

struct FixtureDef {
  enum class Kind { Circle, Polygon } kind = Kind::Polygon;
  double radius = 0;          // circle, content units
  std::vector<Vec2> vertices;  // convex polygon of at most 8 vertices, units from the body centre
  double density = 1, friction = 0.3, bounce = 0;
  uint16_t categoryBits = 1, maskBits = 0xFFFF;
  int16_t groupIndex = 0;
  bool sensor = false;
};

struct CollisionEvent {
  std::string phase;  // "began"
  std::shared_ptr<DisplayObject> object1, object2;
  Vec2 velocity1, velocity2;  // units per second, as they were when the contact began
};

class Physics {
 public:
  Physics();
  ~Physics();

  void start();  // creates the world when there is none, and runs it
  void pause();
  void stop();  // detaches every body and destroys the world
  bool isRunning() const { return world_ && running_; }
  bool hasWorld() const { return static_cast<bool>(world_); }

  void setGravity(double gx, double gy);  // m/s^2, y pointing down the screen
  Vec2 gravity() const { return gravity_; }
  void setStepsPerSecond(double fps) { fps_ = fps; }

  bool addBody(const std::shared_ptr<DisplayObject>& obj, BodyType type, const std::vector<FixtureDef>& fixtures);
  void removeBody(DisplayObject& obj);
  void setLinearVelocity(DisplayObject& obj, double vx, double vy);
  Vec2 linearVelocity(const DisplayObject& obj) const;
  void setBullet(DisplayObject& obj, bool on);
  bool isBullet(const DisplayObject& obj) const;
  int bodyCount() const;
  BodyType bodyType(const DisplayObject& obj) const;

  // One world step of 1/fps s when running, then display objects follow their bodies.
  void step();
  // Delivers the collisions queued by the last step.
  void dispatchCollisions();
  int addCollisionListener(std::function<void(CollisionEvent&)> fn);
  void removeCollisionListener(int id);

  b2World* world() const { return world_.get(); }

  static Physics* current();
  static void moveBodyTo(DisplayObject& obj);
  static void destroyBodyOf(DisplayObject& obj);

 private:
  class Listener;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  bool running_ = false;
  Vec2 gravity_{0, 9.8};
  double fps_ = 30;
  std::vector<CollisionEvent> queue_;
  std::vector<std::pair<int, std::function<void(CollisionEvent&)>>> listeners_;
  int nextListener_ = 1;
};

}  // namespace platform
