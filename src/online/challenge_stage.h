#pragma once
// Stage 0 and the challenge level it holds. A downloaded challenge is written into it at
// once, unless a stage-0 play is running: that play keeps the level it started with, and
// the newest challenge that came meanwhile is written when the play ends.
#include <string>

#include "levels/challenge_level.h"

namespace pellimar::challenge_stage {

void receive(ChallengeLevel level, std::string challengeId);
// The board id of the challenge stage 0 holds; empty while it holds the placeholder.
const std::string& challengeId();
// Nothing pending and no play holding (start-up).
void reset();

// Held by the level-play scene for the length of one stage-0 play.
class PlayHold {
 public:
  PlayHold();
  ~PlayHold();
  PlayHold(const PlayHold&) = delete;
  PlayHold& operator=(const PlayHold&) = delete;
  // The challenge the played level came with: its score goes to that board.
  const std::string& challengeId() const { return challengeId_; }

 private:
  std::string challengeId_;
};

}  // namespace pellimar::challenge_stage
