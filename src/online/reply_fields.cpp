/*
 * Reads single fields out of a parsed reply. Each reader looks its key up through one helper,
 * checks the type and the bounds, and answers false or nothing where the value does not fit, so a
 * caller can tell a bad field without catching exceptions. parseObject comes first and supplies
 * the object the readers work on.
 */
#include "online/reply_fields.h"

#include <cmath>
#include <cstdio>

#include "platform/outside_json.h"
#include "platform/utf8.h"

namespace pellimar::reply {

using nlohmann::json;

namespace {
// A null value is returned as found, and the readers' type checks then turn it down. The pointer
// is good only while object lives unchanged.
const json* field(const json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}
}  // namespace

std::optional<json> parseObject(std::string_view body) {
  auto parsed = platform::parseOutsideJson(body);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}

// The string "true" or "1" is off, while the number 0.5 is on.
bool isOn(const json& object, const char* key) {
  const json* v = field(object, key);
  if (!v) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() != 0;
  return false;
}

std::optional<double> finiteNumber(const json& object, const char* key) {
  const json* v = field(object, key);
  if (!v || !v->is_number()) return std::nullopt;
  double d = v->get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<std::string> displayText(const json& object, const char* key, std::size_t maxBytes,
                                       bool keepLineBreaks) {
  const json* v = field(object, key);
  if (!v || !v->is_string()) return std::nullopt;
  std::string clean;
  // The bytes are taken as unsigned so that those of multi-byte characters, 0x80 and up, do not
  // turn negative and get dropped as control characters. The cut comes last, so dropped characters
  // use up none of maxBytes.
  for (unsigned char c : platform::utf8Sanitize(v->get_ref<const std::string&>())) {
    if (c == '\n' ? !keepLineBreaks : (c < 0x20 || c == 0x7f)) continue;
    clean += static_cast<char>(c);
  }
  return std::string(platform::utf8Truncate(clean, maxBytes));
}

std::optional<std::string> printableToken(const json& object, const char* key, std::size_t maxBytes) {
  const json* v = field(object, key);
  if (!v || !v->is_string()) return std::nullopt;
  const std::string& s = v->get_ref<const std::string&>();
  // An overlong token is refused, not cut, since a shortened one would be a different token.
  // Spaces are allowed.
  if (s.empty() || s.size() > maxBytes) return std::nullopt;
  for (unsigned char c : s)
    if (c < 0x20 || c >= 0x7f) return std::nullopt;
  return s;
}

std::optional<std::string> digitsId(const json& object, const char* key, std::size_t maxDigits) {
  const json* v = field(object, key);
  if (!v) return std::nullopt;
  std::string digits;
  if (v->is_string()) {
    digits = v->get_ref<const std::string&>();
  } else if (v->is_number()) {
    double d = v->get<double>();
    // Beyond 2^53 a number no longer holds every whole value: the id would be a guess.
    if (!std::isfinite(d) || d < 0 || d != std::floor(d) || d > 9007199254740992.0) return std::nullopt;
    char buf[32];
    // This format writes neither a decimal point nor an exponent, and 2^53 takes 16 digits, so the
    // buffer is ample.
    std::snprintf(buf, sizeof buf, "%.0f", d);
    digits = buf;
  } else {
    return std::nullopt;
  }
  // Both sources meet here: a string keeps its leading zeros, and an id with too many digits is
  // refused whole.
  if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  return digits;
}

}  // namespace pellimar::reply
