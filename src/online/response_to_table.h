#pragma once
// The microblog service's form answers ("oauth_token=...&oauth_token_secret=...") and
// the callback address's query as a table of key/value pairs.
#include <map>
#include <string>
#include <string_view>

namespace pellimar {

// While the rest holds the pair delimiter ("="): the key is what comes before it; the
// value runs to the next separator ("&"), or else is the whole rest, which is then read
// again (so an "=" inside the last value yields one more pair). A later equal key
// replaces an earlier one; nothing is percent-decoded.
std::map<std::string, std::string> responseToTable(std::string_view text, std::string_view pairDelimiter = "=",
                                                   std::string_view separator = "&");

}  // namespace pellimar
