#pragma once
// Addresses that came from outside (a server's reply) and are to be opened in the
// browser: only plain web pages, nothing a browser would run or hand to another program.
#include <cstddef>
#include <string_view>

namespace platform {

// An absolute http or https address with a host, at most maxBytes long, made of
// printable ASCII without blanks or backslashes, and without credentials before the host.
bool isWebAddress(std::string_view text, std::size_t maxBytes = 2048);

}  // namespace platform
