#pragma once
// JSON from another machine or from a file anyone could have written. It is parsed
// without exceptions and only when it nests no deeper than a bound: the JSON library
// copies, compares and prints a value recursively, so a value nested thousands deep
// would run any of those out of stack. The depth is measured on the text before the
// library builds anything.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace platform {

// Far deeper than any real answer or document, far shallower than a stack could not take.
constexpr std::size_t kMaxJsonNesting = 64;

// How deep the arrays and objects of a JSON text nest (0 for a plain value), counting
// only brackets outside strings; it stops counting once past limit and returns limit + 1.
std::size_t jsonNesting(std::string_view text, std::size_t limit = kMaxJsonNesting);

// The value of a JSON text; nothing when it is not JSON or nests deeper than kMaxJsonNesting.
std::optional<nlohmann::json> parseOutsideJson(std::string_view text);

}  // namespace platform
