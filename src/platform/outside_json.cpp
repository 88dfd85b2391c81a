/*
 * Measures bracket depth on the raw text, then parses it without exceptions; a text nested too
 * deep and one that fails to parse both come back as nothing.
 */
#include "platform/outside_json.h"

namespace platform {

std::size_t jsonNesting(std::string_view text, std::size_t limit) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return limit + 1;
      if (depth > deepest) deepest = depth;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A stray closing bracket is ignored, as depth is unsigned and would wrap round below zero;
      // rejecting such a text is left to the parser.
      --depth;
    }
  }
  return deepest;
}

std::optional<nlohmann::json> parseOutsideJson(std::string_view text) {
  if (jsonNesting(text) > kMaxJsonNesting) return std::nullopt;
  auto parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

}  // namespace platform
