#pragma once
// Breaks a text into lines that fit a width: at its line breaks, after the last blank
// that still fits, or, for a word wider than the whole width, between two characters.
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace platform {

struct WrappedLine {
  size_t begin = 0, end = 0;  // bytes of the text, the line break excluded
  bool lastOfParagraph = false;  // a line break or the end of the text follows it
};

// measure gives the width of a piece of text in the same units as width.
std::vector<WrappedLine> wrapText(std::string_view text, double width,
                                  const std::function<double(std::string_view)>& measure);

}  // namespace platform
