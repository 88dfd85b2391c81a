#pragma once
// The install ping of the outside advertising network: one GET to its install endpoint
// (the install_ping_host setting) with our install id and the app id and key the
// maker's server gave. Its answer is not read; without the host nothing is sent.
#include <string>

namespace pellimar {

void sendInstallPing(const std::string& appId, const std::string& ssk);

}  // namespace pellimar
