#include "online/fb_utils.h"

#include "app/startup_trace.h"

namespace pellimar::fb_utils {

// This build has no social-network client: nobody is ever logged in and nothing is posted.
void load() { traceStartup("load fb_utils"); }
bool IsLoggedIn() { return false; }
void StartupLogin() {}
void LoginOnly() {}
void UploadScreenShot(platform::Group&, const std::string&) {}

}  // namespace pellimar::fb_utils
