/*
 * Guards stage 0 with a count of running plays: an arriving challenge is written at once when the
 * count is 0 and otherwise waits in a single slot until the last hold is released.
 */
#include "online/challenge_stage.h"

#include <optional>
#include <utility>

#include "levels/stages.h"

namespace pellimar::challenge_stage {

namespace {
struct Arrival {
  ChallengeLevel level;
  std::string challengeId;
};
int g_holds = 0;
std::string g_challengeId;
std::optional<Arrival> g_pending;

void write(Arrival a) {
  writeChallengeLevel(stages[0], a.level);
  g_challengeId = std::move(a.challengeId);
}
}  // namespace

void receive(ChallengeLevel level, std::string challengeId) {
  Arrival a{std::move(level), std::move(challengeId)};
  if (g_holds > 0)
    g_pending = std::move(a);
  else
    write(std::move(a));
}

const std::string& challengeId() { return g_challengeId; }

void reset() {
  g_holds = 0;
  g_challengeId.clear();
  g_pending.reset();
}

// The id is copied, so a newer challenge cannot change it.
PlayHold::PlayHold() : challengeId_(g_challengeId) { ++g_holds; }

PlayHold::~PlayHold() {
  // reset() may have zeroed the count while this hold lived; it must not go below 0.
  if (g_holds > 0) --g_holds;
  if (g_holds == 0 && g_pending) {
    Arrival a = std::move(*g_pending);
    g_pending.reset();
    write(std::move(a));
  }
}

}  // namespace pellimar::challenge_stage
