#pragma once
// The microblog client as the title screen sees it: post a short status to the
// player's account, with three callbacks for the outcome.
//
// Without a stored access token a post first signs the player in with OAuth 1.0a: a
// request token whose callback is the loopback listener, the authorise page in the
// system browser, the browser's return to the listener, the access token. Every
// request is asynchronous, over https, with time-outs; the game never waits for one.
#include <functional>
#include <string>

namespace pellimar {

struct microblog_callbacks {
  std::function<void()> twitterSuccess;  // the service took the status
  std::function<void()> twitterCancel;   // the player declined on the authorise page
  std::function<void()> twitterFailed;   // anything else: settings, network, the service said no
};

namespace Twitter {

// The product's account that the player's account follows, once per install.
extern const std::string twitter_screenname;

struct Timeouts {
  long connectMs = 5000;
  long totalMs = 15000;                   // each request
  double signInMs = 5 * 60 * 1000;        // from the request token to the browser's return (game time)
};
// The time-outs of the requests and sign-ins started from now on.
void setTimeouts(const Timeouts& t);
Timeouts defaultTimeouts();

// Loading the module, at its first use: reads "twitter.txt" and the settings; with an
// address of the service set but a consumer setting missing, shows the "Error" alert.
// Later calls do nothing.
void load();
// Forgets the module and every answer still on its way (a new run starts without it).
void unload();

// Posts text as a status. One callback runs, once the outcome is known; a tweet while
// a sign-in waits for the browser replaces that sign-in's post and only the latest
// post's callbacks run.
void tweet(const microblog_callbacks& callbacks, const std::string& text);
// Makes the player's account follow twitter_screenname, at most once per install.
void follow();

}  // namespace Twitter

}  // namespace pellimar
