#pragma once
// Proof Key for Code Exchange (RFC 7636) and the random `state` of a browser sign-in.
// Every random text comes from the system's cryptographic generator; when it fails the
// result is empty and the caller must not start the sign-in.
#include <string>
#include <string_view>

namespace platform {

// Bytes as base64url without padding (RFC 4648, section 5).
std::string base64Url(std::string_view bytes);

// A code_verifier: 43 unreserved characters (32 random bytes).
std::string makeCodeVerifier();
// The S256 code_challenge of a verifier: base64url(SHA-256(verifier)) without padding.
std::string codeChallengeS256(std::string_view verifier);
// A `state` for one sign-in: 22 unreserved characters (16 random bytes).
std::string makeSignInState();

}  // namespace platform
