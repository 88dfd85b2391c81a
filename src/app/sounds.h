#pragma once
// The game's sounds, the four volume banks and playSound, the one way every scene
// plays an effect.
#include <array>

#include "platform/audio.h"

namespace pellimar {

extern platform::Sound clang, start, tick, success, mouse_click, cheers, game_show_lose, background_music;
// Event-sound twins used on Android, where effects play without channels.
extern platform::Sound clang_old, start_old, tick_old, success_old, mouse_click_old, cheers_old, game_show_lose_old;

// Offsets 1..4 of the next channel of each bank.
extern std::array<int, 4> nextSoundChannelOffsets;
// The music's channel, 0 while it is not playing.
extern int bgMusicChannel;

void loadSounds();           // step 14 of start-up
void setChannelVolumes();    // step 15
void loadBackgroundMusic();  // step 16
void resetSoundChannels();   // step 20

// bank 1..4 (0 = bank 1); stopFirst stops whatever plays on the chosen channel.
void playSound(const platform::Sound& s, int bank = 1, bool stopFirst = false);
void startBackgroundMusic();
void stopBackgroundMusic();

}  // namespace pellimar
