#pragma once
// "dummy_scene": a plain grey screen that any touch leaves for the stage map. Nothing in
// the game goes to it; it is entered only by name.
#include "platform/scenes.h"

namespace pellimar {

class DummyScene : public platform::Scene {
 public:
  DummyScene();
  void created(platform::Group& view) override;
  void entered(platform::Group& view) override;
  void exited(platform::Group& view) override;
  void destroyed(platform::Group& view) override;

 private:
  int touchListener_ = 0;
  bool leaving_ = false;
};

}  // namespace pellimar
