/*
 * Builds the game server's form posts and judges its encryption, asking utils::getServerURL for
 * the address at each call.
 */
#include "online/game_server_command.h"

#include "app/utils_server.h"

namespace pellimar {

std::optional<platform::HttpRequest> gameServerCommand(const std::string& command, const WireParams& params) {
  std::string url = utils::getServerURL();
  if (url.empty()) return std::nullopt;
  std::string body = "Command=" + command + "&" + utils::getParametersForServer();
  for (const auto& [key, value] : params) body += "&" + key + "=" + value;
  return platform::HttpRequest::formPost(url, body)
      .header("Accept-Language", "en-US")
      .header("Content-Type", "application/x-www-form-urlencoded");
}

// Searching backwards from position 0 can match only at the very start; an empty address gives
// false.
bool gameServerIsHttps() { return utils::getServerURL().rfind("https://", 0) == 0; }

}  // namespace pellimar
