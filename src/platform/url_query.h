#pragma once
// Reading the query part of an address a browser sent us ("a=1&b=x%20y").
#include <map>
#include <string>
#include <string_view>

namespace platform {

// %XX becomes its byte and "+" a blank; a "%" not followed by two hex digits stays as it is.
std::string percentDecode(std::string_view text);

// The pairs of a query, each key and value percent-decoded. A piece without "=" is a key
// with an empty value, empty pieces are skipped, and the first of two equal keys wins.
std::map<std::string, std::string> parseQuery(std::string_view query);

}  // namespace platform
