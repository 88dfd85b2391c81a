#pragma once
// The developer's on-screen log line.
#include <optional>
#include <string>

namespace pellimar::utils {

// Shows one numbered line (only debug switches call it); a touch removes the line.
void logdisplay(const std::string& text, const std::string& color = "red", std::optional<int> restart = {});

}  // namespace pellimar::utils
