#include "screens/dummy_scene.h"

#include "app/layout.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace pellimar {

using namespace platform;

// The scene has no bodies: a world that exists but stands still.
DummyScene::DummyScene() {
  Physics& physics = Engine::get().physics();
  physics.start();
  physics.pause();
}

void DummyScene::created(Group& view) {
  // Placed on the visible area's corner, not the content origin, so taller screens are
  // covered too.
  auto grey = make<RectShape>(_W, _H);
  grey->setFill({128 / 255.0, 128 / 255.0, 128 / 255.0, 1});
  grey->setReferencePoint(RefPoint::TopLeft);
  grey->setPosition(screenLeft, screenTop);
  view.insert(grey);
}

void DummyScene::entered(Group& view) {
  Engine& e = Engine::get();
  e.physics().start();
  leaving_ = false;
  touchListener_ = e.input().addTouchListener([this](TouchEvent&) {
    if (!leaving_) Engine::get().scenes().gotoScene("level_select", 250);
    leaving_ = true;
    return true;
  });
}

void DummyScene::exited(Group& view) {
  Engine& e = Engine::get();
  e.input().removeTouchListener(touchListener_);
  touchListener_ = 0;
  e.physics().stop();
}

void DummyScene::destroyed(Group& view) {
  while (view.numChildren() > 0) view.child(0)->removeSelf();
}

}  // namespace pellimar
