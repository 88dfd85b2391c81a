// Reading a redirect's query: decoding, odd pieces and repeated keys.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/url_query.h"

namespace {

using Pairs = std::map<std::string, std::string>;

// Runs tables of input and expected output through the decoder and the query parser. Incomplete or
// non-hex escapes stay as they are, and a decoded zero byte is kept.
TEST(UrlQuery, PercentDecoding) {
  const std::pair<const char*, std::string> cases[] = {
      {"a%2Fb", "a/b"}, {"a+b", "a b"},   {"%2B", "+"},     {"%e2%82%AC", "\xe2\x82\xac"},
      {"100%", "100%"}, {"%4", "%4"},     {"%zz1", "%zz1"}, {"%00x", std::string("\0x", 2)},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(platform::percentDecode(in), out) << in;
}

// Pieces are split at "&" and the first "=" before decoding, so "e%3Dk=v%26w" stays one pair. The
// first of repeated keys wins.
TEST(UrlQuery, Pairs) {
  const std::pair<const char*, Pairs> cases[] = {
      {"", {}},
      {"code=x&state=y", {{"code", "x"}, {"state", "y"}}},
      {"flag&&=v&k=", {{"flag", ""}, {"", "v"}, {"k", ""}}},
      {"a=1&a=2", {{"a", "1"}}},
      {"t=a=b", {{"t", "a=b"}}},
      {"e%3Dk=v%26w", {{"e=k", "v&w"}}},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(platform::parseQuery(in), out) << in;
}

}  // namespace
