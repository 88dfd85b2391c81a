#pragma once
// A bitmap text in one of the named text colours.
#include <memory>
#include <string>

#include "platform/bitmap_text.h"
#include "platform/display.h"

namespace pellimar::utils {

// A bitmap text in a colour of text_colors, scaled and centred on (x, y) in parent.
std::shared_ptr<platform::BitmapText> newText(platform::Group& parent, const char* charset, const std::string& text,
                                              const std::string& colour, double scale, double x, double y,
                                              const platform::BitmapTextOptions& opts = {});

}  // namespace pellimar::utils
