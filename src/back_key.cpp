#include "back_key.h"

#include <string>

#include "app/outside_services.h"
#include "app/play_state.h"
#include "app/remote_setting_values.h"
#include "app/saved_data.h"
#include "app/startup_trace.h"
#include "app/utils_ad_chance.h"
#include "online/leaderboard_utils.h"
#include "platform/engine.h"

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
  // Every way back: a 250 ms fade, an advertisement chance (where the table gives one) and the event.
  auto leave = [&](const char* to, const std::optional<double>* chance, const char* event) {
    scenes.gotoScene(to, 250);
    if (chance) utils::revmob_show_chance(*chance);
    logEventBoth(event);
  };
  auto backToLeaderboard = [&] {
    // Moved in as a string: assigning the literal itself draws a false -Wrestrict from GCC 12.
    leaderboard_utils::level_id = std::string("*");
    leave("leaderboard", nullptr, "backToLeaderboard");
  };
  const std::string scene = scenes.currentName();
  if (scene == "level_select") {
    leave("title_screen", &revmob_chance_backtohome, "backToHome");
  } else if (scene == "leaderboard") {
    if (leaderboard_utils::online_challenge)
      leave("title_screen", &revmob_chance_backtohome, "backToHome");
    else
      leave("level_select", &revmob_chance_backtomap, "goBackToMap");
  } else if (scene == "game") {
    if (_current_stage == 0)
      backToLeaderboard();
    else
      leave("level_select", &revmob_chance_backtomap, "goBackToMap");
  } else if (scene == "title_screen") {
    logEventBoth("exitApp");
    // Leave cleanly: the current scene tears down and the record is on disk already.
    scenes.exitCurrent();
    savedData.save();
    platform::Engine::get().quit(0);
  } else if (scene == "scene_replay") {
    // Off stage 0 too: until its document is in, the player has no Back control.
    if (_current_stage == 0)
      backToLeaderboard();
    else
      leave("leaderboard", nullptr, "backToLeaderboard");
  }
  return true;
}

void installBackKeyHandler() {
  traceStartup("install back key");
  platform::Engine::get().input().addKeyListener(onHardwareButtonPressed);
}

}  // namespace pellimar
