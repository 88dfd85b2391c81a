/*
 * Reads each setting through a check of its form, so a malformed id or address ends up unset.
 */
#include "online/social_settings.h"

#include "app/service_ids.h"
#include "online/https_address.h"
#include "online/user_id.h"

namespace pellimar {

SocialSettings readSocialSettings() {
  SocialSettings s;
  // An empty id makes usable() false; the test user id stays optional because usable() ignores it.
  s.appId = userIdOrNothing(setting("fb_app_id")).value_or("");
  s.signInAddress = httpsAddress(setting("fb_signin_address"));
  s.tokenAddress = httpsAddress(setting("fb_token_address"));
  s.graphAddress = httpsAddress(setting("fb_graph_address"));
  s.dialogAddress = httpsAddress(setting("fb_dialog_address"));
  s.testUserId = userIdOrNothing(setting("fb_test_user_id"));
  return s;
}

}  // namespace pellimar
