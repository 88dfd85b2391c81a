#pragma once
// The level-play scene "game": builds the level selected by _current_stage and
// _current_level on entry and tears it down on exit; Retry and Next rebuild it in place.
#include <memory>

#include "platform/scenes.h"
#include "play/level_state.h"

namespace platform {
class Particles;
}

namespace pellimar {

class GameScene : public platform::Scene {
 public:
  void entered(platform::Group& view) override;
  void exited(platform::Group& view) override;

  void buildLevel();
  void teardownLevel();
  void restartLevel();
  void retryLevel();
  void nextLevel();

  // The level being played; null between levels.
  LevelState* level() const { return level_.get(); }

 private:
  std::shared_ptr<LevelState> level_;
};

}  // namespace pellimar
