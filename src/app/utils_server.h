#pragma once
// What goes with every request to the maker's server: the device query string and the
// server's address; and the two links into the maker's web site.
#include <optional>
#include <string>

namespace pellimar::utils {

// Form encoding of a text value; nothing when given nothing.
std::optional<std::string> url_encode(const std::optional<std::string>& text);
std::string getParametersForServer();
// The game server's command address (https unless its scheme setting asks for http and
// the remote HTTPS switch is off); empty while no server host is set, and then callers
// send nothing.
std::string getServerURL();
// The rating and more-apps pages; without a web host set, no page opens.
void rateApp();
void moreApps();

}  // namespace pellimar::utils
