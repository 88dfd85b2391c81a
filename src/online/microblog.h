#pragma once
// The microblog client as the title screen sees it: post a short status, with three
// callbacks for the outcome.
#include <string>

namespace pellimar {

struct microblog_callbacks {
  void (*twitterSuccess)();
  void (*twitterCancel)();
  void (*twitterFailed)();
};

namespace Twitter {
// Posts text as a status; exactly one of the callbacks runs.
void tweet(const microblog_callbacks& callbacks, const std::string& text);
}  // namespace Twitter

}  // namespace pellimar
