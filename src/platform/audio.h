#pragma once
// 32 numbered channels (1..32) with a volume each, plus one streamed music track that
// behaves as if it sat on a channel. Headless runs use a null device that plays nothing
// and records what would have been played.
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct SoundData;
using Sound = std::shared_ptr<SoundData>;

struct AudioRecord {
  double timeMs;
  std::string action;  // "play", "stop", "music"
  std::string sound;   // file name
  int channel;
  int loops;  // 0 = once, -1 = for ever
};

class Audio {
 public:
  virtual ~Audio() = default;
  virtual Sound loadSound(const std::string& relativePath) = 0;
  virtual Sound loadStream(const std::string& relativePath) = 0;
  // Plays on the given channel (1..32); returns the channel, 0 on failure.
  virtual int play(const Sound& s, int channel, int loops) = 0;
  // Stops a channel; channel 0 stops nothing.
  virtual void stop(int channel) = 0;
  // A short event sound outside the numbered channels, at full volume.
  virtual void playEvent(const Sound& s) = 0;
  virtual void setVolume(int channel, double v) = 0;
  virtual double volume(int channel) const = 0;
  virtual bool isPlaying(int channel) const = 0;
  static constexpr int kChannels = 32;

  const std::vector<AudioRecord>& log() const { return log_; }
  void clearLog() { log_.clear(); }

 protected:
  void record(const std::string& action, const Sound& s, int channel, int loops);
  std::vector<AudioRecord> log_;
};

std::unique_ptr<Audio> makeNullAudio();
// SDL_mixer on the default output device; falls back to the null device when none opens.
std::unique_ptr<Audio> makeMixerAudio();

}  // namespace platform
