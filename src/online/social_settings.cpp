#include "online/social_settings.h"

#include "online/checked_settings.h"

namespace pellimar {

SocialSettings readSocialSettings() {
  SocialSettings s;
  s.appId = digitsSetting("fb_app_id").value_or("");
  s.signInAddress = httpsAddressSetting("fb_signin_address");
  s.tokenAddress = httpsAddressSetting("fb_token_address");
  s.graphAddress = httpsAddressSetting("fb_graph_address");
  s.dialogAddress = httpsAddressSetting("fb_dialog_address");
  s.testUserId = digitsSetting("fb_test_user_id");
  // Only opened in the browser: any plain web page, nothing it would hand to another program.
  s.pageAddress = webPageSetting("social_page_url");
  s.contentHost = hostNameSetting("content_host");
  return s;
}

}  // namespace pellimar
