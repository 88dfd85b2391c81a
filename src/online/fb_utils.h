#pragma once
// The social-network client as the rest of the game sees it.
#include <string>

namespace platform {
class Group;
}

namespace pellimar::fb_utils {

void load();  // reads "fb.txt"
bool IsLoggedIn();
void StartupLogin();
void LoginOnly();
void UploadScreenShot(platform::Group& view, const std::string& message);

}  // namespace pellimar::fb_utils
