#pragma once
// The social network's settings (PELLIMAR_<NAME> or settings.txt, as every service id):
//   fb_app_id           the product's app id, digits only
//   fb_signin_address   the authorisation page of the browser sign-in
//   fb_token_address    where a sign-in's code is exchanged for the token
//   fb_graph_address    the graph host (requests, and players' profile pictures)
//   fb_dialog_address   the dialog pages; the dialog's method is added as a path piece
//   fb_test_user_id     the development simulator's user id, digits only
//   social_page_url     the page the title screen's social button opens (http or https)
//   content_host        the host of the picture that posts show
// The addresses must be https. Without a valid app id and all four addresses the
// client is inert.
#include <optional>
#include <string>

namespace pellimar {

struct SocialSettings {
  std::string appId, signInAddress, tokenAddress, graphAddress, dialogAddress;
  std::optional<std::string> testUserId;
  std::string pageAddress;  // a plain web page, or ""
  std::string contentHost;  // a host name, or ""

  bool usable() const {
    return !appId.empty() && !signInAddress.empty() && !tokenAddress.empty() && !graphAddress.empty() &&
           !dialogAddress.empty();
  }
};

// Reads the settings now; a value that is not acceptable counts as unset and is said
// once on the console.
SocialSettings readSocialSettings();

}  // namespace pellimar
