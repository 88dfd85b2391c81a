/*
 * Plays sounds through SDL_mixer, or only logs them on a null device, behind one Audio interface.
 * A load call makes a SoundData, which play puts on a numbered channel and playEvent on a pool
 * channel picked by takeEventSlot. Callers count channels and slots from 1, with 0 for nothing
 * played; SDL_mixer counts from 0, so the mixer class converts on the way. Both devices share the
 * log and the round-robin slot state.
 */
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

#include "platform/clock.h"
#include "platform/files.h"

namespace platform {

// A load fills at most one of the two pointers: chunk for a sound, music for a stream. Both stay
// null on the null device or when the file fails to load. The last Sound handle to go frees the
// data.
struct SoundData {
  std::string name;
  bool stream = false;
  Mix_Chunk* chunk = nullptr;
  Mix_Music* music = nullptr;
  ~SoundData() {
    if (chunk) Mix_FreeChunk(chunk);
    if (music) Mix_FreeMusic(music);
  }
};

void Audio::record(const std::string& action, const Sound& s, int channel, int loops) {
  log_.push_back({nowMs(), action, s ? s->name : "", channel, loops});
}

// Starts just after lastSlot and wraps: with count 4 and lastSlot 3 it tries 4, 1, 2, 3. A
// lastSlot of 0 starts at 1, and a count below 1 gives 0.
int nextEventSlot(int count, int lastSlot, const std::function<bool(int slot)>& busy) {
  if (count < 1) return 0;
  int first = lastSlot % count + 1;
  for (int i = 0; i < count; ++i) {
    int slot = (first - 1 + i) % count + 1;
    if (!busy(slot)) return slot;
  }
  return first;
}

int Audio::takeEventSlot(const std::function<bool(int slot)>& busy) {
  lastEventSlot_ = nextEventSlot(eventChannels_, lastEventSlot_, busy);
  return lastEventSlot_;
}

namespace {

class NullAudio : public Audio {
 public:
  NullAudio() { volumes_.fill(1.0); }
  Sound loadSound(const std::string& path) override { return make(path, false); }
  Sound loadStream(const std::string& path) override { return make(path, true); }
  int play(const Sound& s, int channel, int loops) override {
    if (!s || channel < 1 || channel > kChannels) return 0;
    record(s->stream ? "music" : "play", s, channel, loops);
    playing_[channel - 1] = loops != 0;  // a one-shot ends at once on the null device
    return channel;
  }
  void stop(int channel) override {
    if (channel < 1 || channel > kChannels) return;
    record("stop", nullptr, channel, 0);
    playing_[channel - 1] = false;
  }
  void setEventChannels(int count) override {
    // At least one slot is kept, and the next event starts again from slot 1.
    eventChannels_ = std::max(1, count);
    lastEventSlot_ = 0;
  }
  int playEvent(const Sound& s) override {
    if (!s) return 0;
    // A one-shot ends at once here, so every slot is free.
    int slot = takeEventSlot([](int) { return false; });
    record("event", s, slot, 0);
    return slot;
  }
  void setVolume(int channel, double v) override {
    if (channel >= 1 && channel <= kChannels) volumes_[channel - 1] = v;
  }
  double volume(int channel) const override {
    return channel >= 1 && channel <= kChannels ? volumes_[channel - 1] : 0;
  }
  bool isPlaying(int channel) const override { return channel >= 1 && channel <= kChannels && playing_[channel - 1]; }

