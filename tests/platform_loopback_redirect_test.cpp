// The browser sign-in's redirect listener: what it answers, what ends a sign-in, and
// that it never holds up a frame.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/loopback_redirect.h"
#include "test_support.h"

namespace {

using platform::LoopbackRedirect;
using platform::RedirectFailure;
using platform::RedirectOutcome;
using platform::RedirectRequest;

// The tests play the browser's side of a sign-in over real sockets, in the same thread as the
// listener. The fixture's begin starts a sign-in and gives its port, a Browser connects and sends,
// and exchange alternates between reading the browser's end and calling poll, which moves the
// listener on. Outcomes arrive through a callback and collect in the fixture's vector. The
// sign-in's time-out follows the fixture's clock, which moves only when a test sets it.
int portOf(const std::string& uri) {
  const std::string head = "http://127.0.0.1:";
  // The empty URI of a refused begin ends here too and gives -1.
  if (uri.rfind(head, 0) != 0) return -1;
  // stoi stops at the slash after the port, so the path needs no cutting off.
  return std::stoi(uri.substr(head.size()));
}

// A browser connection, blocking for connect and send, reading without waiting.
class Browser {
 public:
  // A failed connect is only recorded, since several tests expect one.
  Browser(int port, const char* ip = "127.0.0.1") {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, ip, &a.sin_addr);
    // The kernel completes the handshake for a listening socket by itself, so this blocking
    // connect returns before poll has accepted anything.
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (connected_) ::fcntl(fd_, F_SETFL, O_NONBLOCK);
  }
  ~Browser() { ::close(fd_); }
  bool connected() const { return connected_; }
  void send(const std::string& bytes) {
    size_t off = 0;
    while (off < bytes.size()) {
      // The listener may close while bytes are still going out. MSG_NOSIGNAL turns the SIGPIPE
      // that would end the test program into an error, which leaves the loop.
      ssize_t n = ::send(fd_, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
      if (n > 0) off += static_cast<size_t>(n);
      else if (n < 0 && errno == EAGAIN) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      else return;
    }
  }
  // Takes what has arrived; true once the listener has closed the connection.
  bool pump() {
    char buf[4096];
    for (;;) {
      // A result of 0 is an orderly close; errors other than "nothing there yet", such as a reset,
      // count as closed too.
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n > 0) got += std::string(buf, static_cast<size_t>(n));
      else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
      else return true;
    }
  }
  // Everything received so far, status line and headers included. Empty after the close means that
  // the listener gave no answer.
  std::string got;

 private:
  int fd_ = -1;
  bool connected_ = false;
};

