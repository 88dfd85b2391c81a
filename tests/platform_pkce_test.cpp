// PKCE and the sign-in state: the RFC's worked example, and what the random texts are made of.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/pkce.h"

namespace {

// The encoding is checked against fixed texts with known results, and the random makers by length,
// alphabet and freshness, since their values cannot be foreseen. This helper accepts an empty
// string too, so its callers check the length as well.
bool unreservedOnly(const std::string& s) {
  return s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~") == std::string::npos;
}

// RFC 7636, appendix B: the verifier's 32 octets, the verifier, and its S256 challenge.
TEST(Pkce, TheRfc7636Example) {
  const unsigned char octets[] = {116, 24,  223, 180, 151, 153, 224, 37, 79, 250, 96, 125, 216, 173, 187, 186,
                                  22,  212, 37,  77,  105, 214, 191, 240, 91, 88,  5,  88,  83,  132, 141, 121};
  std::string verifier = platform::base64Url(std::string(reinterpret_cast<const char*>(octets), sizeof octets));
  EXPECT_EQ(verifier, "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
  EXPECT_EQ(platform::codeChallengeS256(verifier), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Pkce, Base64UrlHasNoPaddingAndTheUrlAlphabet) {
  // One byte gives 2 characters, two give 3 and three give 4, where plain Base64 would fill up
  // with equals signs. The last input splits into 62, 63, 62, 63, the two values whose characters
  // differ in the URL alphabet.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"foob", "Zm9vYg"}, {"\xfb\xff\xbf", "-_-_"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(platform::base64Url(in), out) << out;
}

TEST(Pkce, VerifiersAndStatesAreFreshUnreservedTexts) {
  std::set<std::string> verifiers, states;
  for (int i = 0; i < 20; ++i) {
    std::string v = platform::makeCodeVerifier(), s = platform::makeSignInState();
    // 32 octets encode to 43 characters without padding, and 16 octets to the 22 expected below.
    EXPECT_EQ(v.size(), 43u);
    EXPECT_TRUE(unreservedOnly(v)) << v;
    EXPECT_EQ(s.size(), 22u);
    EXPECT_TRUE(unreservedOnly(s)) << s;
    verifiers.insert(v);
    states.insert(s);
  }
  // A set drops duplicates, so 20 entries mean that no text came twice.
  EXPECT_EQ(verifiers.size(), 20u);
  EXPECT_EQ(states.size(), 20u);
}

}  // namespace
