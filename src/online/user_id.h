#pragma once
// Social-network user ids as they may reach a request, a file name or the record:
// decimal digits only, kept as text so that no digit is lost.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pellimar {

constexpr std::size_t kMaxUserIdDigits = 32;

// 1 to kMaxUserIdDigits decimal digits, nothing else.
bool isUserId(std::string_view text);
// The text when it is a user id; nothing otherwise.
std::optional<std::string> userIdOrNothing(std::string_view text);

}  // namespace pellimar
