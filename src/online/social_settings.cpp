#include "online/social_settings.h"

#include "app/service_ids.h"
#include "online/user_id.h"

namespace pellimar {

std::string httpsAddress(const std::string& text) {
  const std::string head = "https://";
  if (text.compare(0, head.size(), head) != 0 || text.size() == head.size()) return {};
  for (char c : text)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return {};
  char afterHead = text[head.size()];
  if (afterHead == '/' || afterHead == '?' || afterHead == '#' || afterHead == '@') return {};
  std::string out = text;
  while (out.size() > head.size() + 1 && out.back() == '/') out.pop_back();
  return out;
}

SocialSettings readSocialSettings() {
  SocialSettings s;
  s.appId = userIdOrNothing(setting("fb_app_id")).value_or("");
  s.signInAddress = httpsAddress(setting("fb_signin_address"));
  s.tokenAddress = httpsAddress(setting("fb_token_address"));
  s.graphAddress = httpsAddress(setting("fb_graph_address"));
  s.dialogAddress = httpsAddress(setting("fb_dialog_address"));
  s.testUserId = userIdOrNothing(setting("fb_test_user_id"));
  return s;
}

}  // namespace pellimar
