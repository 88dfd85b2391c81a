// Which addresses from outside may be handed to the browser.
#include <gtest/gtest.h>

#include <string>

#include "platform/web_address.h"

namespace {

// Runs each address through isWebAddress and compares the verdict with the row's. The accepted
// rows show that an upper-case scheme, a port, a query and a fragment are no obstacle, and that
// 2048 bytes still pass while 2049 do not. Another scheme, an empty host, user info or a raw
// control byte is refused.
TEST(PlatformWebAddress, OnlyPlainHttpAndHttpsPages) {
  struct Row {
    // Not a char pointer: the row with a NUL inside must keep all 22 of its bytes.
    std::string url;
    bool ok;
  } rows[] = {
      {"https://www.example/news?id=7#top", true},
      {"HTTP://www.example", true},
      {"http://127.0.0.1:8080/universal_download.jsp", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"market://details?id=com.example", false},
      {"data:text/html,<b>x</b>", false},
      {"//www.example/page", false},
      {"https://", false},
      {"https:///path", false},
      {"https://:443/", false},
      {"https://trusted.example@elsewhere.example/", false},
      {"https://www.example/a b", false},
      {"https://www.example/\x1b[2J", false},
      {std::string("https://www.example/\0x", 22), false},
      {"https://www.example\\@evil.example/", false},
      {"https://www.ex\xc3\xa4mple/", false},
      {"https://www.example/" + std::string(2028, 'a'), true},  // 2048 bytes
      {"https://www.example/" + std::string(2029, 'a'), false},
      {"", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.url.substr(0, 60)));
    EXPECT_EQ(platform::isWebAddress(r.url), r.ok);
  }
}

}  // namespace
