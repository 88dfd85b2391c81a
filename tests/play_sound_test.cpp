// playSound on the recording audio device: the channel rotation of each volume bank,
// the music channel rule, stop-first, the bank volumes and Android's event sounds on
// their pool of channels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/constants.h"
#include "app/device_profile.h"
#include "app/outside_services.h"
#include "app/saved_data.h"
#include "app/sounds.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "recording_services.h"
#include "test_support.h"

namespace pellimar {
namespace {

using pellimar_test::HeadlessEngine;
using pellimar_test::recordingServices;
using pellimar_test::restoreConsoleServices;
using pellimar_test::ServiceLog;

// The sound code keeps its state in globals such as savedData, bgMusicChannel and the device
// profile, so each test starts a fresh game and TearDown puts the desktop settings back.
class PlaySound : public ::testing::Test {
 protected:
  void SetUp() override { start({}); }
  void TearDown() override {
    h_.reset();
    // An Android start must not leak into later tests.
    platform::DeviceInfo desktop;
    desktop.platformName = "Linux";
    setDeviceProfile(desktop);
    _use_old_media_way = false;
    // The recording services write to log_, which goes away with the fixture.
    restoreConsoleServices();
  }
  void start(std::vector<std::string> device) {
    // The old engine must be gone before the new one is built; plain assignment would create the
    // new one first. Tests that call start again, such as the Android ones, replace the engine
    // from SetUp here.
    h_.reset();
    h_ = std::make_unique<HeadlessEngine>(std::move(device));
    // A failed assertion leaves start, so the game is not started on a broken engine.
    ASSERT_TRUE(h_->ok()) << h_->error();
    pellimar_test::startGame(h_->engine(), recordingServices(log_));
    // Starting the game starts the music, so the log is emptied to leave only what the test itself
    // causes.
    audio().clearLog();
  }
  platform::Audio& audio() { return h_->engine().audio(); }
  // Music on (as after a start with music on) or off (bgMusicChannel 0).
  void setMusic(bool on) {
    savedData.play_music = on;
    // Sets the state only and neither starts nor stops the music. Channel 9 is the first of bank
    // 2, so music takes one channel from that bank.
    bgMusicChannel = on ? 9 : 0;
    resetSoundChannels();
    audio().clearLog();
  }
  std::vector<int> channelsOf(const std::string& action) const {
    // Keeps the order of the log, so the result reads as the sequence of channels used. The engine
    // is reached through h_ because audio() is not const.
    std::vector<int> out;
    for (const auto& r : h_->engine().audio().log())
      if (r.action == action) out.push_back(r.channel);
    return out;
  }
  // Returns all plays since the log was last cleared, not just the n made here.
  std::vector<int> playN(int n, int bank, bool stopFirst = false) {
    for (int i = 0; i < n; ++i) playSound(clang, bank, stopFirst);
    return channelsOf("play");
  }