std::string get(const std::string& target) { return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

class LoopbackRedirectTest : public ::testing::Test {
 protected:
  // Starts a sign-in that records its outcomes.
  int begin(RedirectRequest req = {}) {
    // A path of "/" is taken as not set by the test and replaced, so a test cannot listen on "/"
    // itself through this helper.
    if (req.path == "/") req.path = "/signed-in";
    uri = redirect.begin(std::move(req), [this](const RedirectOutcome& o) { outcomes.push_back(o); });
    return portOf(uri);
  }
  // Polls until the browser's connection closes (or a generous number of rounds).
  void exchange(Browser& b) {
    // Both ends share one thread, so each read that finds the connection open is followed by a
    // poll. 2000 rounds of 500 microseconds allow at least a second; running out is not reported
    // here, so the callers' own checks have to catch it.
    for (int i = 0; i < 2000 && !b.pump(); ++i) {
      redirect.poll();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }
  // The request can be sent before the first poll because it waits in the socket's buffers.
  std::string ask(int port, const std::string& request) {
    Browser b(port);
    EXPECT_TRUE(b.connected());
    b.send(request);
    exchange(b);
    return b.got;
  }
  // The temporary Browser closes again at the end of the expression. A refused connect shows that
  // the listening socket itself is gone, not just that no sign-in is waiting.
  bool refused(int port) { return !Browser(port).connected(); }

  double now = 0;   // the game clock
  double wall = 0;  // real time, for the connections
  LoopbackRedirect redirect{[this] { return now; }, [this] { return wall; }};
  std::string uri;
  std::vector<RedirectOutcome> outcomes;
};

TEST_F(LoopbackRedirectTest, TheRedirectGivesItsParametersOnceAndCloses) {
  int port = begin({.state = "s7"});
  ASSERT_GT(port, 0);
  EXPECT_EQ(uri, "http://127.0.0.1:" + std::to_string(port) + "/signed-in");
  EXPECT_TRUE(redirect.waiting());

  // "a%2Fb+c%3Cscript%3E" decodes to "a/b c<script>", "flag" without an equals sign gets an empty
  // value, and the second "code" does not replace the first.
  std::string page = ask(port, get("/signed-in?code=a%2Fb+c%3Cscript%3E&state=s7&flag&code=second#frag"));
  ASSERT_EQ(outcomes.size(), 1u);
  ASSERT_TRUE(outcomes[0].ok());
  EXPECT_EQ(outcomes[0].query, (std::map<std::string, std::string>{{"code", "a/b c<script>"}, {"state", "s7"}, {"flag", ""}}));
  EXPECT_EQ(page.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << page;
  EXPECT_NE(page.find("<title>Done</title>"), std::string::npos);
  // Nothing of the request goes back into the page.
  EXPECT_EQ(page.find("script"), std::string::npos);
  EXPECT_EQ(page.find("a/b"), std::string::npos);

  EXPECT_FALSE(redirect.waiting());
  EXPECT_EQ(redirect.redirectUri(), "");
  EXPECT_TRUE(refused(port));
  // Polling with no sign-in under way is allowed and must not deliver the outcome again.
  for (int i = 0; i < 5; ++i) redirect.poll();
  EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(LoopbackRedirectTest, OtherRequestsAreAnsweredButEndNothing) {
  struct Case {
    const char* request;
    const char* status;
  };
  // "/signed-in/more" shows that the path is matched whole and not as a prefix. The POST has the
  // right path and state, so its method alone turns it away.
  const Case cases[] = {
      {"GET /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 404 "},
      {"GET /other?code=x&state=s HTTP/1.1\r\n\r\n", "HTTP/1.1 404 "},
      {"GET /signed-in/more?code=x HTTP/1.1\r\n\r\n", "HTTP/1.1 404 "},
      {"POST /signed-in?code=x&state=s HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 405 "},
      {"GET http://127.0.0.1/signed-in?code=x HTTP/1.1\r\n\r\n", "HTTP/1.1 400 "},
      {"nonsense\n\n", "HTTP/1.1 400 "},
  };
  // One sign-in serves all the cases: an answer closes its own connection while the listener stays
  // open on the same port.
  int port = begin({.state = "s"});
  for (const auto& c : cases) {
    std::string page = ask(port, c.request);
    EXPECT_EQ(page.rfind(c.status, 0), 0u) << c.request << " -> " << page;
    EXPECT_TRUE(outcomes.empty()) << c.request;
    EXPECT_TRUE(redirect.waiting()) << c.request;
  }
  // Bare line feeds end a request head too.
  ask(port, "GET /signed-in?code=ok&state=s HTTP/1.0\n\n");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].query.at("code"), "ok");
}

TEST_F(LoopbackRedirectTest, ARedirectThatIsNotThisSignInsIsTurnedAwayAndTheRealOneStillGetsIn) {
  // Anything on the machine can call the listener; only the browser's real redirect counts.
  struct Case {
    const char* name;
    RedirectRequest request;
    std::vector<const char*> turnedAway;
    const char* real;
  };
  auto sameToken = [](const std::map<std::string, std::string>& q) {
    return !q.count("oauth_token") || q.at("oauth_token") == "req-1";
  };
  const Case cases[] = {
      {"state",
       {.state = "s1", .failed = {"No luck", "Try again."}},
       {"code=x&state=wrong", "code=x", "code=x&state=", "code=x&state=s1x", "state=S1&code=x"},
       "code=x&state=s1"},
      {"token the caller checks",
       {.accepts = sameToken, .failed = {"No luck", "Try again."}},
       {"oauth_token=req-2&oauth_verifier=v", "oauth_token=&oauth_verifier=v", "oauth_token=req-1x"},
       "oauth_token=req-1&oauth_verifier=v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    outcomes.clear();
    int port = begin(c.request);
    for (const char* query : c.turnedAway) {
      std::string page = ask(port, get(std::string("/signed-in?") + query));
      EXPECT_EQ(page.rfind("HTTP/1.1 400 ", 0), 0u) << query << " -> " << page;
      EXPECT_NE(page.find("<h1>No luck</h1><p>Try again.</p>"), std::string::npos) << page;
      EXPECT_TRUE(outcomes.empty()) << query;
      EXPECT_TRUE(redirect.waiting()) << query;
    }
    ask(port, get(std::string("/signed-in?") + c.real));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].ok());
    EXPECT_FALSE(redirect.waiting());
  }
}

TEST_F(LoopbackRedirectTest, WithoutAStateAnyRedirectOfThePathIsTheAnswer) {
  // No state is given, so none is asked of the redirect, and "post_id" alone makes a good outcome.
  int port = begin();
  ask(port, get("/signed-in?post_id=12_34"));
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].ok());
  EXPECT_EQ(outcomes[0].query.at("post_id"), "12_34");
}

