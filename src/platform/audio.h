#pragma once
// 32 numbered channels (1..32) with a volume each, plus one streamed music track that
// behaves as if it sat on a channel. Headless runs use a null device that plays nothing
// and records what would have been played.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct SoundData;
using Sound = std::shared_ptr<SoundData>;

struct AudioRecord {
  double timeMs;
  std::string action;  // "play", "stop", "music", "event"
  std::string sound;   // file name
  int channel;         // for an event: its slot in the event pool, 1..count
  int loops;           // 0 = once, -1 = for ever
};

// The event-pool slot (1..count) for the next event sound: the first free slot after
// the last one used, going round; when every slot is busy, the one after the last.
int nextEventSlot(int count, int lastSlot, const std::function<bool(int slot)>& busy);

class Audio {
 public:
  virtual ~Audio() = default;
  virtual Sound loadSound(const std::string& relativePath) = 0;
  virtual Sound loadStream(const std::string& relativePath) = 0;
  // Plays on the given channel (1..32); returns the channel, 0 on failure.
  virtual int play(const Sound& s, int channel, int loops) = 0;
  // Stops a channel; channel 0 stops nothing.
  virtual void stop(int channel) = 0;
  // Event sounds play outside the numbered channels, at full volume, on a pool of
  // channels of their own (one until set), so that a new one cuts off none that still
  // plays while a slot is free.
  virtual void setEventChannels(int count) = 0;
  int eventChannels() const { return eventChannels_; }
  // Returns the pool slot the sound plays on, 0 when it does not play.
  virtual int playEvent(const Sound& s) = 0;
  virtual void setVolume(int channel, double v) = 0;
  virtual double volume(int channel) const = 0;
  virtual bool isPlaying(int channel) const = 0;
  static constexpr int kChannels = 32;

  const std::vector<AudioRecord>& log() const { return log_; }
  void clearLog() { log_.clear(); }

 protected:
  void record(const std::string& action, const Sound& s, int channel, int loops);
  // Takes the slot for the next event sound and remembers it.
  int takeEventSlot(const std::function<bool(int slot)>& busy);
  std::vector<AudioRecord> log_;
  int eventChannels_ = 1;
  int lastEventSlot_ = 0;
};

std::unique_ptr<Audio> makeNullAudio();
// SDL_mixer on the default output device; falls back to the null device when none opens.
std::unique_ptr<Audio> makeMixerAudio();

}  // namespace platform
