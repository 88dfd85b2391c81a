#pragma once
// Checks a picture file that came from outside before it is kept or shown: only JPEG and
// PNG, of a bounded size, that decode whole. The sides are read from the file's header
// first, so a small file that would unpack into a huge picture is refused undecoded.
#include <cstddef>
#include <optional>
#include <string>

struct SDL_Surface;

namespace platform {

struct PictureLimits {
  std::size_t maxBytes = 512 * 1024;
  int maxSide = 1024;  // pixels
};

enum class PictureKind { JpegOrPng, Jpeg };

// The file's bytes when it is such a picture of that kind: a regular file at the path
// itself (a link there is refused, never followed), read once; nothing otherwise.
std::optional<std::string> readAcceptablePicture(const std::string& fullPath, const PictureLimits& limits = {},
                                                 PictureKind kind = PictureKind::JpegOrPng);
// The same check for a JPEG or PNG, the picture decoded by it (the caller frees it);
// nothing when it is not such a picture.
SDL_Surface* loadAcceptablePicture(const std::string& fullPath, const PictureLimits& limits = {});
bool isAcceptablePictureFile(const std::string& fullPath, const PictureLimits& limits = {});

}  // namespace platform
