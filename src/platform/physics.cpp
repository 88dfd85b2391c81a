/*
 * Ties Box2D bodies to display objects: a body finds its object through its user data, the object
 * its body through body_. Neither pointer owns the other side, so whatever ends a body must also
 * clear body_. Contacts found during a world step are only queued; dispatchCollisions() hands them
 * to the listeners later, when a callback may add or remove bodies. Lengths are divided by 30 on
 * the way into Box2D and multiplied on the way out, and angles change between degrees and radians.
 */
#include "platform/physics.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "platform/display.h"

namespace platform {

namespace {
// The Physics constructed last; the static functions reach a world through it. Destroying an older
// one leaves it set.
Physics* g_current = nullptr;
constexpr double kDeg = M_PI / 180.0;

DisplayObject* ownerOf(b2Body* b) { return reinterpret_cast<DisplayObject*>(b->GetUserData().pointer); }
}  // namespace

// Called by Box2D while the world is locked, when bodies can be neither made nor destroyed. It
// therefore copies what a callback needs: the shared pointers keep both objects alive until
// delivery, and the velocities are stored because the bodies may have changed or gone by then.
class Physics::Listener : public b2ContactListener {
 public:
  explicit Listener(Physics& p) : p_(p) {}
  void BeginContact(b2Contact* c) override {
    b2Body* a = c->GetFixtureA()->GetBody();
    b2Body* b = c->GetFixtureB()->GetBody();
    DisplayObject* oa = ownerOf(a);
    DisplayObject* ob = ownerOf(b);
    if (!oa || !ob) return;
    CollisionEvent e;
    e.phase = "began";
    e.object1 = oa->shared_from_this();
    e.object2 = ob->shared_from_this();
    b2Vec2 va = a->GetLinearVelocity(), vb = b->GetLinearVelocity();
    e.velocity1 = {va.x * kUnitsPerMetre, va.y * kUnitsPerMetre};
    e.velocity2 = {vb.x * kUnitsPerMetre, vb.y * kUnitsPerMetre};
    p_.queue_.push_back(std::move(e));
  }

 private:
  Physics& p_;
};

Physics::Physics() : listener_(std::make_unique<Listener>(*this)) { g_current = this; }

Physics::~Physics() {
  stop();
  if (g_current == this) g_current = nullptr;
}

Physics* Physics::current() { return g_current; }

void Physics::start() {
  if (!world_) {
    world_ = std::make_unique<b2World>(b2Vec2(static_cast<float>(gravity_.x), static_cast<float>(gravity_.y)));
    // The world keeps this raw pointer. The destructor calls stop(), so the world is gone before
    // listener_ is.
    world_->SetContactListener(listener_.get());
  }
  running_ = true;
}

void Physics::pause() { running_ = false; }

void Physics::stop() {
  if (!world_) return;
  // The objects may outlive the world, so their pointers are cleared before reset() frees the
  // bodies. Collisions not yet delivered are dropped; the listeners stay registered.
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
    if (DisplayObject* o = ownerOf(b)) o->body_ = nullptr;
  world_.reset();
  queue_.clear();
  running_ = false;
  gravity_ = {0, 9.8};  // a new world starts with the default gravity
}

void Physics::setGravity(double gx, double gy) {
  // Kept even without a world, so that start() can create one with it.
  gravity_ = {gx, gy};
  if (world_) world_->SetGravity(b2Vec2(static_cast<float>(gx), static_cast<float>(gy)));
}

bool Physics::addBody(const ObjectPtr& obj, BodyType type, const std::vector<FixtureDef>& fixtures) {
  if (!obj || obj->isRemoved()) return false;
  if (!world_) {
    // A body may come before the world is started: make the world, but don't run it.
    start();
    running_ = false;
  }
  // An object has at most one body: adding again replaces the old one with its fixtures and
  // velocity.
  if (obj->body_) removeBody(*obj);
  b2BodyDef def;
  def.type = type == BodyType::Static ? b2_staticBody : type == BodyType::Kinematic ? b2_kinematicBody : b2_dynamicBody;
  def.position.Set(static_cast<float>(obj->x() / kUnitsPerMetre), static_cast<float>(obj->y() / kUnitsPerMetre));
  def.angle = static_cast<float>(obj->rotation() * kDeg);
  def.userData.pointer = reinterpret_cast<uintptr_t>(obj.get());
  // A moving obstacle turned by its tween has no angular velocity: it must never fall asleep.
  def.allowSleep = type != BodyType::Kinematic;
  b2Body* body = world_->CreateBody(&def);
  for (const auto& f : fixtures) {
    // The shapes may be locals of this loop because CreateFixture copies the shape it is given.
    b2FixtureDef fd;
    b2CircleShape circle;
    b2PolygonShape poly;
    if (f.kind == FixtureDef::Kind::Circle) {
      circle.m_radius = static_cast<float>(f.radius / kUnitsPerMetre);
      fd.shape = &circle;
    } else {
      b2Vec2 v[b2_maxPolygonVertices];
      // Vertices past the eighth are left out, and a polygon with fewer than three is skipped. The
      // body is still made and the result is still true, even if no fixture is left.
      int n = std::min<int>(static_cast<int>(f.vertices.size()), b2_maxPolygonVertices);
      for (int i = 0; i < n; ++i)
        v[i].Set(static_cast<float>(f.vertices[i].x / kUnitsPerMetre), static_cast<float>(f.vertices[i].y / kUnitsPerMetre));
      if (n < 3) continue;
      poly.Set(v, n);
      fd.shape = &poly;
    }
    fd.density = static_cast<float>(f.density);
    fd.friction = static_cast<float>(f.friction);
    fd.restitution = static_cast<float>(f.bounce);
    fd.isSensor = f.sensor;
    fd.filter.categoryBits = f.categoryBits;
    fd.filter.maskBits = f.maskBits;
    fd.filter.groupIndex = f.groupIndex;
    body->CreateFixture(&fd);
  }
  obj->body_ = body;
  return true;
}

// Does nothing for an object without a body, so calling it twice does no harm. It must not run
// inside a world step, as Box2D cannot destroy a body then.
void Physics::removeBody(DisplayObject& obj) {
  if (!obj.body_) return;
  if (world_) world_->DestroyBody(obj.body_);
  obj.body_ = nullptr;
}

void Physics::destroyBodyOf(DisplayObject& obj) {
  if (g_current)
    g_current->removeBody(obj);
  else
    obj.body_ = nullptr;
}

void Physics::moveBodyTo(DisplayObject& obj) {
  b2Body* b = obj.body_;
  if (!b) return;
  b->SetTransform(b2Vec2(static_cast<float>(obj.x() / kUnitsPerMetre), static_cast<float>(obj.y() / kUnitsPerMetre)),
                  static_cast<float>(obj.rotation() * kDeg));
  // SetTransform does not wake a body, and a sleeping one would not react to its new place.
  b->SetAwake(true);
  // Whatever rests on a moved body has to notice it.
  for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) e->other->SetAwake(true);
}

