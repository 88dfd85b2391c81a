#include "online/microblog.h"

namespace pellimar::Twitter {

// This build has no microblog client: every post is refused.
void tweet(const microblog_callbacks& callbacks, const std::string&) { callbacks.twitterFailed(); }

}  // namespace pellimar::Twitter
