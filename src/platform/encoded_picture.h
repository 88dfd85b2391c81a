#pragma once
// A surface encoded as a JPEG or PNG file's bytes, in memory, so that it reaches the disk
// only through a write that never follows a link and never leaves half a file.
#include <optional>
#include <string>

struct SDL_Surface;

namespace platform {

// JPEG (quality 90) when path ends in ".jpg" or ".jpeg", else PNG; nothing when encoding failed.
std::optional<std::string> encodeForFile(SDL_Surface* surface, const std::string& path);

}  // namespace platform
