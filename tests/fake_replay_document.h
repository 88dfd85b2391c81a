#pragma once
// A replay of the fake server's challenge level as the game's recorder writes one: the
// background, the four platforms with the sliding bar, the shelf and its four jewels,
// each taken, dropped over the base and stacked, sampled three times a second until the
// success countdown ends. Each variant stacks a little differently and names another
// device.
#include <cstdint>
#include <nlohmann/json.hpp>

namespace pellimar_test {

nlohmann::json fakeReplayDocument(int variant, std::int64_t scoreId);

}  // namespace pellimar_test
