/*
 * Holds independent helpers for rounding, splitting, character tests and shifts, and random whole
 * numbers; only the last touches shared state, the engine's generator.
 */
#include "app/utils_values.h"

#include <cmath>
#include <random>

#include "platform/engine.h"

namespace pellimar::utils {

double round(double x, std::optional<int> places) {
  int n = places.value_or(0);
  // Halves go towards plus infinity: 2.5 gives 3, but -2.5 gives -2.
  if (n == 0) return std::floor(x + 0.5);
  double m = std::pow(10.0, n);
  return std::floor(x * m + 0.5) / m;
}

std::vector<std::string> split(const std::string& text, const std::string& sep) {
  std::vector<std::string> out;
  if (text.empty() || sep.empty()) return out;
  size_t pos = 0;
  bool first = true;
  while (true) {
    size_t next = text.find(sep, pos);
    if (next == std::string::npos) {
      if (pos < text.size()) out.push_back(text.substr(pos));
      break;
    }
    std::string piece = text.substr(pos, next - pos);
    if (!(first && piece.empty() && next == 0)) out.push_back(piece);
    first = false;
    pos = next + sep.size();
  }
  return out;
}

bool containsNonAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c > 127) return true;
  return false;
}

std::string rot(const std::string& text, int count) {
  constexpr int kFirst = 32, kRange = 127 - kFirst;
  // The second remainder makes negative counts work: -1 becomes 94. With a shift of 1, '~' wraps
  // to a blank.
  const int shift = (count % kRange + kRange) % kRange;
  std::string out = text;
  for (char& ch : out) {
    int c = static_cast<unsigned char>(ch);
    if (c >= kFirst && c < kFirst + kRange) ch = static_cast<char>(kFirst + (c - kFirst + shift) % kRange);
  }
  return out;
}

double randomWhole(double lo, double hi) {
  // The distribution needs its lower bound not above its upper one. From 2.3 to 2.6 there is no
  // whole number, so the middle, 2.45, gives 2.
  if (std::ceil(lo) > std::floor(hi)) return std::round((lo + hi) / 2);
  std::uniform_int_distribution<long> d(static_cast<long>(std::ceil(lo)), static_cast<long>(std::floor(hi)));
  return static_cast<double>(d(platform::Engine::get().random()));
}

}  // namespace pellimar::utils
