#pragma once
// Small value operations of the shared helpers.
#include <optional>
#include <string>
#include <vector>

namespace pellimar::utils {

// Rounds half up, to the given number of decimal places (0 when not given).
double round(double x, std::optional<int> places = {});
std::vector<std::string> split(const std::string& text, const std::string& sep);
bool containsNonAscii(const std::string& text);
// Shifts every printable ASCII character (blank to '~') by count, wrapping around within
// that range; every other byte stays as it is, so rot(rot(t, n), -n) gives t back.
std::string rot(const std::string& text, int count);
// A whole number from lo to hi, both within, from the game's shared generator; the
// nearest whole number to the middle when no whole number lies between them.
double randomWhole(double lo, double hi);

}  // namespace pellimar::utils
