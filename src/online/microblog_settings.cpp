#include "online/microblog_settings.h"

#include "online/checked_settings.h"

namespace pellimar {

MicroblogSettings readMicroblogSettings() {
  MicroblogSettings s;
  s.consumer_key = lettersAndDigitsSetting("microblog_consumer_key", 22);
  s.consumer_secret = lettersAndDigitsSetting("microblog_consumer_secret", 43);
  s.webAddress = httpsAddressSetting("microblog_web_address");
  s.apiAddress = httpsAddressSetting("microblog_api_address");
  // It only opens in the browser: any plain web page.
  s.developerSite = webPageSetting("microblog_developer_site");
  return s;
}

}  // namespace pellimar
