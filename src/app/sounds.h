#pragma once
// The game's sounds, the four volume banks and playSound, the one way every scene
// plays an effect.
#include <array>

#include "platform/audio.h"

namespace pellimar {

extern platform::Sound clang, start, tick, success, mouse_click, cheers, game_show_lose, background_music;
// Event-sound twins used on Android, where effects play without channels.
extern platform::Sound clang_old, start_old, tick_old, success_old, mouse_click_old, cheers_old, game_show_lose_old;

// The seven effects: the handle, its event-sound twin and the packaged file.
struct SoundEffect {
  platform::Sound* handle;
  platform::Sound* twin;
  const char* file;
};
const std::array<SoundEffect, 7>& soundEffects();
extern const char* const BACKGROUND_MUSIC_FILE;
// Android's event sounds share this many channels of their own, so that a quick run
// of effects (a pile of jewels clanging) does not cut each one off with the next.
constexpr int EVENT_SOUND_CHANNELS = 4;

// Offsets 1..4 of the next channel of each bank.
extern std::array<int, 4> nextSoundChannelOffsets;
// The music's channel, 0 while it is not playing.
extern int bgMusicChannel;

// Start-up loads the sounds, sets the channels' volumes and loads the music, then, once
// the saved game is in, resets the channels.
void loadSounds();
void setChannelVolumes();
void loadBackgroundMusic();
void resetSoundChannels();

// bank 1..4 (0 = bank 1); stopFirst stops whatever plays on the chosen channel.
void playSound(const platform::Sound& s, int bank = 1, bool stopFirst = false);
void startBackgroundMusic();
void stopBackgroundMusic();

}  // namespace pellimar
