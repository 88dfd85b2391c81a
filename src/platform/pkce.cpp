/*
 * Makes the random texts and the hashed challenge for a sign-in, all encoded through base64Url.
 * The verifier must be kept, since the challenge can't be turned back into it.
 */
#include "platform/pkce.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace platform {

namespace {
std::string randomText(int bytes) {
  std::string raw(static_cast<size_t>(bytes), '\0');
  // A generator failure gives an empty string, never the zero-filled buffer.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes) != 1) return {};
  return base64Url(raw);
}
}  // namespace

std::string base64Url(std::string_view bytes) {
  // Each 3 bytes, rounded up, become 4 characters, plus the NUL that EVP_EncodeBlock writes: 32
  // bytes need 45, and 43 remain once the padding is gone.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  while (!out.empty() && out.back() == '=') out.pop_back();
  for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return out;
}

std::string makeCodeVerifier() { return randomText(32); }

std::string codeChallengeS256(std::string_view verifier) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
  return base64Url(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::string makeSignInState() { return randomText(16); }

}  // namespace platform
