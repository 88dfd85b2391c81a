#pragma once
// Globals through which the scenes hand a level over to each other.
#include <cstdint>

namespace pellimar {

extern int _current_stage;
extern int _current_level;
extern bool _jewel_being_dragged;
extern bool _level_has_started;
extern bool _repeating_last_level;
extern bool _playtomic_enabled;
extern bool _playtomic_called_play;
// The score whose replay the replay player shows (set by the leaderboard's Watch it).
extern std::int64_t _current_replay_scoreId;

void resetPlayState();

}  // namespace pellimar
