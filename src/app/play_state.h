#pragma once
// Globals through which the scenes hand a level over to each other.
namespace pellimar {

extern int _current_stage;
extern int _current_level;
extern bool _jewel_being_dragged;
extern bool _level_has_started;
extern bool _repeating_last_level;
extern bool _playtomic_enabled;
extern bool _playtomic_called_play;

void resetPlayState();

}  // namespace pellimar
