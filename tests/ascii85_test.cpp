// The Ascii85 codec: known encodings both ways, and every kind of text that encode would
// never write refused (run under the sanitizers, so a read past the end shows).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "app/ascii85.h"

namespace pellimar {
namespace {

using namespace std::string_literals;

// Runs three checks on encode and decode. A table pairs byte strings with their exact text and is
// used in both directions, random byte strings must survive a round trip, and a second table lists
// texts for which decode must return an empty string. That result is also the right answer for
// "<~~>", so an empty result alone does not tell a refusal from empty data.
struct Vector {
  const char* what;
  std::string bytes, text;
};

// Rows holding zero bytes need the s suffix, since a string built from a plain literal would end
// at the first zero. A short group of n bytes becomes n + 1 digits, so the single byte 0xff gives
// "rr".
const Vector kVectors[] = {
    {"nothing", "", "<~~>"},
    {"four zero bytes", "\0\0\0\0"s, "<~z~>"},
    {"one zero byte", "\0"s, "<~!!~>"},
    {"five zero bytes", "\0\0\0\0\0"s, "<~z!!~>"},
    {"one group", "Man ", "<~9jqo^~>"},
    {"two groups", "Man is d", "<~9jqo^BlbD-~>"},
    {"a short last group", "sure.", "<~F*2M7/c~>"},
    {"the largest group", "\xff\xff\xff\xff", "<~s8W-!~>"},
    {"one high byte", "\xff", "<~rr~>"},
    {"zeros inside a group are digits", "a\0\0\0\0"s, "<~@/p9-!!~>"},
};

TEST(Ascii85, KnownVectorsBothWays) {
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(v.what);
    EXPECT_EQ(ascii85::encode(v.bytes), v.text);
    EXPECT_EQ(ascii85::decode(v.text), v.bytes);
  }
}

TEST(Ascii85, AnyBytesComeBack) {
  std::mt19937 rng(7);
  for (int round = 0; round < 500; ++round) {
    // Lengths run from 0 to 12, which covers up to three whole groups and every length of short
    // last group. The fixed seed makes a failure repeatable.
    std::string bytes(rng() % 13, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() % 3 == 0 ? 0 : rng() % 256);  // zero groups now and then
    ASSERT_EQ(ascii85::decode(ascii85::encode(bytes)), bytes);
  }
}

TEST(Ascii85, RefusesWhatEncodeWouldNotWrite) {
  // Two rows sit right at a limit. "s8W-!" is the largest 32-bit value, so raising its last digit
  // by one overflows. The digits "! both stand for the byte 3, which encode writes as "!r".
  const struct {
    const char* what;
    std::string text;
  } rows[] = {
      {"empty", ""},
      {"no framing", "9jqo^"},
      {"opening only", "<~"},
      {"overlapping frame", "<~>"},
      {"no closing", "<~9jqo^"},
      {"no opening", "9jqo^~>"},
      {"text after the frame", "<~9jqo^~> "},
      {"a blank inside", "<~9jq o^~>"},
      {"a line break inside", "<~9jqo^\nBlbD-~>"},
      {"a lone digit", "<~!~>"},
      {"a lone last digit", "<~9jqo^B~>"},
      {"a tilde inside", "<~~~>"},
      {"a character above u", "<~9jqv^~>"},
      {"a character below !", "<~9j\x1fo^~>"},
      {"a high byte", "<~9j\xc3o^~>"},
      {"a zero byte", "<~9j\0o^~>"s},
      {"z inside a group", "<~9jzo^~>"},
      {"z in a short last group", "<~!z~>"},
      {"a group just beyond 32 bits", "<~s8W-\"~>"},
      {"the largest five digits", "<~uuuuu~>"},
      {"a short group beyond 32 bits", "<~uu~>"},
      {"a zero group spelled out", "<~!!!!!~>"},
      {"another spelling of one byte", "<~\"!~>"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(ascii85::decode(r.text), "");
  }
}

}  // namespace
}  // namespace pellimar