  std::unique_ptr<HeadlessEngine> h_;
  ServiceLog log_;
};

TEST_F(PlaySound, ChannelRotationPerBank) {
  struct Row {
    const char* name;
    int bank;
    bool music;
    // Its length is also the number of plays. Bank b rotates over four channels from 8 * (b - 1) +
    // 1, so bank 3 gives 17 to 20 and then 17 again. With music on, bank 2 leaves out 9 and has
    // three.
    std::vector<int> channels;
  };
  const Row rows[] = {
      {"bank 1", 1, true, {1, 2, 3, 4, 1, 2}},
      {"bank 2, music on", 2, true, {10, 11, 12, 10, 11, 12}},
      {"bank 2, music off", 2, false, {9, 10, 11, 12, 9}},
      {"bank 3", 3, true, {17, 18, 19, 20, 17}},
      {"bank 4", 4, true, {25, 26, 27, 28, 25}},
      {"bank 0 is bank 1", 0, true, {1, 2, 3, 4, 1}},
      {"bank out of range is bank 1", 7, false, {1, 2, 3}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    setMusic(r.music);
    EXPECT_EQ(playN(static_cast<int>(r.channels.size()), r.bank), r.channels);
    EXPECT_TRUE(channelsOf("stop").empty());
  }
}

TEST_F(PlaySound, DefaultBankIsBankOne) {
  setMusic(true);
  playSound(tick);
  playSound(tick);
  EXPECT_EQ(channelsOf("play"), (std::vector<int>{1, 2}));
  // Two entries for two calls also show that stop-first is off by default, as a stop would be
  // logged as well.
  ASSERT_EQ(audio().log().size(), 2u);
  EXPECT_EQ(audio().log()[0].sound, "sounds/tick1.mp3");
  EXPECT_EQ(audio().log()[0].loops, 0);
}

TEST_F(PlaySound, BanksRotateIndependently) {
  setMusic(false);
  playSound(clang, 1);
  playSound(clang, 3);
  playSound(clang, 1);
  playSound(clang, 3);
  // One counter shared by the banks would give 1, 18, 3, 20 instead.
  EXPECT_EQ(channelsOf("play"), (std::vector<int>{1, 17, 2, 18}));
}

TEST_F(PlaySound, StopFirstStopsTheChosenChannelFirst) {
  setMusic(false);
  playSound(mouse_click, 1, true);
  playSound(mouse_click, 1, true);
  const auto& log = audio().log();
  ASSERT_EQ(log.size(), 4u);
  const char* actions[] = {"stop", "play", "stop", "play"};
  // Stop and play name the same channel, so the channel is chosen once per call and the rotation
  // moves on by one, not two.
  const int channels[] = {1, 1, 2, 2};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(log[i].action, actions[i]) << i;
    EXPECT_EQ(log[i].channel, channels[i]) << i;
  }
}

TEST_F(PlaySound, StopFirstNeverStopsTheMusic) {
  setMusic(true);
  // Eight plays go round the three free channels more than twice, so a rotation that wrapped to 9
  // would show up.
  playN(8, 2, true);
  EXPECT_EQ(channelsOf("stop"), (std::vector<int>{10, 11, 12, 10, 11, 12, 10, 11}));
  EXPECT_EQ(channelsOf("play"), channelsOf("stop"));
}

TEST_F(PlaySound, MusicStartsOnChannel9WhenOn) {
  // The default first start has the music on.
  EXPECT_TRUE(savedData.play_music);
  EXPECT_EQ(bgMusicChannel, 9);
  // Whether a channel is playing does not depend on the log, which start has already cleared.
  EXPECT_TRUE(audio().isPlaying(9));
  playN(4, 2);
  EXPECT_EQ(channelsOf("play"), (std::vector<int>{10, 11, 12, 10}));
}

TEST_F(PlaySound, ChannelVolumesAfterStartUp) {
  struct Row {
    int first, last;
    double volume;
  };
  // Start-up sets the volume on all eight channels of a bank, though the rotation uses only the
  // first four.
  const Row rows[] = {{1, 8, 1}, {9, 16, 0.5}, {17, 24, 0.25}, {25, 32, 0.1}};
  for (const Row& r : rows)
    for (int c = r.first; c <= r.last; ++c) EXPECT_DOUBLE_EQ(audio().volume(c), r.volume) << "channel " << c;
}

TEST_F(PlaySound, StopOfChannelZeroStopsNothing) {
  setMusic(false);
  // Music off is kept as channel 0, so a stop can be asked for with no music running and must then
  // touch no channel.
  stopBackgroundMusic();  // bgMusicChannel is 0
  audio().stop(0);
  EXPECT_TRUE(audio().log().empty());
}

TEST_F(PlaySound, AndroidPlaysEventSoundsIgnoringBankAndStopFirst) {
  start({"platform=Android", "model=Phone"});
  setMusic(true);
  playSound(clang, 3, true);
  playSound(mouse_click, 1, true);
  playSound(success, 2);
  playSound(background_music, 1);  // no twin: nothing plays
  const auto& log = audio().log();
  ASSERT_EQ(log.size(), 3u);
  const char* sounds[] = {"sounds/clang.mp3", "sounds/mouse_click.mp3", "sounds/success.mp3"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(log[i].action, "event") << i;
    EXPECT_EQ(log[i].sound, sounds[i]) << i;
  }
  // Event sounds leave the bank counters where setMusic reset them, so even the call with bank 3
  // has not moved that bank on.
  EXPECT_EQ(nextSoundChannelOffsets, (std::array<int, 4>{1, 1, 1, 1}));
}

// Each event sound takes the next channel of the pool, so a new one does not stop the
// ones still sounding; only the one a whole round of the pool back is reused.
TEST_F(PlaySound, AndroidEventSoundsTakeTurnsOnAPoolOfTheirOwn) {
  start({"platform=Android", "model=Phone"});
  EXPECT_EQ(audio().eventChannels(), EVENT_SOUND_CHANNELS);
  // The expected channels below are written out for a pool of four, so another size stops the test
  // here.
  ASSERT_EQ(EVENT_SOUND_CHANNELS, 4);
  // Stop-first is passed on each call to show that it has no effect. The fifth sound comes back to
  // channel 1.
  for (int i = 0; i < 6; ++i) playSound(i % 2 ? clang : tick, 1, true);
  EXPECT_EQ(channelsOf("event"), (std::vector<int>{1, 2, 3, 4, 1, 2}));
  EXPECT_TRUE(channelsOf("stop").empty());
  EXPECT_TRUE(channelsOf("play").empty());
}

// Tests the choice of slot on its own, with no engine. Slots count from 1, so a last of 0 means
// none has been used yet and a result of 0 means there is none to give.
TEST(EventSoundPool, NextSlotIsTheFirstFreeAfterTheLastOne) {
  struct Row {
    const char* name;
    // The search starts after last and wraps: with 4 slots, last 3 and slots 4 and 1 busy, it
    // tries 4, then 1, then takes 2. If all are busy it falls back to the one after last, so last
    // 2 gives 3.
    int count, last;
    std::vector<int> busy;
    int slot;
  };
  const Row rows[] = {
      {"all free: the one after the last", 4, 1, {}, 2},
      {"round past the end", 4, 4, {}, 1},
      {"first start", 4, 0, {}, 1},
      {"skips busy slots", 4, 1, {2, 3}, 4},
      {"skips round the end", 4, 3, {4, 1}, 2},
      {"all busy: the one after the last", 4, 2, {1, 2, 3, 4}, 3},
      {"a pool of one", 1, 1, {1}, 1},
      {"no pool", 0, 0, {}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Stands in for asking the audio device whether a slot is still sounding.
    auto busy = [&](int k) { return std::find(r.busy.begin(), r.busy.end(), k) != r.busy.end(); };
    EXPECT_EQ(platform::nextEventSlot(r.count, r.last, busy), r.slot);
  }
}

}  // namespace
}  // namespace pellimar
