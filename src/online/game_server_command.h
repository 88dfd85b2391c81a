#pragma once
// The form-encoded commands of the maker's game server: a POST to the server address
// whose body is "Command=" and the name, "&", the device query string, then each
// parameter as "&key=value" in the order given.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/http.h"

namespace pellimar {

// Parameters with their values already written for the wire (encoded texts, digit ids).
using WireParams = std::vector<std::pair<std::string, std::string>>;

// Nothing while no game server is set: then nothing is sent.
std::optional<platform::HttpRequest> gameServerCommand(const std::string& command, const WireParams& params);
// Whether the command would travel encrypted.
bool gameServerIsHttps();

}  // namespace pellimar
