#pragma once
// Pictures the program saved in the documents directory (downloads, not packaged art).
#include <memory>
#include <string>

#include "platform/display.h"

namespace platform {

// The picture file `name` of the documents directory at its natural size, a pixel to a
// content unit, shrunk to fit within boxW x boxH keeping its shape. Nothing when name
// is not a plain file name, the file is missing or not a regular file, or it does not
// decode as a picture.
std::shared_ptr<Image> newDocumentsImage(const std::string& name, double boxW, double boxH);

}  // namespace platform
