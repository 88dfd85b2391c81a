#pragma once
// The maker's hosts, each a setting: the web host (dialog check, rating and more-apps
// pages), the game server and the advertising network's install endpoint. A host that
// is not set, or is not a host name, leaves its service inert: callers send nothing and
// take their network-error path.
//
// Every address uses https. A host's scheme setting may ask for plain http, for a local
// test server; the game server's remote HTTPS switch can only turn https back on.
//
//   settings      web_host            web_scheme
//                 game_server_host    game_server_scheme
//                 install_ping_host   install_ping_scheme
#include <optional>
#include <string>

namespace pellimar {

enum class MakerHost { Web, GameServer, InstallPing };

// "scheme://host[:port]", or nothing while the host's service is inert. forceHttps
// overrides a scheme setting of http.
std::optional<std::string> makerHostBase(MakerHost host, bool forceHttps = false);
// The base followed by pathAndQuery ("/page.jsp?a=1"), or nothing while inert.
std::optional<std::string> makerUrl(MakerHost host, const std::string& pathAndQuery, bool forceHttps = false);

// A host name or IPv4 address with an optional port: letters, digits, dots and hyphens.
bool isHostName(const std::string& text);

}  // namespace pellimar
