#pragma once
// A developer's listing of what the game knows of the device.
#include <string>
#include <vector>

namespace pellimar::utils {

// One "name: value" line per fact of the device profile, then the visible size.
std::vector<std::string> deviceFacts();

}  // namespace pellimar::utils
