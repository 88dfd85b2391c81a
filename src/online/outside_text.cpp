#include "online/outside_text.h"

namespace pellimar {

std::string cleanedOutsideText(std::string_view text, std::size_t maxBytes) {
  std::string out;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) continue;
    out += ch;
  }
  if (out.size() <= maxBytes) return out;
  std::size_t cut = maxBytes;
  // Step back over continuation bytes to the start of the character that does not fit.
  while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
  out.resize(cut);
  return out;
}

}  // namespace pellimar
