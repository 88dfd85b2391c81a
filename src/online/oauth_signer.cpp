/*
 * Builds the OAuth 1.0a Authorization header for one request. authorization() collects the
 * protocol parameters, has oauthBaseString put them with the form and query into one canonical
 * text, and signs that with HMAC-SHA1. The service repeats the same steps, so any difference in
 * encoding, order or address form makes the signature fail. The nonce and the time come from
 * OAuthSources, which lets a caller supply its own clock.
 */
#include "online/oauth_signer.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <random>

#include "platform/url_query.h"

namespace pellimar {

namespace {
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct SplitUrl {
  std::string baseUri;  // scheme, host, non-default port and path
  // A view into the caller's address, which must outlive this struct.
  std::string_view query;
};

// Scheme and host are lowered and the path keeps its case. Under https a host "Api:443" becomes
// "api", while "Api:8443" becomes "api:8443".
SplitUrl splitUrl(std::string_view url) {
  SplitUrl out;
  // The fragment goes first, so a "?" inside it isn't taken for the start of a query.
  url = url.substr(0, url.find('#'));
  size_t q = url.find('?');
  if (q != std::string_view::npos) {
    out.query = url.substr(q + 1);
    url = url.substr(0, q);
  }
  size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) {
    out.baseUri = std::string(url);
    return out;
  }
  std::string scheme = lower(url.substr(0, schemeEnd));
  std::string_view rest = url.substr(schemeEnd + 3);
  size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  // An address without a path is signed with "/".
  std::string_view path = slash == std::string_view::npos ? "/" : rest.substr(slash);
  std::string host = lower(authority);
  size_t colon = host.rfind(':');
  // A "]" after the last colon means that the colon belongs to a bracketed IPv6 host and not to a
  // port.
  if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
    std::string port = host.substr(colon + 1);
    if ((scheme == "http" && port == "80") || (scheme == "https" && port == "443")) host.erase(colon);
  }
  out.baseUri = scheme + "://" + host + std::string(path);
  return out;
}

std::string base64(const unsigned char* data, size_t n) {
  // Three bytes become four characters, rounded up: the 20 bytes of a SHA-1 MAC give 4 * 7 = 28.
  std::string out(4 * ((n + 2) / 3), '\0');
  int len = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(n));
  out.resize(static_cast<size_t>(std::max(len, 0)));
  return out;
}

std::string hmacSha1Base64(const std::string& key, const std::string& text) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
            text.size(), mac, &len))
    return {};
  return base64(mac, len);
}

// 16 random bytes give 32 hex digits; a byte 0x3a becomes "3a". When OpenSSL reports failure,
// random_device fills all the bytes instead.
std::string randomNonce() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    std::random_device rd;
    for (auto& b : bytes) b = static_cast<unsigned char>(rd());
  }
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}
}  // namespace

std::string oauthPercentEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    // The bound of 0x80 keeps a locale from passing high bytes as letters, so UTF-8 text is
    // escaped byte by byte: "é" becomes "%C3%A9". The hex digits must be capitals, because the
    // escaped text itself is signed.
    if (std::isalnum(c) && c < 0x80) {
      out += static_cast<char>(c);
    } else if (c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

OAuthSources systemOAuthSources() {
  return {randomNonce, [] {
            return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
          }};
}

std::string oauthBaseString(std::string_view method, std::string_view url, const OAuthParameters& parameters) {
  SplitUrl split = splitUrl(url);
  std::vector<std::pair<std::string, std::string>> encoded;
  for (size_t at = 0; at < split.query.size();) {
    size_t amp = std::min(split.query.find('&', at), split.query.size());
    std::string_view piece = split.query.substr(at, amp - at);
    if (!piece.empty()) {
      size_t eq = piece.find('=');
      // Decoded and then encoded again, so different spellings of one value sign alike: "%7e" and
      // "~" both end as "~". A piece without "=" is a key with an empty value.
      std::string key = platform::percentDecode(piece.substr(0, eq));
      std::string value = eq == std::string_view::npos ? "" : platform::percentDecode(piece.substr(eq + 1));
      encoded.emplace_back(oauthPercentEncode(key), oauthPercentEncode(value));
    }
    at = amp + 1;
  }
  for (const auto& [k, v] : parameters) encoded.emplace_back(oauthPercentEncode(k), oauthPercentEncode(v));
  // Sorted after encoding, by key and then by value, as OAuth requires; repeated keys are kept.
  std::sort(encoded.begin(), encoded.end());
  std::string normalised;
  for (const auto& [k, v] : encoded) {
    if (!normalised.empty()) normalised += '&';
    normalised += k + "=" + v;
  }
  std::string m(method);
  for (char& c : m) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The joined parameters are encoded a second time, so "a=1&b=2" turns into "a%3D1%26b%3D2" and a
  // space, already "%20", into "%2520".
  return m + "&" + oauthPercentEncode(split.baseUri) + "&" + oauthPercentEncode(normalised);
}

OAuthSigner::OAuthSigner(OAuthSources sources) : sources_(std::move(sources)) {}

std::string OAuthSigner::authorization(const OAuthRequest& request, const OAuthCredentials& credentials) const {
  OAuthParameters oauth = request.protocol;
  oauth.emplace_back("oauth_consumer_key", credentials.consumerKey);
  oauth.emplace_back("oauth_nonce", sources_.nonce());
  oauth.emplace_back("oauth_signature_method", "HMAC-SHA1");
  oauth.emplace_back("oauth_timestamp", std::to_string(sources_.timestamp()));
  if (!credentials.token.empty()) oauth.emplace_back("oauth_token", credentials.token);

  // The signature covers everything gathered so far plus the form, so it is added only afterwards.
  // The form joins this copy alone and stays out of the header.
  OAuthParameters all = oauth;
  all.insert(all.end(), request.form.begin(), request.form.end());
  // The "&" stays even without a token secret: a consumer secret "s" alone gives the key "s&".
  std::string key = oauthPercentEncode(credentials.consumerSecret) + "&" + oauthPercentEncode(credentials.tokenSecret);
  oauth.emplace_back("oauth_signature", hmacSha1Base64(key, oauthBaseString(request.method, request.url, all)));

  std::sort(oauth.begin(), oauth.end());
  std::string header = "OAuth ";
  for (size_t i = 0; i < oauth.size(); ++i) {
    if (i) header += ", ";
    // Encoding matters most for the signature, whose Base64 may hold "+", "/" and "="; a closing
    // "=" is sent as "%3D".
    header += oauthPercentEncode(oauth[i].first) + "=\"" + oauthPercentEncode(oauth[i].second) + "\"";
  }
  return header;
}

}  // namespace pellimar
