// What the online clients take from outside or from settings: JSON texts, user ids,
// https addresses, and text bound for an analytics event or the record.
#include <gtest/gtest.h>

#include "online/https_address.h"
#include "online/outside_text.h"
#include "online/social_settings.h"
#include "online/user_id.h"
#include "platform/outside_json.h"
#include "test_support.h"

namespace {

// Both halves of the contract are checked on each text: whether the parser takes it, and which
// depth is reported for those it takes. The rows sit on each side of platform::kMaxJsonNesting,
// and the very deep ones must be refused without harm to the running test.
TEST(OutsideInput, JsonIsTakenOnlyWithinTheNestingBound) {
  using pellimar_test::nestedArrays;
  struct Case {
    const char* what;
    std::string text;
    // Depth is the deepest level, not a count of brackets: in the mixed row the outer object is 1,
    // the array under "a" 2, the object in it 3 and its array 4. A plain value has depth 0.
    std::optional<std::size_t> nesting;  // nothing: refused
  } cases[] = {
      {"a plain value", "5", 0},
      {"an empty object", "{}", 1},
      {"objects and arrays mixed", R"({"a":[{"b":[1]},{}],"c":{}})", 4},
      {"brackets inside a text", R"({"a":"[[[[{{{{"})", 1},
      {"an escaped quote before brackets", R"(["\"[[[", "\\"])", 1},
      {"as deep as the bound", nestedArrays(platform::kMaxJsonNesting), platform::kMaxJsonNesting},
      {"objects as deep as the bound", pellimar_test::nestedObjects(platform::kMaxJsonNesting),
       platform::kMaxJsonNesting},
      {"one level deeper", nestedArrays(platform::kMaxJsonNesting + 1), std::nullopt},
      {"5,000 levels", nestedArrays(5000), std::nullopt},
      {"65,000 levels", nestedArrays(65000), std::nullopt},
      {"65,000 open brackets, never closed", std::string(65000, '['), std::nullopt},
      {"65,000 levels of objects", pellimar_test::nestedObjects(65000), std::nullopt},
      {"deep within a text", "\"" + nestedArrays(65000) + "\"", 0},
      {"not JSON", "{\"a\":", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto parsed = platform::parseOutsideJson(c.text);
    ASSERT_EQ(parsed.has_value(), c.nesting.has_value());
    // A refused text has no depth to compare.
    if (c.nesting) {
      EXPECT_EQ(platform::jsonNesting(c.text), *c.nesting);
    }
  }
}

// An id is judged as text, not as a number: the twenty-digit row is already too large for a signed
// 64-bit integer, yet it passes.
TEST(OutsideInput, UserIdsAreDigitsOnly) {
  struct Case {
    const char* text;
    bool id;
  } cases[] = {{"7", true},      {"12345678901234567890", true}, {"", false},     {"12a", false},
               {"-12", false},   {"1.5", false},                 {" 12", false},  {"12&to=3", false},
               {"１２", false}};  // full-width digits
  for (const auto& c : cases) EXPECT_EQ(pellimar::isUserId(c.text), c.id) << c.text;
  // The length bound is inclusive: 32 digits pass and 33 do not.
  EXPECT_TRUE(pellimar::isUserId(std::string(32, '9')));
  EXPECT_FALSE(pellimar::isUserId(std::string(33, '9')));
}

TEST(OutsideInput, OnlyHttpsAddressesWithAHostAreTaken) {
  struct Case {
    const char* text;
    // An empty string means the address is refused. A lone slash after the host is dropped, while
    // a longer path such as /dialog is kept.
    const char* taken;
  } cases[] = {
      {"https://graph.example", "https://graph.example"},
      {"https://graph.example/", "https://graph.example"},
      {"https://127.0.0.1:8443/dialog", "https://127.0.0.1:8443/dialog"},
      {"http://graph.example", ""},
      {"https://", ""},
      {"https:///path", ""},
      {"https://graph.example/a b", ""},
      {"https://graph.example\n", ""},
      {"ftp://graph.example", ""},
      {"https://trusted.example@elsewhere.example", ""},
      {"https://graph.example/v2?x=1", ""},  // a path is added to it
      {"https://graph.example#top", ""},
      {"https://graph.example:99999", ""},
      {"https://graph.example:", ""},
      {"https://-graph.example", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pellimar::httpsAddress(c.text), c.taken) << c.text;
}

TEST(OutsideInput, TextLosesControlCharactersAndIsCutBetweenCharacters) {
  struct Case {
    std::string text;
    // The limit counts bytes, not characters. With 3, the cut would fall inside the two bytes of
    // the é after "ab", so the whole character goes and two bytes remain; with 4 it just fits. A
    // three-byte character under a limit of 2 leaves nothing.
    size_t max;
    std::string cleaned;
  } cases[] = {
      {"post_id=1\r\n\x1b[2J", 100, "post_id=1[2J"},
      {"abcdef", 4, "abcd"},
      {"ab\xC3\xA9z", 3, "ab"},  // é would be split
      {"ab\xC3\xA9z", 4, "ab\xC3\xA9"},
      {"\xE2\x82\xAC", 2, ""},
      {"Phone\xC2\x85Two\xC2\x9F\xC2\xA0\xC2\xA9", 100, "PhoneTwo\xC2\xA0\xC2\xA9"},  // the second set of controls
  };
  for (const auto& c : cases) EXPECT_EQ(pellimar::cleanedOutsideText(c.text, c.max), c.cleaned) << c.text;
}

}  // namespace
