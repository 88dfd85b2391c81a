#pragma once
#include "platform/scenes.h"

namespace pellimar {

// A small scene shown until the real first scene exists: a touch drops a jewel.
class StandInScene : public platform::Scene {
 public:
  void entered(platform::Group& view) override;
  void exited(platform::Group& view) override;

 private:
  int touchListener_ = 0;
};

}  // namespace pellimar
