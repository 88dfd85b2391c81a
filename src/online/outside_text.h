#pragma once
// Text that came from outside (a server's answer, a browser's redirect) on its way to
// the screen, the record or an analytics event.
#include <cstddef>
#include <string>
#include <string_view>

namespace pellimar {

// Without control characters, and cut to at most maxBytes without splitting a UTF-8
// character.
std::string cleanedOutsideText(std::string_view text, std::size_t maxBytes);

}  // namespace pellimar
