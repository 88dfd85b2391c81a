#pragma once
// Bitmap texts of the shared helpers: a text in one of the named text colours, a block
// of lines that fades away, and a text captured into a picture file.
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap_text.h"
#include "platform/display.h"

namespace pellimar::utils {

// A bitmap text in a colour of text_colors, scaled and centred on (x, y) in parent.
std::shared_ptr<platform::BitmapText> newText(platform::Group& parent, const char* charset, const std::string& text,
                                              const std::string& colour, double scale, double x, double y,
                                              const platform::BitmapTextOptions& opts = {});

// As newText, for a text that must stay within maxWidth content units: one too wide at
// its scale shrinks, down to minScale, and still too wide there wraps onto centred lines
// (a word longer than a line shrinks it further); with minScale 0 it only shrinks, on one
// line. Text from outside passes barBreaksLine false: a "|" in it is drawn, not a break.
std::shared_ptr<platform::BitmapText> newFittedText(platform::Group& parent, const char* charset,
                                                    const std::string& text, const std::string& colour, double scale,
                                                    double minScale, double maxWidth, double x, double y,
                                                    bool barBreaksLine = true);

// Lines stacked in the medium charset, centred on the screen centre plus (dx, dy): the
// first orange at scale 0.35, the others white at 0.25. After delayMs the block fades
// out over 400 ms and is removed.
platform::GroupPtr fadingTextBlock(platform::Group& parent, const std::vector<std::string>& lines, double delayMs,
                                   double dx = 0, double dy = 0);

// Draws a white text at a random spot of the visible area, writes what it shows to a
// PNG or JPEG file and takes it away again; false when nothing could be written.
bool captureBitmapText(const char* charset, const std::string& text, double scale, const std::string& path);

}  // namespace pellimar::utils
