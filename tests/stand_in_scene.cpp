/*
 * Builds a small physics scene on entry and takes it down on exit. The id kept in touchListener_
 * links the two: entered() stores it and exited() needs it to unregister the callback. In between,
 * each touch that begins adds one more dynamic body to the view.
 */
#include "stand_in_scene.h"

#include <memory>

#include "app/layout.h"
#include "platform/display.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace pellimar_test {

using namespace pellimar;
using namespace platform;

void StandInScene::entered(Group& view) {
  Engine& e = Engine::get();
  auto bg = make<RectShape>(screenWidth, screenHeight);
  bg->setFill({0.5, 0.5, 0.5, 1});
  bg->setPosition(_W2, _H2);
  view.insert(bg);
  auto title = make<Text>("Pellimar", "Comfortaa", 36);
  title->setPosition(_W2, screenTop + 60);
  view.insert(title);
  auto floor = make<RectShape>(200, 20);
  floor->setFill({0.2, 0.6, 0.3, 1});
  floor->setPosition(_W2, screenBottom - 40);
  view.insert(floor);
  e.physics().start();
  FixtureDef f;
  // Corners are offsets from the shape's centre, so the 200 x 20 floor spans -100..100 by -10..10.
  f.vertices = {{-100, -10}, {100, -10}, {100, 10}, {-100, 10}};
  e.physics().addBody(floor, BodyType::Static, {f});
  // Held weakly so the listener doesn't keep the view alive; once it is gone, lock() yields null
  // and touches go unhandled.
  std::weak_ptr<Group> weakView = std::static_pointer_cast<Group>(view.shared_from_this());
  touchListener_ = e.input().addTouchListener([weakView](TouchEvent& t) {
    auto v = weakView.lock();
    if (!v || t.phase != "began") return false;
    auto jewel = Engine::get().images().image("images/default/square_blue_256.png", 40, 40);
    ObjectPtr obj = jewel;
    // Without the image, a plain square of the same 40 x 40 size stands in, so the box below fits
    // either.
    if (!obj) {
      auto r = make<RectShape>(40, 40);
      r->setFill({0.3, 0.4, 0.9, 1});
      obj = r;
    }
    obj->setPosition(t.x, t.y);
    v->insert(obj);
    FixtureDef box;
    box.vertices = {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}};
    box.density = 1;
    box.friction = 0.35;
    box.bounce = 0.2;
    Engine::get().physics().addBody(obj, BodyType::Dynamic, {box});
    return true;
  });
}

// The loop also clears dropped jewels, and ends because each removeSelf() shrinks the view.
void StandInScene::exited(Group& view) {
  Engine::get().input().removeTouchListener(touchListener_);
  Engine::get().physics().stop();
  while (view.numChildren() > 0) view.child(0)->removeSelf();
}

void registerStandInScene(Engine& engine) {
  engine.scenes().registerScene("stand_in", [] { return std::make_unique<StandInScene>(); });
}

}  // namespace pellimar_test
