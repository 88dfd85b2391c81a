// Walking and cutting UTF-8 text by whole characters, ill-formed bytes included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf8.h"

namespace {

using platform::utf8Truncate;

TEST(Utf8Truncate, CutsOnAWholeCharacter) {
  // "é" is 2 bytes, "€" 3, "😀" 4.
  struct Row {
    const char* text;
    size_t maxBytes;
    const char* expected;
  };
  const Row rows[] = {
      {"hello", 10, "hello"},
      {"hello", 5, "hello"},
      {"hello", 3, "hel"},
      {"hello", 0, ""},
      {"", 3, ""},
      {"ab\xC3\xA9", 4, "ab\xC3\xA9"},            // 2-byte character ends on the limit
      {"ab\xC3\xA9", 3, "ab"},                    // the limit falls inside it
      {"a\xE2\x82\xAC" "b", 3, "a"},               // inside a 3-byte character, either byte
      {"a\xE2\x82\xAC" "b", 2, "a"},
      {"a\xE2\x82\xAC" "b", 4, "a\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 7, "\xF0\x9F\x98\x80"},  // 4-byte characters
      {"\xF0\x9F\x98\x80", 3, ""},
      {"a\xFF" "bc", 2, "a\xFF"},                 // an ill-formed byte is a character of its own
      {"a\x80\x80" "b", 2, "a\x80"},              // stray continuation bytes likewise
      {"a\xE2\x82", 2, "a\xE2"},                  // a sequence cut short by the text's end
      {"\xC0\xAF" "x", 1, "\xC0"},                // an overlong form is no character
      {"\xED\xA0\x80", 2, "\xED\xA0"},            // nor a surrogate
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(std::string(r.text)) + " to " + std::to_string(r.maxBytes));
    EXPECT_EQ(std::string(utf8Truncate(r.text, r.maxBytes)), r.expected);
  }
}

TEST(Utf8Walk, StepsOverWholeCharactersBothWays) {
  // a, é, €, 😀, a stray continuation byte, z
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x80z";
  const std::vector<size_t> starts = {0, 1, 3, 6, 10, 11, 12};
  std::vector<size_t> forward = {0}, backward = {text.size()};
  for (size_t p = 0; p < text.size();) forward.push_back(p = platform::utf8Next(text, p));
  for (size_t p = text.size(); p > 0;) backward.insert(backward.begin(), p = platform::utf8Prev(text, p));
  EXPECT_EQ(forward, starts);
  EXPECT_EQ(backward, starts);
  EXPECT_EQ(platform::utf8Count(text), 6u);
}

TEST(Utf8Sanitize, ReplacesOnlyIllFormedBytes) {
  EXPECT_EQ(platform::utf8Sanitize("ok \xC3\xA9"), "ok \xC3\xA9");
  EXPECT_EQ(platform::utf8Sanitize("a\xFF" "b\xE2\x82"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
