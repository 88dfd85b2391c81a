/*
 * Checks ids by comparing characters with '0' to '9' directly, so signs, spaces and the locale's
 * digits are refused.
 */
#include "online/user_id.h"

namespace pellimar {

bool isUserId(std::string_view text) {
  if (text.empty() || text.size() > kMaxUserIdDigits) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<std::string> userIdOrNothing(std::string_view text) {
  if (!isUserId(text)) return std::nullopt;
  return std::string(text);
}

}  // namespace pellimar
