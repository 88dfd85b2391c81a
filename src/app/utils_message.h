#pragma once
// The on-screen message: one short text at the top of the screen at a time. It belongs
// to no scene and stays through scene changes.
#include <optional>
#include <string>

namespace pellimar::utils {

// Replaces any message shown; after durationMs (when given) it fades out over 200 ms.
void simple_message_show(const std::string& text, std::optional<double> durationMs = {},
                         const std::string& color = "yellow");
void simple_message_delete();
bool messageShowing();

}  // namespace pellimar::utils
