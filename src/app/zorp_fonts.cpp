/*
 * Registers three sizes of one bitmap font from their data files and pictures, then sets
 * per-character offsets for each size. All three share one character list, and the name constants
 * are the keys that other code passes when it makes a text.
 */
#include "app/zorp_fonts.h"

#include <cstdio>

#include "app/startup_trace.h"
#include "platform/bitmap_text.h"
#include "platform/files.h"

namespace pellimar {

// Built at run time, so static initialisers in other sources must not rely on it; the plain
// pointers below are ready from the start. Blank and backslash are not in the list.
const std::string kCharsetCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&'(*:.><|?\"/)+,-;=@[]^_`{}~";
const char* const ZORP_FONT1 = "ZORP_FONT1";
const char* const ZORP_FONT2 = "ZORP_FONT2";
const char* const ZORP_FONT3 = "ZORP_FONT3";

bool registerZorpFonts() {
  traceStartup("register fonts");
  struct Def {
    const char* name;
    const char* data;
    double space;
  };
  const Def defs[3] = {{ZORP_FONT1, "zorp_font_large", 26}, {ZORP_FONT2, "zorp_font_medium", 13},
                       {ZORP_FONT3, "zorp_font_small", 6}};
  bool ok = true;
  for (const Def& d : defs) {
    std::string err;
    if (!platform::registerCharset(d.name, platform::resourcePath(std::string("fonts/") + d.data + ".json"),
                                   std::string("images/ZORP/") + d.data + ".png", kCharsetCharacters, d.space, err)) {
      // A failure is reported and remembered, but the remaining charsets are still registered.
      std::fprintf(stderr, "charset %s: %s\n", d.name, err.c_str());
      ok = false;
    }
  }
  struct Offset {
    char c;
    double large, medium, small;
  };
  // Each size has its own column because the values do not scale evenly: the apostrophe has -20,
  // -8 and -5.
  static const Offset offsets[] = {{':', 4, 2, 1},   {',', 28, 14, 7}, {';', 12, 6, 3}, {'.', 24, 12, 6},
                                   {'\'', -20, -8, -5}, {'^', -16, -8, -4}, {'q', 10, 5, 2}, {'p', 10, 5, 2},
                                   {'a', 4, 2, 1},   {'z', 4, 2, 1},   {'y', 8, 4, 2},  {'_', 24, 12, 6}};
  for (const Offset& o : offsets) platform::setCharOffset(ZORP_FONT1, o.c, o.large);
  for (const Offset& o : offsets) platform::setCharOffset(ZORP_FONT2, o.c, o.medium);
  for (const Offset& o : offsets) platform::setCharOffset(ZORP_FONT3, o.c, o.small);
  return ok;
}

}  // namespace pellimar
