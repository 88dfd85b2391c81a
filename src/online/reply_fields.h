#pragma once
// Fields of a JSON reply from a server. A reply is untrusted: it is parsed without
// exceptions and within a nesting bound, every field's type is checked before use, and
// every text is bounded.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace pellimar::reply {

// The body as a JSON object; nothing for anything else (not JSON, nested too deep, an
// array, a number).
std::optional<nlohmann::json> parseObject(std::string_view body);

// A switch: on for true or a non-zero number; off for anything else, or when absent.
bool isOn(const nlohmann::json& object, const char* key);
// A finite number; nothing for another type, or when absent.
std::optional<double> finiteNumber(const nlohmann::json& object, const char* key);
// A text for the screen: a string with bytes outside well-formed UTF-8 replaced and
// control characters dropped (line breaks kept when asked), cut to maxBytes on a
// character boundary; nothing for another type.
std::optional<std::string> displayText(const nlohmann::json& object, const char* key, std::size_t maxBytes,
                                       bool keepLineBreaks = false);
// A text for a request: a string of 1 to maxBytes printable ASCII bytes, else nothing.
std::optional<std::string> printableToken(const nlohmann::json& object, const char* key, std::size_t maxBytes);
// An id for a request: digits only, from a string of digits or a whole number that is
// not negative, at most maxDigits long; else nothing.
std::optional<std::string> digitsId(const nlohmann::json& object, const char* key, std::size_t maxDigits = 20);

}  // namespace pellimar::reply
