/*
 * Loads the effects and the music, and plays effects in one of two ways. loadSounds picks the way:
 * on Android playSound hands the effect's twin to the event player, elsewhere it rotates through
 * the channels of a volume bank. The offsets and the music's channel are shared state that keeps
 * an effect from landing on the music.
 */
#include "app/sounds.h"

#include "app/constants.h"
#include "app/device_profile.h"
#include "app/saved_data.h"
#include "platform/engine.h"

namespace pellimar {

platform::Sound clang, start, tick, success, mouse_click, cheers, game_show_lose, background_music;
platform::Sound clang_old, start_old, tick_old, success_old, mouse_click_old, cheers_old, game_show_lose_old;
std::array<int, 4> nextSoundChannelOffsets{1, 1, 1, 1};
int bgMusicChannel = 0;

const char* const BACKGROUND_MUSIC_FILE = "sounds/background_music.mp3";

const std::array<SoundEffect, 7>& soundEffects() {
  static const std::array<SoundEffect, 7> effects = {{
      {&clang, &clang_old, "sounds/clang.mp3"},
      {&start, &start_old, "sounds/start.mp3"},
      {&tick, &tick_old, "sounds/tick1.mp3"},
      {&success, &success_old, "sounds/success.mp3"},
      {&mouse_click, &mouse_click_old, "sounds/mouse_click.mp3"},
      {&cheers, &cheers_old, "sounds/cheers.mp3"},
      {&game_show_lose, &game_show_lose_old, "sounds/game_show_lose_08.mp3"},
  }};
  return effects;
}

namespace {
platform::Audio& audio() { return platform::Engine::get().audio(); }

const platform::Sound* twinOf(const platform::Sound& s) {
  // Finds the effect by comparing handles, so it works only after loadSounds; an empty handle
  // matches nothing.
  for (const SoundEffect& e : soundEffects())
    if (s && *e.handle == s) return e.twin;
  return nullptr;
}
}  // namespace

void loadSounds() {
  for (const SoundEffect& e : soundEffects()) *e.handle = audio().loadSound(e.file);
  _use_old_media_way = platform_.android;
  if (_use_old_media_way) {
    // The twins are the same sounds; what makes them event sounds is how they play.
    for (const SoundEffect& e : soundEffects()) *e.twin = *e.handle;
    audio().setEventChannels(EVENT_SOUND_CHANNELS);
  }
}

void setChannelVolumes() {
  _USE_VARYING_VOLUMES = true;
  static const double bankVolume[4] = {1, 0.5, 0.25, 0.1};
  // Eight channels to a bank: 1 to 8 play at 1, 9 to 16 at 0.5, 17 to 24 at 0.25 and 25 to 32 at
  // 0.1.
  for (int c = 1; c <= 32; ++c) audio().setVolume(c, bankVolume[(c - 1) / 8]);
}

void loadBackgroundMusic() {
  _BG_MUSIC_CHANNEL = 9;
  background_music = audio().loadStream(BACKGROUND_MUSIC_FILE);
}

void resetSoundChannels() { nextSoundChannelOffsets = {1, 1, 1, 1}; }

void playSound(const platform::Sound& s, int bank, bool stopFirst) {
  if (_use_old_media_way) {
    const platform::Sound* twin = twinOf(s);
    // Event sounds: no bank, no stop-first, no channel volume.
    if (twin && *twin) audio().playEvent(*twin);
    return;
  }
  if (bank < 1 || bank > 4) bank = 1;
  int& offset = nextSoundChannelOffsets[static_cast<size_t>(bank - 1)];
  int c = 8 * (bank - 1) + offset;
  // Steps over the music's channel. With music on 9, bank 2 at offset 1 gives 9, so the effect
  // moves to 10 and the offset to 2; the step below makes it 3, and the next effect gets 11.
  if (savedData.play_music && c == bgMusicChannel) {
    c += 1;
    offset = offset % 4 + 1;
  }
  if (stopFirst) audio().stop(c);
  offset = offset % 4 + 1;
  audio().play(s, c, 0);
}

void startBackgroundMusic() {
  // Keeps the channel that play returned, since playSound and stopBackgroundMusic both rely on it.
  bgMusicChannel = audio().play(background_music, _BG_MUSIC_CHANNEL, -1);
}

void stopBackgroundMusic() { audio().stop(bgMusicChannel); }

}  // namespace pellimar
