#include "online/social_settings.h"

#include "app/settings.h"
#include "online/https_address.h"
#include "online/user_id.h"

namespace pellimar {

namespace {

// A value that is set but not taken is said once, so that a typo is seen.
std::optional<std::string> digits(const char* name) {
  std::string v = setting(name);
  auto id = userIdOrNothing(v);
  if (!v.empty() && !id) warnAboutSetting(std::string(name) + " is not digits and counts as missing");
  return id;
}

std::string address(const char* name) {
  std::string v = setting(name);
  std::string base = httpsAddress(v);
  if (!v.empty() && base.empty()) warnAboutSetting(std::string(name) + " is not an https address and counts as missing");
  return base;
}

}  // namespace

SocialSettings readSocialSettings() {
  SocialSettings s;
  s.appId = digits("fb_app_id").value_or("");
  s.signInAddress = address("fb_signin_address");
  s.tokenAddress = address("fb_token_address");
  s.graphAddress = address("fb_graph_address");
  s.dialogAddress = address("fb_dialog_address");
  s.testUserId = digits("fb_test_user_id");
  return s;
}

}  // namespace pellimar
