#pragma once
// How a level ends and what the player earns.
#include <string>

namespace pellimar {

struct Outcome {
  double score = 0;
  int starIndex = 2;  // stars + 1
  bool newBest = false;
};

// Star limits of a time level, in seconds: three-star limit, two-star limit.
std::pair<double, double> starLimits();
// Works out the score and stars of a success (before anything is saved or reported).
Outcome evaluateSuccess();
// Reports the score and, for a challenge, fills in the pending replay.
void reportOutcome(const Outcome& o);
// Saves a better best and higher stars, the three-star effect, the rating count and events.
void finishSuccess(const Outcome& o);

}  // namespace pellimar
