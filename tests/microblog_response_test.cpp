// Reading the microblog service's form answers into a table.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "online/response_to_table.h"

namespace pellimar {
namespace {

TEST(ResponseToTable, PairsAsTheServiceSendsThem) {
  using T = std::map<std::string, std::string>;
  struct Row {
    const char* text;
    T expected;
  };
  const Row rows[] = {
      {"oauth_token=abc&oauth_token_secret=xyz", {{"oauth_token", "abc"}, {"oauth_token_secret", "xyz"}}},
      {"oauth_token=t&oauth_token_secret=s&user_id=42&screen_name=someone",
       {{"oauth_token", "t"}, {"oauth_token_secret", "s"}, {"user_id", "42"}, {"screen_name", "someone"}}},
      // An "=" in the last value yields one more pair made from that value.
      {"a=b&c=d=e", {{"a", "b"}, {"c", "d=e"}, {"d", "e"}}},
      {"a=1&a=2", {{"a", "2"}}},               // a later key replaces an earlier one
      {"k=%20x+y", {{"k", "%20x+y"}}},         // nothing is decoded
      {"a=&b=2", {{"a", ""}, {"b", "2"}}},
      {"a=b&", {{"a", "b"}}},
      {"no pairs here", {}},
      {"", {}},
      {"denied", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(responseToTable(r.text, "=", "&"), r.expected);
  }
}

}  // namespace
}  // namespace pellimar