TEST_F(LoopbackRedirectTest, AnOversizedRequestIsDroppedUnanswered) {
  int port = begin({.state = "s"});
  Browser big(port);
  // The code alone is kMaxRequestHead characters long, so with "GET" and the path in front the
  // head passes the limit before any blank line comes.
  big.send("GET /signed-in?code=" + std::string(LoopbackRedirect::kMaxRequestHead, 'x'));
  exchange(big);
  EXPECT_EQ(big.got, "");
  // A head that fits is read however many headers make it up.
  std::string headers;
  // The fillers add 10 x 54 + 40 x 55 = 2740 bytes. The request goes to the same port, as dropping
  // the big one has not ended the sign-in.
  for (int i = 0; i < 50; ++i) headers += "X-Filler-" + std::to_string(i) + ": " + std::string(40, 'y') + "\r\n";
  ask(port, "GET /signed-in?code=fine&state=s HTTP/1.1\r\n" + headers + "\r\n");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].query.at("code"), "fine");
}

TEST_F(LoopbackRedirectTest, TheSignInTimesOut) {
  int port = begin({.timeoutMs = 1000});
  // The clock stood at 0 when the sign-in began, so 999 is still in time and 1000 is the first
  // value that is not. The end is reported from poll.
  now = 999;
  redirect.poll();
  EXPECT_TRUE(outcomes.empty());
  now = 1000;
  redirect.poll();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].failure, RedirectFailure::TimedOut);
  EXPECT_FALSE(redirect.waiting());
  EXPECT_TRUE(refused(port));
}

TEST_F(LoopbackRedirectTest, ASecondSignInCancelsTheWaitingOne) {
  int first = begin();
  std::vector<RedirectOutcome> second;
  // The first callback gets its Cancelled inside this call, with no poll in between.
  std::string uri2 = redirect.begin({.path = "/again"}, [&](const RedirectOutcome& o) { second.push_back(o); });
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].failure, RedirectFailure::Cancelled);
  EXPECT_TRUE(refused(first));
  EXPECT_EQ(redirect.redirectUri(), uri2);
  ask(portOf(uri2), get("/again?code=2"));
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].query.at("code"), "2");
  // The second sign-in's outcome went to its own callback only.
  EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(LoopbackRedirectTest, CancelEndsTheSignInAndDestroyingItRunsNoCallback) {
  int port = begin();
  redirect.cancel();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].failure, RedirectFailure::Cancelled);
  EXPECT_TRUE(refused(port));
  // With nothing waiting, cancel does nothing and reports nothing.
  redirect.cancel();
  EXPECT_EQ(outcomes.size(), 1u);

  int calls = 0;
  auto other = std::make_unique<LoopbackRedirect>([] { return 0.0; });
  other->begin({.path = "/x"}, [&](const RedirectOutcome&) { ++calls; });
  // Unlike cancel, destruction drops the callback unrun, so it cannot reach into things its owner
  // has already taken down.
  other.reset();
  EXPECT_EQ(calls, 0);
}

