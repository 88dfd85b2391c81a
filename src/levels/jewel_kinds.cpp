/*
 * Checks a word against the fixed lists of jewel shapes and colours, as an exact, case-sensitive
 * match.
 */
#include "levels/jewel_kinds.h"

#include <algorithm>
#include <array>

namespace pellimar {

namespace {
constexpr std::array<const char*, 4> kShapes = {"square", "triangle", "circle", "teardrop"};
constexpr std::array<const char*, 7> kColours = {"green", "blue", "purple", "yellow", "red", "white", "black"};

// Comparing through std::string matches the characters; two bare const char* would compare
// addresses.
template <size_t N>
bool among(const std::array<const char*, N>& names, const std::string& s) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return s == n; });
}
}  // namespace

bool isJewelShape(const std::string& shape) { return among(kShapes, shape); }
bool isJewelColour(const std::string& colour) { return among(kColours, colour); }

}  // namespace pellimar
