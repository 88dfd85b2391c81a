/*
 * Defines the globals the scenes share and resets those that describe the level in play.
 */
#include "app/play_state.h"

namespace pellimar {

int _current_stage = 0;
int _current_level = 1;
bool _jewel_being_dragged = false;
bool _level_has_started = false;
bool _repeating_last_level = false;
bool _playtomic_enabled = false;
bool _playtomic_called_play = false;
std::int64_t _current_replay_scoreId = 0;

// The game-analytics flags and the replay's score id are left as they are, since they do not
// belong to a single level.
void resetPlayState() {
  _current_stage = 0;
  _current_level = 1;
  _jewel_being_dragged = false;
  _level_has_started = false;
  _repeating_last_level = false;
}

}  // namespace pellimar
