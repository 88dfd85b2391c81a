#pragma once
// The advertisement chance that every navigation point takes.
#include <optional>

namespace pellimar::utils {

// May show an advertisement: never without a percentage, in the e-reader editions,
// within the remote settings' minimum gap or while the run's first advertisement waits
// to be shown; otherwise with the given chance.
void revmob_show_chance(std::optional<double> percentage);
// Loading the module: no advertisement shown yet, no session started.
void resetAdChance();

}  // namespace pellimar::utils
