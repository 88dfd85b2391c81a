/*
 * Cuts a query at each "&" and then at the first "=", and decodes the halves only afterwards, so
 * an encoded %26 or %3D ends up as data and not as a separator.
 */
#include "platform/url_query.h"

namespace platform {

namespace {
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      // Together with the loop's own ++i this passes the whole triple; "%4a" gave 4 * 16 + 10 =
      // 74, "J".
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::map<std::string, std::string> parseQuery(std::string_view query) {
  std::map<std::string, std::string> out;
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view piece = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (piece.empty()) continue;
    size_t eq = piece.find('=');
    std::string key = percentDecode(piece.substr(0, eq));
    std::string value = eq == std::string_view::npos ? std::string{} : percentDecode(piece.substr(eq + 1));
    // emplace leaves a key that is already there untouched, which makes the first one win.
    out.emplace(std::move(key), std::move(value));
  }
  return out;
}

}  // namespace platform
