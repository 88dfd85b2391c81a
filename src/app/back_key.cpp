/*
 * Maps the hardware back key to a way out of the current scene. A press sets backKeyDown, and the
 * release does the work: it reads the current scene's name, then asks for the next scene, logs an
 * event and on some paths gives an advert its chance. On the title screen it ends the program
 * instead.
 */
#include "app/back_key.h"

#include "app/outside_services.h"
#include "app/play_state.h"
#include "app/saved_data.h"
#include "app/startup_trace.h"
#include "app/utils.h"
#include "online/leaderboard_utils.h"
#include "online/remote_settings.h"
#include "platform/engine.h"

namespace pellimar {

bool backKeyDown = false;

// Returns false for other keys, and true for a back release even in a scene that has no branch
// below.
bool onHardwareButtonPressed(const platform::KeyEvent& e) {
  if (e.keyName != "back") return false;
  if (e.phase == "down") {
    backKeyDown = true;
    return true;
  }
  if (e.phase != "up" || !backKeyDown) return false;
  auto& scenes = platform::Engine::get().scenes();
  const std::string scene = scenes.currentName();
  if (scene == "level_select") {
    scenes.gotoScene("title_screen", 250);
    utils::revmob_show_chance(revmob_chance_backtohome);
    logEventBoth("backToHome");
  } else if (scene == "leaderboard") {
    if (leaderboard_utils::online_challenge) {
      scenes.gotoScene("title_screen", 250);
      utils::revmob_show_chance(revmob_chance_backtohome);
      logEventBoth("backToHome");
    } else {
      scenes.gotoScene("level_select", 250);
      utils::revmob_show_chance(revmob_chance_backtomap);
      logEventBoth("goBackToMap");
    }
  } else if (scene == "game") {
    if (_current_stage == 0) {
      // Set before the scene change is requested, so the leaderboard finds it whenever it reads
      // it.
      leaderboard_utils::level_id = "*";
      scenes.gotoScene("leaderboard", 250);
      logEventBoth("backToLeaderboard");
    } else {
      scenes.gotoScene("level_select", 250);
      utils::revmob_show_chance(revmob_chance_backtomap);
      logEventBoth("goBackToMap");
    }
  } else if (scene == "title_screen") {
    logEventBoth("exitApp");
    // Leave cleanly: the current scene tears down and the record is on disk already.
    scenes.exitCurrent();
    // Saving after exitCurrent also catches what the scene's teardown changes in savedData.
    savedData.save();
    platform::Engine::get().quit(0);
  } else if (scene == "scene_replay") {
    // For other stages a replay swallows the key and stays where it is.
    if (_current_stage == 0) {
      leaderboard_utils::level_id = "*";
      scenes.gotoScene("leaderboard", 250);
      logEventBoth("backToLeaderboard");
    }
  }
  return true;
}

void installBackKeyHandler() {
  traceStartup("install back key");
  platform::Engine::get().input().addKeyListener(onHardwareButtonPressed);
}

}  // namespace pellimar
