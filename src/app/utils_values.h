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

}  // namespace pellimar::utils