TEST_F(LoopbackRedirectTest, PathsThatCannotBeMatchedPlainlyAreRefused) {
  for (const char* path : {"", "signed-in", "/a?b", "/a b", "/a%20b", "/a#b"}) {
    // The empty URI is the only sign of a refusal: no callback runs and nothing is left waiting.
    EXPECT_EQ(redirect.begin({.path = path}, [this](const RedirectOutcome& o) { outcomes.push_back(o); }), "") << path;
    EXPECT_FALSE(redirect.waiting());
  }
  EXPECT_TRUE(outcomes.empty());
}

TEST_F(LoopbackRedirectTest, ListensOnlyOn127001) {
  int port = begin();
  ASSERT_GT(port, 0);
  // On Linux all of 127.x.x.x is loopback, so a listener bound to every address would accept this
  // connection.
  EXPECT_FALSE(Browser(port, "127.0.0.2").connected());
  int fd6 = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Where the system has no IPv6 there is no socket to try with, and the check is passed over.
  if (fd6 >= 0) {
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(static_cast<uint16_t>(port));
    a.sin6_addr = in6addr_loopback;
    EXPECT_NE(::connect(fd6, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(fd6);
  }
  EXPECT_TRUE(Browser(port).connected());
}

// Connections that hold every slot without ever finishing their request.
struct Hogging {
  const char* name;
  bool trickle;       // each sends one more byte of a redirect at every tick
  double tickWallMs;  // real time passing between ticks
  bool droppedBeforeTheRedirect;
};

void PrintTo(const Hogging& h, std::ostream* os) { *os << h.name; }

class LoopbackRedirectHogs : public LoopbackRedirectTest, public ::testing::WithParamInterface<Hogging> {};

TEST_P(LoopbackRedirectHogs, CannotKeepTheRealRedirectOut) {
  const Hogging& c = GetParam();
  int port = begin({.state = "s"});
  const std::string slow = get("/signed-in?code=slow&state=s");
  std::vector<std::unique_ptr<Browser>> hogs;
  for (size_t i = 0; i < LoopbackRedirect::kMaxClients; ++i) hogs.push_back(std::make_unique<Browser>(port));
  for (size_t tick = 0; tick < 3; ++tick) {
    for (auto& h : hogs)
      if (c.trickle) h->send(slow.substr(tick, 1));
    redirect.poll();  // returns at once, whatever the hogs do
    wall += c.tickWallMs;
  }
  redirect.poll();
  size_t closed = 0;
  for (auto& h : hogs) closed += h->pump();
  EXPECT_EQ(closed, c.droppedBeforeTheRedirect ? hogs.size() : 0u);
  EXPECT_TRUE(outcomes.empty());

  std::string page = ask(port, get("/signed-in?code=through&state=s"));
  EXPECT_EQ(page.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << page;
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].query.at("code"), "through");
  for (auto& h : hogs) {
    h->pump();
    EXPECT_EQ(h->got, "") << "dropped unanswered";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Slots, LoopbackRedirectHogs,
    ::testing::Values(Hogging{"TricklingPastTheHeadTimeOut", true, 3000, true},
                      Hogging{"SilentPastTheHeadTimeOut", false, 3000, true},
                      // Within the time-out the oldest makes room for the newcomer.
                      Hogging{"TricklingWithinTheHeadTimeOut", true, 100, false},
                      Hogging{"SilentWithinTheHeadTimeOut", false, 100, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoopbackRedirectInEngine, PolledEveryFrameWithItsTimeOutOnTheGameClock) {
  pellimar_test::HeadlessEngine h;
  ASSERT_TRUE(h.ok()) << h.error();
  std::vector<RedirectOutcome> got;
  auto& r = h.engine().loopbackRedirect();
  int port = portOf(r.begin({.path = "/cb"}, [&](const RedirectOutcome& o) { got.push_back(o); }));
  Browser b(port);
  b.send(get("/cb?code=1"));
  // The request is already waiting in the socket, so a single frame has to accept, read and answer
  // it.
  h.frames(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].query.at("code"), "1");

  // 1 ms short of ten frames: nine frames stay below the limit and the tenth goes past it, without
  // resting on an exact match.
  r.begin({.path = "/cb", .timeoutMs = 10 * h.engine().frameMs() - 1}, [&](const RedirectOutcome& o) { got.push_back(o); });
  h.frames(9);
  EXPECT_EQ(got.size(), 1u);
  h.frames(1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].failure, RedirectFailure::TimedOut);
}

}  // namespace
