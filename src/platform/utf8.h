#pragma once
// Walking UTF-8 text by whole characters. A byte that does not begin a well-formed
// sequence counts as a character of its own, so every walk moves and never stops
// inside a well-formed character.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Length of the well-formed sequence (RFC 3629) that starts at text[pos], or 0.
size_t utf8SequenceLength(std::string_view text, size_t pos);
// Start of the character after / before the one at pos (clamped to the text).
size_t utf8Next(std::string_view text, size_t pos);
size_t utf8Prev(std::string_view text, size_t pos);
// Number of characters.
size_t utf8Count(std::string_view text);
// The longest start of text that fits in maxBytes and ends on a character boundary.
std::string_view utf8Truncate(std::string_view text, size_t maxBytes);
// The text with every byte outside a well-formed sequence replaced by U+FFFD.
std::string utf8Sanitize(std::string_view text);

}  // namespace platform
