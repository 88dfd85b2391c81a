#pragma once
// "stand_in", the scene tests and benches start the game in when they want none of its
// screens: a grey field with a title and a floor, where a touch drops a jewel.
#include "platform/engine.h"
#include "platform/scenes.h"

namespace pellimar_test {

class StandInScene : public platform::Scene {
 public:
  void entered(platform::Group& view) override;
  void exited(platform::Group& view) override;

 private:
  int touchListener_ = 0;
};

// Makes "stand_in" known to the engine's scene manager (before start-up enters it).
void registerStandInScene(platform::Engine& engine);

}  // namespace pellimar_test