 private:
  Sound make(const std::string& path, bool stream) {
    auto s = std::make_shared<SoundData>();
    s->name = path;
    s->stream = stream;
    return s;
  }
  std::array<double, kChannels> volumes_{};
  std::array<bool, kChannels> playing_{};
};

class MixerAudio : public Audio {
 public:
  MixerAudio() { volumes_.fill(1.0); }
  ~MixerAudio() override {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
  }
  bool open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return false;
    allocateChannels();
    return true;
  }
  void setEventChannels(int count) override {
    eventChannels_ = std::max(1, count);
    lastEventSlot_ = 0;
    allocateChannels();
  }
  // A file that fails to load still gives a non-null handle; play and playEvent then return 0 for
  // it.
  Sound loadSound(const std::string& path) override {
    auto s = std::make_shared<SoundData>();
    s->name = path;
    s->chunk = Mix_LoadWAV(resourcePath(path).c_str());
    if (!s->chunk) warn(path);
    return s;
  }
  Sound loadStream(const std::string& path) override {
    auto s = std::make_shared<SoundData>();
    s->name = path;
    s->stream = true;
    s->music = Mix_LoadMUS(resourcePath(path).c_str());
    if (!s->music) warn(path);
    return s;
  }
  int play(const Sound& s, int channel, int loops) override {
    if (!s || channel < 1 || channel > kChannels) return 0;
    // Logged before the data is checked, so the log also shows sounds whose file failed to load;
    // playEvent checks first.
    record(s->stream ? "music" : "play", s, channel, loops);
    if (s->stream) {
      if (!s->music) return 0;
      // Music has its own SDL_mixer track, so the channel number is only remembered for stop,
      // setVolume and isPlaying to compare against. The channel's stored volume is applied now:
      // 0.5 becomes 64 of 128.
      musicChannel_ = channel;
      Mix_VolumeMusic(static_cast<int>(volumes_[channel - 1] * MIX_MAX_VOLUME));
      return Mix_PlayMusic(s->music, loops) == 0 ? channel : 0;
    }
    if (!s->chunk) return 0;
    return Mix_PlayChannel(channel - 1, s->chunk, loops) >= 0 ? channel : 0;
  }
  void stop(int channel) override {
    if (channel < 1 || channel > kChannels) return;
    record("stop", nullptr, channel, 0);
    // One number may carry both the music and a chunk, so the mixer channel is halted below as
    // well.
    if (channel == musicChannel_ && Mix_PlayingMusic()) {
      Mix_HaltMusic();
      musicChannel_ = 0;
    }
    Mix_HaltChannel(channel - 1);
  }
  int playEvent(const Sound& s) override {
    if (!s || !s->chunk) return 0;
    // When every slot is busy, the one returned is still playing and Mix_PlayChannel cuts it off
    // for the new sound.
    int slot = takeEventSlot([](int k) { return Mix_Playing(eventChannel(k)) != 0; });
    record("event", s, slot, 0);
    return Mix_PlayChannel(eventChannel(slot), s->chunk, 0) >= 0 ? slot : 0;
  }
  void setVolume(int channel, double v) override {
    if (channel < 1 || channel > kChannels) return;
    volumes_[channel - 1] = v;
    // SDL_mixer keeps a channel's volume between sounds, so play does not set it again for chunks.
    Mix_Volume(channel - 1, static_cast<int>(v * MIX_MAX_VOLUME));
    if (channel == musicChannel_) Mix_VolumeMusic(static_cast<int>(v * MIX_MAX_VOLUME));
  }
  double volume(int channel) const override {
    return channel >= 1 && channel <= kChannels ? volumes_[channel - 1] : 0;
  }
  bool isPlaying(int channel) const override {
    if (channel < 1 || channel > kChannels) return false;
    if (channel == musicChannel_ && Mix_PlayingMusic()) return true;
    return Mix_Playing(channel - 1) != 0;
  }

 private:
  // The numbered channels are mixer channels 0..31; the event pool follows them.
  static int eventChannel(int slot) { return kChannels + slot - 1; }
  // Slot 1 of the pool is mixer channel 32, counted from 0. Shrinking the pool halts whatever
  // plays on the channels dropped.
  void allocateChannels() {
    Mix_AllocateChannels(kChannels + eventChannels_);
    for (int k = 1; k <= eventChannels_; ++k) Mix_Volume(eventChannel(k), MIX_MAX_VOLUME);
  }
  void warn(const std::string& path) {
    // insert tells whether the path is new, so each missing file is reported once.
    if (warned_.insert(path).second) std::fprintf(stderr, "sound not found: %s\n", path.c_str());
  }
  std::array<double, kChannels> volumes_{};
  int musicChannel_ = 0;
  std::set<std::string> warned_;
};

}  // namespace

std::unique_ptr<Audio> makeNullAudio() { return std::make_unique<NullAudio>(); }

std::unique_ptr<Audio> makeMixerAudio() {
  auto m = std::make_unique<MixerAudio>();
  if (m->open()) return m;
  std::fprintf(stderr, "no audio device: playing silently\n");
  return makeNullAudio();
}

}  // namespace platform
