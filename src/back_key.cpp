#include "back_key.h"

#include <string>

#include "app/outside_services.h"
#include "app/play_state.h"
#include "app/saved_data.h"
#include "app/startup_trace.h"
#include "online/leaderboard_utils.h"
#include "online/ways_back.h"
#include "platform/engine.h"
#include "platform/scenes.h"

namespace pellimar {

bool backKeyDown = false;

bool onHardwareButtonPressed(const platform::KeyEvent& e) {
  if (e.keyName != "back") return false;
  if (e.phase == "down") {
    backKeyDown = true;
    return true;
  }
  if (e.phase != "up" || !backKeyDown) return false;
  auto& scenes = platform::Engine::get().scenes();
  // Every way back fades for 250 ms; back to the leaderboard gives no advertisement a chance.
  const std::string scene = scenes.currentName();
  if (scene == "level_select") {
    goBackToHome(250);
  } else if (scene == "leaderboard") {
    if (leaderboard_utils::online_challenge)
      goBackToHome(250);
    else
      goBackToMap(250);
  } else if (scene == "game") {
    if (_current_stage == 0)
      goBackToLeaderboard(std::nullopt);
    else
      goBackToMap(250);
  } else if (scene == "title_screen") {
    logEventBoth("exitApp");
    // Leave cleanly: the current scene tears down and the record is on disk already.
    scenes.exitCurrent();
    savedData.save();
    platform::Engine::get().quit(0);
  } else if (scene == "scene_replay") {
    // Off stage 0 too: until its document is in, the player has no Back control.
    goBackToLeaderboard(std::nullopt);
  }
  return true;
}

void installBackKeyHandler() {
  traceStartup("install back key");
  platform::Engine::get().input().addKeyListener(onHardwareButtonPressed);
}

}  // namespace pellimar
