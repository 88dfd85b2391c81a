/*
 * Splits a text into pairs from left to right, shortening the view after each pair until no pair
 * delimiter is left.
 */
#include "online/response_to_table.h"

namespace pellimar {

std::map<std::string, std::string> responseToTable(std::string_view text, std::string_view pairDelimiter,
                                                   std::string_view separator) {
  std::map<std::string, std::string> out;
  // An empty pair delimiter is found at position 0 and would not shorten the text, so the loop
  // might never end.
  if (pairDelimiter.empty() || separator.empty()) return out;
  for (size_t eq; (eq = text.find(pairDelimiter)) != std::string_view::npos;) {
    std::string key(text.substr(0, eq));
    std::string_view rest = text.substr(eq + pairDelimiter.size());
    size_t sep = rest.find(separator);
    if (sep != std::string_view::npos) {
      out[key] = std::string(rest.substr(0, sep));
      text = rest.substr(sep + separator.size());
    } else {
      out[key] = std::string(rest);
      // "a=b=c" gives a = "b=c", then b = "c".
      text = rest;
    }
  }
  return out;
}

}  // namespace pellimar
