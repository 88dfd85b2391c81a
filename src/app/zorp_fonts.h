#pragma once
// The game's three bitmap charsets over one 93-character list.
#include <string>

namespace pellimar {

extern const std::string kCharsetCharacters;
extern const char* const ZORP_FONT1;  // large
extern const char* const ZORP_FONT2;  // medium
extern const char* const ZORP_FONT3;  // small

// Registers the three charsets and their vertical offsets (false when a data file is missing).
bool registerZorpFonts();

}  // namespace pellimar
