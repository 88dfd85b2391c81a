#pragma once
// Checks a picture file that came from outside before it is kept or shown: only JPEG and
// PNG, of a bounded size, that decode whole. The sides are read from the file's header
// first, so a small file that would unpack into a huge picture is refused undecoded.
#include <cstddef>
#include <string>

namespace platform {

struct PictureLimits {
  std::size_t maxBytes = 512 * 1024;
  int maxSide = 1024;  // pixels
};

bool isAcceptablePictureFile(const std::string& fullPath, const PictureLimits& limits = {});

}  // namespace platform
