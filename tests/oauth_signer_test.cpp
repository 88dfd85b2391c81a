// Signing requests with OAuth 1.0 and HMAC-SHA1: the protocol's percent-encoding, the
// normalised address and parameters of the base string, the worked examples of
// RFC 5849 and a status full of characters that the form encoding writes differently.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "online/oauth_signer.h"

namespace pellimar {
namespace {

// The header's k="v" pairs, decoded.
std::map<std::string, std::string> headerFields(const std::string& header) {
  std::map<std::string, std::string> out;
  // The scheme name and its blank take six characters, which is why the loop below starts at 6.
  EXPECT_EQ(header.rfind("OAuth ", 0), 0u) << header;
  auto decode = [](const std::string& s) {
    std::string d;
    for (size_t i = 0; i < s.size(); ++i) {
      // Both hex digits must be there, so a "%" too near the end is kept as it is. "%2B" becomes
      // "+", while a plain "+" stays a "+", as this is not form decoding.
      if (s[i] == '%' && i + 2 < s.size()) {
        d += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        d += s[i];
      }
    }
    return d;
  };
  // For OAuth a="1", b="2" the first round finds the equals sign at 7 and the closing quote at 10,
  // stores a as 1, moves to 11 and skips the comma and blank to start the next name at 13.
  for (size_t at = 6; at < header.size();) {
    size_t eq = header.find("=\"", at), close = header.find('"', eq + 2);
    // When no equals sign is left, the search for the closing quote started from a wrapped
    // position. Its result is dropped here, before either number is used.
    if (eq == std::string::npos || close == std::string::npos) break;
    out[header.substr(at, eq - at)] = decode(header.substr(eq + 2, close - eq - 2));
    at = close + 1;
    if (header.compare(at, 2, ", ") == 0) at += 2;
  }
  return out;
}

OAuthSigner fixedSigner(std::string nonce, std::int64_t timestamp) {
  // Both values are captured by copy because the signer calls these sources after this function
  // has returned. The first source gives the nonce, the second the time.
  return OAuthSigner({[nonce] { return nonce; }, [timestamp] { return timestamp; }});
}

TEST(OAuthPercentEncode, OnlyUnreservedCharactersStay) {
  struct Row {
    const char* text;
    const char* encoded;
  };
  // A "%" is itself encoded, so encoding twice changes the text. The base string depends on this:
  // a blank becomes "%20" in a parameter and "%2520" once the joined parameters are encoded again.
  const Row rows[] = {
      {"AZaz09", "AZaz09"},
      {"-._~", "-._~"},
      {" ", "%20"},  // never "+"
      {"+*!'()", "%2B%2A%21%27%28%29"},
      {"&=%#/?:", "%26%3D%25%23%2F%3F%3A"},
      {"\xC3\xA9\xE2\x82\xAC", "%C3%A9%E2%82%AC"},  // each byte, upper-case hex
      {"", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(oauthPercentEncode(r.text), r.encoded) << r.text;
}

TEST(OAuthBaseString, AddressIsNormalised) {
  struct Row {
    const char* url;
    const char* encodedUri;
  };
  // Scheme and host go to lower case, while the path keeps its case. Ports 80 for http and 443 for
  // https are dropped and 8080 stays, an empty path becomes "/", and query and fragment are no
  // part of the address.
  const Row rows[] = {
      {"HTTP://Example.COM:80/r%20v/X?id=123#frag", "http%3A%2F%2Fexample.com%2Fr%2520v%2FX"},
      {"https://api.example.com:443/1.1/x.json", "https%3A%2F%2Fapi.example.com%2F1.1%2Fx.json"},
      {"https://www.example.net:8080/?q", "https%3A%2F%2Fwww.example.net%3A8080%2F"},
      {"http://example.com", "http%3A%2F%2Fexample.com%2F"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.url);
    std::string base = oauthBaseString("get", r.url, {});
    // The parts are encoded before they are joined, so a bare "&" can only be a separator. Cutting
    // at the last one leaves method and address, without the parameters taken from the query. The
    // method given as "get" must come out in upper case.
    EXPECT_EQ(base.substr(0, base.rfind('&')), std::string("GET&") + r.encodedUri);
  }
}

TEST(OAuthBaseString, RfcExampleWithQueryAndFormBody) {
  // POST /request?b5=%3D%253D&a3=a&c%40=&a2=r%20b with the body "c2&a3=2+q".
  OAuthParameters params = {{"c2", ""},
                            {"a3", "2 q"},
                            {"oauth_consumer_key", "9djdj82h48djs9d2"},
                            {"oauth_token", "kkg2d1bg8f75shh5"},
                            {"oauth_signature_method", "HMAC-SHA1"},
                            {"oauth_timestamp", "137131201"},
                            {"oauth_nonce", "7d8f3e4a"}};
  // Query parameters are decoded, joined with the others and sorted by their encoded form. "c@"
  // thus sorts as "c%40" before "c2", since "%" comes before "2", though a bare "@" would come
  // after it. The two a3 entries are both kept and ordered by value.
  EXPECT_EQ(oauthBaseString("POST", "http://example.com/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b", params),
            "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26c%2540%"
            "3D%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_method%"
            "3DHMAC-SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkg2d1bg8f75shh5");
}

TEST(OAuthSigner, RfcWorkedExamples) {
  struct Row {
    const char* what;
    // The third part of a request holds body parameters, which are signed but not put in the
    // header. The fourth holds protocol fields, which are both signed and sent there.
    OAuthRequest request;
    OAuthCredentials credentials;
    const char* nonce;
    std::int64_t timestamp;
    const char* signature;
  };
  const Row rows[] = {
      // The printed signature of this one is wrong in the RFC; this is its erratum's.
      {"temporary credentials",
       {"POST", "https://photos.example.net/initiate", {}, {{"oauth_callback", "http://printer.example.com/ready"}}},
       {"dpf43f3p2l4k3l03", "kd94hf93k423kf44", "", ""},
       "wIjqoS",
       137131200,
       "74KNZJeDHnMBp0EMJ9ZHt/XKycU="},
      {"token credentials",
       {"POST", "https://photos.example.net/token", {}, {{"oauth_verifier", "hfdp7dh39dks9884"}}},
       {"dpf43f3p2l4k3l03", "kd94hf93k423kf44", "hh5s93j4hdidpola", "hdhd0244k9j7ao03"},
       "walatlh",
       137131201,
       "gKgrFCywp7rO0OXSjdot/IHF7IU="},
      {"protected resource",
       {"GET", "http://photos.example.net/photos?file=vacation.jpg&size=original", {}, {}},
       {"dpf43f3p2l4k3l03", "kd94hf93k423kf44", "nnch734d00sl2jdk", "pfkkdhi9sl3r4s00"},
       "chapoH",
       137131202,
       "MdpQcU8iPSUjWoN/UDMsK2sui9I="},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // With nonce and time fixed the signature depends on the request and the keys alone, so it can
    // be compared with a constant.
    auto fields = headerFields(fixedSigner(r.nonce, r.timestamp).authorization(r.request, r.credentials));
    EXPECT_EQ(fields["oauth_signature"], r.signature);
    EXPECT_EQ(fields["oauth_consumer_key"], r.credentials.consumerKey);
    EXPECT_EQ(fields["oauth_nonce"], r.nonce);
    EXPECT_EQ(fields["oauth_timestamp"], std::to_string(r.timestamp));
    EXPECT_EQ(fields["oauth_signature_method"], "HMAC-SHA1");
    // Absence is tested with count, because the map's [] would add an empty entry for a missing
    // name. The first example has no token yet, and the field must then be left out and not sent
    // empty.
    EXPECT_EQ(fields.count("oauth_token"), r.credentials.token.empty() ? 0u : 1u);
    for (const auto& [k, v] : r.request.protocol) EXPECT_EQ(fields[k], v);
    EXPECT_EQ(fields.count("file"), 0u);  // query parameters are signed, not sent in the header
  }
}

TEST(OAuthSigner, StatusWithBlanksSymbolsAndAccentsIsSignedWithTheProtocolEncoding) {
  // The literal is split before the "e" because a hex escape takes in all the hex digits that
  // follow: "\xA9e" would be read as one number too large for a char.
  const std::string status = "Blue sky ~ #Pellimar & cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e, \xC3\x86r\xC3\xB8";
  const std::string url = "https://api.example.com/1.1/statuses/update.json";
  OAuthCredentials keys{"Pq5uOn8rGn9If8Rs3Mp6Wi", "Zy9La0Oo3Yr1Ax3Yf5Qv1Vg2Bu9Kw0AeNnI5n1w5t0j",
                        "1234-AbCdEfGhIjKlMnOpQrStUvWxYz", "tok3nS3cr3tF0rT3sts"};
  // A form encoder would write "+" for the blanks and "%7E" for "~" here.
  EXPECT_EQ(oauthBaseString("POST", url,
                            {{"status", status},
                             {"oauth_consumer_key", keys.consumerKey},
                             {"oauth_nonce", "n0nceF0rTest"},
                             {"oauth_signature_method", "HMAC-SHA1"},
                             {"oauth_timestamp", "1767225600"},
                             {"oauth_token", keys.token}}),
            "POST&https%3A%2F%2Fapi.example.com%2F1.1%2Fstatuses%2Fupdate.json&oauth_consumer_key%"
            "3DPq5uOn8rGn9If8Rs3Mp6Wi%26oauth_nonce%3Dn0nceF0rTest%26oauth_signature_method%3DHMAC-SHA1%26oauth_"
            "timestamp%3D1767225600%26oauth_token%3D1234-AbCdEfGhIjKlMnOpQrStUvWxYz%26status%3DBlue%2520sky%2520~%"
            "2520%2523Pellimar%2520%2526%2520cr%25C3%25A8me%2520br%25C3%25BBl%25C3%25A9e%252C%2520%25C3%2586r%25C3%"
            "25B8");
  // The nonce and time equal those of the base string above, so if that check passes and the
  // signature is wrong, the fault lies in the key or the HMAC step.
  auto fields = headerFields(fixedSigner("n0nceF0rTest", 1767225600).authorization({"POST", url, {{"status", status}}, {}}, keys));
  // This is the decoded value. In the header itself the "+" and "=" of the Base64 text are
  // percent-encoded.
  EXPECT_EQ(fields["oauth_signature"], "6aXti+FcdE+jaChWzWeU2/yFX0Y=");
  EXPECT_EQ(fields.count("status"), 0u);  // the body carries it
}

TEST(OAuthSigner, SystemNoncesAreFreshAndNeedNoEncoding) {
  OAuthSources s = systemOAuthSources();
  std::string a = s.nonce(), b = s.nonce();
  EXPECT_NE(a, b);
  // Text that encoding leaves unchanged consists of unreserved characters, so the nonce reads the
  // same in the header and in the base string.
  EXPECT_EQ(oauthPercentEncode(a), a);
}

}  // namespace
}  // namespace pellimar
