#include "platform/strict_numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace platform {

bool readNumberIn(const std::string& text, double lo, double hi, double& out) {
  const char* p = text.data();
  const char* end = p + text.size();
  bool plus = p != end && *p == '+';  // from_chars takes no plus sign
  if (plus) ++p;
  if (p == end || (plus && *p == '-')) return false;
  double v = 0;
  auto res = std::from_chars(p, end, v, std::chars_format::general);
  // from_chars also reads "inf" and "nan"; out of range ("1e400") is an error.
  if (res.ec != std::errc() || res.ptr != end || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool readWholeIn(const std::string& text, long long lo, long long hi, long long& out) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  long long v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace platform
