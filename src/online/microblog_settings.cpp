#include "online/microblog_settings.h"

#include <cstdio>

#include "app/settings.h"
#include "online/https_address.h"
#include "platform/web_address.h"

namespace pellimar {

namespace {

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::string lettersAndDigits(const std::string& name, size_t length) {
  std::string v = setting(name);
  bool ok = v.size() == length;
  for (char c : v) ok = ok && isAlnum(c);
  if (!v.empty() && !ok) std::fprintf(stderr, "microblog: the setting %s is malformed and counts as missing\n", name.c_str());
  return ok ? v : std::string();
}

std::string address(const std::string& name) {
  std::string v = setting(name);
  std::string base = httpsAddress(v);
  if (!v.empty() && base.empty())
    std::fprintf(stderr, "microblog: the setting %s is not an https address and counts as missing\n", name.c_str());
  return base;
}

}  // namespace

MicroblogSettings readMicroblogSettings() {
  MicroblogSettings s;
  s.consumer_key = lettersAndDigits("microblog_consumer_key", 22);
  s.consumer_secret = lettersAndDigits("microblog_consumer_secret", 43);
  s.webAddress = address("microblog_web_address");
  s.apiAddress = address("microblog_api_address");
  // It only opens in the browser: any plain web page.
  s.developerSite = setting("microblog_developer_site");
  if (!platform::isWebAddress(s.developerSite)) s.developerSite.clear();
  return s;
}

}  // namespace pellimar
