#pragma once
// Skin-aware image loading of the shared helpers.
#include <memory>
#include <string>

#include "platform/display.h"

namespace pellimar::utils {

// "images/<SKIN>/<file>", falling back to "images/default/<file>"; nothing when neither
// exists or the name could leave the image folders.
std::shared_ptr<platform::Image> newImageRect(platform::Group& parent, const std::string& file, double w, double h);
std::shared_ptr<platform::Image> newImageRectNoGroup(const std::string& file, double w, double h);
// A safe name: relative, no "..", no backslash, no NUL.
bool isSafeImageName(const std::string& file);
// The picture to ask the image loader for: "images/<SKIN>/<file>" when it exists, else
// "images/default/<file>" (when that is missing too, the loader lists it as missing);
// empty for an unsafe name.
std::string skinImagePath(const std::string& file);

}  // namespace pellimar::utils
