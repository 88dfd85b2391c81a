#pragma once
// The advertisement chance that every navigation point takes.
#include <optional>

namespace pellimar::utils {

// May show an advertisement: never without a percentage, in the e-reader editions or
// within the remote settings' minimum gap; otherwise with the given chance.
void revmob_show_chance(std::optional<double> percentage);

}  // namespace pellimar::utils