void Physics::setLinearVelocity(DisplayObject& obj, double vx, double vy) {
  if (!obj.body_) return;
  obj.body_->SetLinearVelocity(b2Vec2(static_cast<float>(vx / kUnitsPerMetre), static_cast<float>(vy / kUnitsPerMetre)));
  // Box2D wakes the body by itself only for a velocity other than zero; this covers zero too.
  obj.body_->SetAwake(true);
}

Vec2 Physics::linearVelocity(const DisplayObject& obj) const {
  if (!obj.body_) return {};
  b2Vec2 v = obj.body_->GetLinearVelocity();
  return {v.x * kUnitsPerMetre, v.y * kUnitsPerMetre};
}

void Physics::setBullet(DisplayObject& obj, bool on) {
  if (obj.body_) obj.body_->SetBullet(on);
}

bool Physics::isBullet(const DisplayObject& obj) const { return obj.body_ && obj.body_->IsBullet(); }

int Physics::bodyCount() const { return world_ ? world_->GetBodyCount() : 0; }

BodyType Physics::bodyType(const DisplayObject& obj) const {
  // Static is also the answer for an object with no body, so it does not show that one exists.
  if (!obj.body_) return BodyType::Static;
  switch (obj.body_->GetType()) {
    case b2_kinematicBody: return BodyType::Kinematic;
    case b2_dynamicBody: return BodyType::Dynamic;
    default: return BodyType::Static;
  }
}

void Physics::step() {
  if (!isRunning()) return;
  // The step length is fixed whatever time has really passed: at 30 steps per second each call
  // advances 33.3 ms, so the caller's call rate sets the speed. 8 and 3 are the velocity and
  // position iterations.
  world_->Step(static_cast<float>(1.0 / fps_), 8, 3);
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
    if (b->GetType() == b2_staticBody) continue;
    DisplayObject* o = ownerOf(b);
    if (!o) continue;
    const b2Vec2& p = b->GetPosition();
    // Written straight to the fields: moving the object in the usual way would move its body to
    // the place just read from it.
    o->x_ = p.x * kUnitsPerMetre;
    o->y_ = p.y * kUnitsPerMetre;
    // A kinematic body's angle is not copied back, so the object's own rotation, set by a tween
    // for example, stays in charge.
    if (b->GetType() == b2_dynamicBody) o->rotation_ = b->GetAngle() / kDeg;
  }
}

void Physics::dispatchCollisions() {
  if (queue_.empty()) return;
  std::vector<CollisionEvent> events;
  // Taking the queue first leaves an empty one for collisions that a callback may cause, and keeps
  // the loop's vector unchanged.
  events.swap(queue_);
  // Callbacks may add or remove listeners, so the loop runs over a copy. One added now first hears
  // the next batch; one removed now is skipped by the check against listeners_.
  auto listeners = listeners_;
  for (auto& e : events) {
    // Checked once per event: if a callback removes an object, the other listeners still get this
    // event, but later ones with that object are dropped.
    if (e.object1->isRemoved() || e.object2->isRemoved()) continue;
    for (auto& [id, fn] : listeners) {
      bool stillThere = std::any_of(listeners_.begin(), listeners_.end(), [&](auto& l) { return l.first == id; });
      if (stillThere) fn(e);
    }
  }
}

int Physics::addCollisionListener(std::function<void(CollisionEvent&)> fn) {
  listeners_.emplace_back(nextListener_, std::move(fn));
  // Ids count up and are not given out again, so removing an old id twice cannot hit a newer
  // listener.
  return nextListener_++;
}

void Physics::removeCollisionListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](auto& l) { return l.first == id; }),
                   listeners_.end());
}

}  // namespace platform
