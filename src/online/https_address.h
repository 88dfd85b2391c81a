#pragma once
// The services' base addresses as the settings give them, to which the clients add
// their paths.
#include <string>
#include <string_view>

namespace pellimar {

// The address without its trailing "/", when it is https with a plain host (letters,
// digits, "-" and "."), an optional port and an optional path of letters, digits and
// "-._~/", and nothing else (no user before the host, no query, no fragment); else "".
std::string httpsAddress(std::string_view address);

}  // namespace pellimar
