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

namespace {
platform::Audio& audio() { return platform::Engine::get().audio(); }

const platform::Sound* twinOf(const platform::Sound& s) {
  static const std::pair<platform::Sound*, platform::Sound*> twins[] = {
      {&clang, &clang_old},       {&start, &start_old},           {&tick, &tick_old},
      {&success, &success_old},   {&mouse_click, &mouse_click_old}, {&cheers, &cheers_old},
      {&game_show_lose, &game_show_lose_old}};
  for (auto& [s1, s2] : twins)
    if (s && *s1 == s) return s2;
  return nullptr;
}
}  // namespace

void loadSounds() {
  auto& a = audio();
  clang = a.loadSound("sounds/clang.mp3");
  start = a.loadSound("sounds/start.mp3");
  tick = a.loadSound("sounds/tick1.mp3");
  success = a.loadSound("sounds/success.mp3");
  mouse_click = a.loadSound("sounds/mouse_click.mp3");
  cheers = a.loadSound("sounds/cheers.mp3");
  game_show_lose = a.loadSound("sounds/game_show_lose_08.mp3");
  _use_old_media_way = platform_.android;
  if (_use_old_media_way) {
    clang_old = clang;
    start_old = start;
    tick_old = tick;
    success_old = success;
    mouse_click_old = mouse_click;
    cheers_old = cheers;
    game_show_lose_old = game_show_lose;
  }
}

void setChannelVolumes() {
  _USE_VARYING_VOLUMES = true;
  static const double bankVolume[4] = {1, 0.5, 0.25, 0.1};
  for (int c = 1; c <= 32; ++c) audio().setVolume(c, bankVolume[(c - 1) / 8]);
}

void loadBackgroundMusic() {
  _BG_MUSIC_CHANNEL = 9;
  background_music = audio().loadStream("sounds/background_music.mp3");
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
  if (savedData.play_music && c == bgMusicChannel) {
    c += 1;
    offset = offset % 4 + 1;
  }
  if (stopFirst) audio().stop(c);
  offset = offset % 4 + 1;
  audio().play(s, c, 0);
}

void startBackgroundMusic() {
  bgMusicChannel = audio().play(background_music, _BG_MUSIC_CHANNEL, -1);
}

void stopBackgroundMusic() { audio().stop(bgMusicChannel); }

}  // namespace pellimar
