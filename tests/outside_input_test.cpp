// What the online clients take from outside or from settings: user ids, https
// addresses, and text bound for an analytics event or the record.
#include <gtest/gtest.h>

#include "online/https_address.h"
#include "online/outside_text.h"
#include "online/social_settings.h"
#include "online/user_id.h"

namespace {

TEST(OutsideInput, UserIdsAreDigitsOnly) {
  struct Case {
    const char* text;
    bool id;
  } cases[] = {{"7", true},      {"12345678901234567890", true}, {"", false},     {"12a", false},
               {"-12", false},   {"1.5", false},                 {" 12", false},  {"12&to=3", false},
               {"１２", false}};  // full-width digits
  // Full-width digits are several bytes each in UTF-8, none of them an ASCII digit. An "&" has to
  // be refused because it could start another parameter in a request built from the id.
  for (const auto& c : cases) EXPECT_EQ(pellimar::isUserId(c.text), c.id) << c.text;
  // The limit is on length and not on value: 32 digits pass although they fit no 64-bit number,
  // and 33 do not.
  EXPECT_TRUE(pellimar::isUserId(std::string(32, '9')));
  EXPECT_FALSE(pellimar::isUserId(std::string(33, '9')));
}

TEST(OutsideInput, OnlyHttpsAddressesWithAHostAreTaken) {
  struct Case {
    const char* text;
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
  // An empty result means refused. A lone trailing slash is taken off, so that a path can be
  // appended without doubling it.
  for (const auto& c : cases) EXPECT_EQ(pellimar::httpsAddress(c.text), c.taken) << c.text;
}

TEST(OutsideInput, TextLosesControlCharactersAndIsCutBetweenCharacters) {
  // The limit counts bytes. With "ab\xC3\xA9z" and 3 the cut would fall inside the two-byte
  // letter, so it moves back to 2; with 4 the letter fits.
  struct Case {
    std::string text;
    size_t max;
    std::string cleaned;
  } cases[] = {
      {"post_id=1\r\n\x1b[2J", 100, "post_id=1[2J"},
      {"abcdef", 4, "abcd"},
      {"ab\xC3\xA9z", 3, "ab"},  // é would be split
      {"ab\xC3\xA9z", 4, "ab\xC3\xA9"},
      {"\xE2\x82\xAC", 2, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pellimar::cleanedOutsideText(c.text, c.max), c.cleaned) << c.text;
}

}  // namespace
