#pragma once
// The social-network client as the rest of the game sees it. Every action stores its
// command as the pending one (saved in "fb.txt") and asks for a login; the command runs
// when the login succeeds. Without the social settings (online/social_settings.h) the
// actions do nothing and nobody is logged in.
#include <optional>
#include <string>

#include "online/fb_saved_record.h"

namespace platform {
class Group;
}

namespace pellimar {
class SocialNetwork;
}

namespace pellimar::fb_utils {

// Reads "fb.txt", fills its defaults, counts the start and writes it back; forgets
// whatever an earlier load had in flight.
void load();

std::string GetAppId();
// The development simulator's test user id there, else the saved fb_id.
std::optional<std::string> GetUserId();
const FbSavedData& GetfbSavedData();
// A token is stored and a login has succeeded in some run.
bool IsLoggedIn();

void StartupLogin();
void LoginOnly();
// Captures the group as "fb_upload.jpg" and posts it to the player's photos.
void UploadScreenShot(platform::Group& view, const std::string& message);

struct RequestsOptions {
  std::optional<std::string> message;
  std::optional<std::string> to;  // one player's user id; anything but digits is ignored
};
void RequestsDialog(const std::optional<RequestsOptions>& options = std::nullopt);

struct PostOptions {
  std::optional<std::string> message, link, picture, name, caption, description;
};
void PostToFeedViaDialog(const std::optional<PostOptions>& options = std::nullopt);
void PostToFeedInstantly(const std::optional<PostOptions>& options = std::nullopt);

// The connection, for tests that shorten its time-outs.
SocialNetwork& network();

}  // namespace pellimar::fb_utils
