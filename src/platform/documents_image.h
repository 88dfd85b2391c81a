#pragma once
// Pictures the program saved in the documents directory (downloads, not packaged art).
#include <memory>
#include <string>

#include "platform/display.h"

namespace platform {

// The picture file `name` of the documents directory at its natural size, a pixel to a
// content unit, shrunk to fit within boxW x boxH keeping its shape. Nothing when name
// is not a plain file name, the file is missing, a link or not a regular file, or it is
// not a JPEG or PNG picture within the limits of an outside picture.
std::shared_ptr<Image> newDocumentsImage(const std::string& name, double boxW, double boxH);

}  // namespace platform
