#pragma once
// The microblog service as this build is set up for it (settings, never source): the
// application's consumer key and secret, the service's web and API addresses and the
// developer site. A malformed value counts as missing, and a missing one leaves the
// client inert.
//
//   microblog_consumer_key     22 letters and digits
//   microblog_consumer_secret  43 letters and digits
//   microblog_web_address      https://host[:port][/path], the request-token endpoint's host
//   microblog_api_address      https://host[:port][/path], every other endpoint's host
//   microblog_developer_site   http(s) address that "Learn More" opens
#include <string>

namespace pellimar {

struct MicroblogSettings {
  std::string consumer_key, consumer_secret;
  std::string webAddress, apiAddress;  // without a trailing "/"
  std::string developerSite;

  bool hasConsumer() const { return !consumer_key.empty() && !consumer_secret.empty(); }
  // The build means to reach the service: an address of it is set.
  bool wanted() const { return !webAddress.empty() || !apiAddress.empty(); }
  // Everything a signed request needs.
  bool complete() const { return hasConsumer() && !webAddress.empty() && !apiAddress.empty(); }
};

MicroblogSettings readMicroblogSettings();

}  // namespace pellimar
