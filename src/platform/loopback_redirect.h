#pragma once
// The end of a browser sign-in: a single-use listener on 127.0.0.1 that takes the
// browser's redirect to http://127.0.0.1:<port><path> (the loopback redirect of
// RFC 8252 for native apps).
//
//   std::string state = makeSignInState();
//   std::string back = engine.loopbackRedirect().begin({.path = "/signed-in", .state = state},
//       [](const RedirectOutcome& o) { if (o.ok()) use(o.query.at("code")); });
//   if (!back.empty()) openURL(authorisePage + "&redirect_uri=" + encoded(back));
//
// - It listens on 127.0.0.1 only, on a port the system picks, and never blocks: the
//   engine polls it once per frame, and the callback runs there.
// - Only a GET of the expected path is the answer. Another path (a browser asks for
//   "/favicon.ico") gets a 404 and another method a 405; neither ends the sign-in.
// - A redirect without the `state` given (when one was given), or one the request's
//   `accepts` turns down, gets a 400 with the failed page and ends nothing: anything on
//   this machine can connect, and only the browser's real redirect may end the sign-in.
// - A browser connection may send at most kMaxRequestHead bytes of request line and
//   headers, and must have sent them all within headTimeoutMs of real time (the wall
//   clock: this is about sockets, not the game); otherwise it is dropped without an
//   answer, and so is one that has not taken its answer as long after it was made.
//   At most kMaxClients connections are kept at once; when all are taken the oldest
//   one still asking makes room for a new one, so clients that trickle their bytes
//   cannot keep the real redirect out.
// - The browser gets a short page of our own (never anything from the request).
// - Exactly one outcome reaches the callback: the redirect's query parameters,
//   percent-decoded; or a failure: the time-out (timeoutMs on the listener's clock, the
//   game clock in the engine), or cancel(). After it the listener is closed.
// - At most one sign-in waits at a time: begin() while one waits cancels the waiting
//   one first (its callback gets Cancelled), so a player who closed the browser page
//   can simply start again.
// - Destroying the listener closes it without running the callback.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

enum class RedirectFailure { None, TimedOut, Cancelled };

struct RedirectOutcome {
  RedirectFailure failure = RedirectFailure::None;
  std::map<std::string, std::string> query;  // set only when ok()
  bool ok() const { return failure == RedirectFailure::None; }
};

// What the browser shows after the redirect: a title and one line.
struct AnswerPage {
  std::string title, line;
};

struct RedirectRequest {
  std::string path = "/";  // letters, digits and "-._~/", starting with "/"
  std::string state{};     // not empty: the redirect must carry exactly this `state`
  // Not empty: only a redirect whose parameters this takes is the answer.
  std::function<bool(const std::map<std::string, std::string>&)> accepts{};
  double timeoutMs = 5 * 60 * 1000;
  double headTimeoutMs = 2 * 1000;
  AnswerPage done{"Done", "You can close this page and go back to the game."};
  AnswerPage failed{"Not completed", "Please close this page and try again from the game."};
};

class LoopbackRedirect {
 public:
  static constexpr std::size_t kMaxRequestHead = 8 * 1024;
  static constexpr std::size_t kMaxClients = 8;
  using Clock = std::function<double()>;  // milliseconds
  using Callback = std::function<void(const RedirectOutcome&)>;

  // nowMs times the sign-in; wallMs (steady real time by default) times the connections.
  explicit LoopbackRedirect(Clock nowMs, Clock wallMs = nullptr);
  ~LoopbackRedirect();
  LoopbackRedirect(const LoopbackRedirect&) = delete;
  LoopbackRedirect& operator=(const LoopbackRedirect&) = delete;

  // Starts listening and returns the redirect address. Returns "" when the path is not
  // allowed or no socket could be opened; then the callback never runs.
  std::string begin(RedirectRequest request, Callback done);
  // Ends a waiting sign-in at once with Cancelled; nothing when none waits.
  void cancel();
  bool waiting() const { return listenFd_ >= 0; }
  // The address of the waiting sign-in; "" when none waits.
  const std::string& redirectUri() const { return uri_; }

  // Accepts, reads and answers what has arrived, without waiting.
  void poll();

 private:
  struct Client;
  void closeListener();
  void acceptClients();
  // Closes the oldest connection still sending its request (else the oldest of all).
  void makeRoom();
  void readFrom(Client& c);
  void answer(Client& c);
  void writeTo(Client& c);
  void finish(RedirectFailure failure, std::map<std::string, std::string> query);
  // Hands the outcome finish() found to the callback, once.
  void deliver();

  Clock now_;
  Clock wall_;
  int listenFd_ = -1;
  RedirectRequest request_;
  Callback done_;
  std::string uri_;
  double deadlineMs_ = 0;
  std::vector<Client> clients_;
  // An outcome found during poll, delivered once the clients are tidied up.
  bool outcomeReady_ = false;
  RedirectOutcome outcome_;
};

}  // namespace platform
