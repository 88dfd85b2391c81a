/*
 * Accepts or refuses an address by a chain of tests, cheapest first: length, characters, scheme,
 * and last the part that names the host.
 */
#include "platform/web_address.h"

#include <cctype>

namespace platform {

namespace {
// Only text is lowered, so head must be given in lower case.
bool startsWithIgnoringCase(std::string_view text, std::string_view head) {
  if (text.size() < head.size()) return false;
  for (std::size_t i = 0; i < head.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != head[i]) return false;
  return true;
}
}  // namespace

bool isWebAddress(std::string_view text, std::size_t maxBytes) {
  if (text.empty() || text.size() > maxBytes) return false;
  for (unsigned char c : text)
    if (c <= 0x20 || c >= 0x7f || c == '\\') return false;
  std::string_view rest;
  if (startsWithIgnoringCase(text, "https://")) rest = text.substr(8);
  else if (startsWithIgnoringCase(text, "http://")) rest = text.substr(7);
  else return false;
  // An "@" after the first "/", "?" or "#" is outside this part and does no harm.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // "https://trusted.example@elsewhere" leads elsewhere.
  return !authority.empty() && authority.find('@') == std::string_view::npos && authority[0] != ':';
}

}  // namespace platform
