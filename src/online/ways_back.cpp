/*
 * Each public function supplies a scene name, a fade, an advertisement chance and an event name;
 * the shared goBack requests the scene change first, then offers the advertisement, then logs the
 * event.
 */
#include "online/ways_back.h"

#include <string>

#include "app/outside_services.h"
#include "app/play_state.h"
#include "app/remote_setting_values.h"
#include "app/utils_ad_chance.h"
#include "online/leaderboard_utils.h"
#include "platform/engine.h"
#include "platform/scenes.h"

namespace pellimar {

namespace {

void goBack(const char* scene, double fadeMs, std::optional<double> adChance, const char* event) {
  platform::Engine::get().scenes().gotoScene(scene, fadeMs);
  utils::revmob_show_chance(adChance);
  logEventBoth(event);
}

}  // namespace

void goBackToMap(double fadeMs) { goBack("level_select", fadeMs, revmob_chance_backtomap, "goBackToMap"); }

void goBackToHome(double fadeMs) { goBack("title_screen", fadeMs, revmob_chance_backtohome, "backToHome"); }

// At stage 0 level_id is overwritten before the scene change is requested; from other stages it
// keeps its value.
void goBackToLeaderboard(std::optional<double> adChance) {
  // Moved in as a string: assigning the literal itself draws a false -Wrestrict from GCC 12.
  if (_current_stage == 0) leaderboard_utils::level_id = std::string("*");
  goBack("leaderboard", 250, adChance, "backToLeaderboard");
}

}  // namespace pellimar
