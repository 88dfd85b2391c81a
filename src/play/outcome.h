#pragma once
// What a success earns.

namespace pellimar {

struct Outcome {
  double score = 0;
  int starIndex = 2;  // stars + 1
  bool newBest = false;
};

}  // namespace pellimar
