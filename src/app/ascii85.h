#pragma once
// Ascii85 in its framed form: "<~", base-85 digits "!".."u" with "z" for four zero bytes,
// "~>". Texts hold raw bytes.
#include <string>

namespace pellimar::ascii85 {

std::string encode(const std::string& bytes);
// The bytes back, or an empty text when the input is not exactly what encode writes:
// no framing, white space, a character outside the alphabet, a lone last digit, a
// misplaced "z", a group beyond 32 bits, or another spelling of the same bytes.
std::string decode(const std::string& text);

}  // namespace pellimar::ascii85
