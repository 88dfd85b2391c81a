// The microblog client against the fake service over https: the first post's sign-in
// through the browser and the loopback listener, later posts with the stored token,
// declining, every way a sign-in or a post can fail, the token pair kept out of
// "twitter.txt", and the settings that leave the client inert.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/saved_record_format.h"
#include "fake_keyring.h"
#include "fake_microblog_routes.h"
#include "fake_server.h"
#include "online/microblog.h"
#include "platform/alerts.h"
#include "platform/files.h"
#include "platform/geometry.h"
#include "platform/http.h"
#include "platform/input.h"
#include "platform/loopback_redirect.h"
#include "platform/text_box.h"
#include "screen_fixture.h"
#include "screens/title_screen.h"
#include "test_browser.h"
#include "test_certificate.h"

namespace {

using namespace pellimar_test;
namespace Twitter = pellimar::Twitter;

// The settings file and both fake services use this one pair. The service can then check the
// client's signatures, and a refused request points to the signing and not to mismatched keys.
const std::string kKey = "Pq7rTz0kLm3Nb5Vx8Cd2Fg";
const std::string kSecret = "Zy9La0Oo3Yr1Ax3Yf5Qv1Vg2Bu9Kw0AeNnI5n1w5t0j";
const std::string kShortLink = "https://pel.example/t";

// An endpoint of the fake service.
std::string endpoint(const std::string& path) { return kMicroblogPath + path; }

// A post goes in through Twitter::tweet() and moves on as frames are stepped, ending in one of
// three callbacks that add a word to outcomes. The tests compare that list with what the fake
// service received, which pages the browser was asked to open, and what was written to
// "twitter.txt".
class MicroblogTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // The list of alerts outlives a single test, so leftovers from earlier ones would spoil the
    // counts below.
    platform::pendingAlerts().clear();
    ASSERT_TRUE(certificate.ok());
    caFile = h_->dir().file("fake-ca.pem");
    ASSERT_TRUE(certificate.writeAuthorityFile(caFile));
    // The fake service's certificate is signed by an authority made for the test. The client needs
    // this file to accept the https connection, and TestBrowser is given the same one.
    e().http().setExtraCaFile(caFile);
    ASSERT_TRUE(server.start());
    writeSettings(service(), service());
    Twitter::setTimeouts(Twitter::defaultTimeouts());
  }
  void TearDown() override {
    // The time-outs are shared by the whole process and some failure rows shorten them, so they
    // are put back here as well as in SetUp().
    Twitter::setTimeouts(Twitter::defaultTimeouts());
    ScreenTest::TearDown();
    Twitter::unload();
    server.stop();
    // Runs after every test, although most of them never start this server.
    plainServer.stop();
  }

  // Each callback adds its own word, so comparing the whole list catches a wrong outcome as well
  // as a second callback for the same post.
  pellimar::microblog_callbacks recording() {
    return {[this] { outcomes.push_back("success"); }, [this] { outcomes.push_back("cancel"); },
            [this] { outcomes.push_back("failed"); }};
  }
  void post(const std::string& text) { Twitter::tweet(recording(), text); }
  bool waitForOutcome() {
    return framesUntil([&] { return !outcomes.empty(); });
  }
  // Steps frames until the game opens a page in the browser.
  bool waitForPage(size_t urlsBefore) {
    // The list of opened addresses keeps growing, so a caller notes its size before posting and
    // this waits for it to pass that number.
    return framesUntil([&] { return platform::openedURLs().size() > urlsBefore; }, 500);
  }

  std::string service() const { return server.url(kMicroblogPath); }
  size_t requestsTo(const std::string& path) const {
    size_t n = 0;
    for (const auto& r : server.requests()) n += r.path == path;
    return n;
  }
  // Reads the file from disk on each call, so the checks see what was really saved and not what
  // the client holds in memory.
  pellimar::Record twitterRecord() const { return pellimar::decodeRecord(readFile(h_->dir().file("twitter.txt"))); }
  double numTweets() const {
    auto r = twitterRecord();
    const pellimar::Value* v = r.find("numTweets");
    // A missing or non-numeric count reads as 0, so a test that expects 0 also passes when nothing
    // was saved.
    return v && v->isNumber() ? v->number().value() : 0;
  }
  bool following() const {
    auto r = twitterRecord();
    const pellimar::Value* v = r.find("following");
    // False when the flag is missing as well as when it is saved as false.
    return v && v->isBool() && v->boolean();
  }
  // Whether any file of the player's documents holds text as it is.
  bool documentsHold(const std::string& text) const {
    // Searches every file below the player's folder and not just "twitter.txt", so a token copied
    // anywhere in readable form is found. A sealed copy does not match.
    for (const auto& f : std::filesystem::recursive_directory_iterator(h_->dir().path()))
      if (f.is_regular_file() && readFile(f.path().string()).find(text) != std::string::npos) return true;
    return false;
  }

 public:
  // What a failure row may change before the post.
  void answerWithoutWaiting() { e().http().setWaitForAnswers(false); }
  // Public because the arrange functions of the failure rows are not members of the fixture. The
  // key can be replaced to write a malformed one while the other settings stay valid.
  void writeSettings(const std::string& web, const std::string& api, const std::string& key = kKey) {
    ASSERT_TRUE(pellimar_test::writeSettings("microblog_consumer_key=" + key + "\nmicroblog_consumer_secret=" + kSecret +
                                             "\nmicroblog_web_address=" + web + "\nmicroblog_api_address=" + api +
                                             "\nmicroblog_developer_site=https://dev.example/apps\n"
                                             "social_short_link=" + kShortLink + "\n"));
  }

  // Members are built in the order they are declared: server needs certificate, and fake needs
  // server. Moving one above what it is built from would hand over an object that does not exist
  // yet.
  TestCertificate certificate;
  FakeServer server{certificate};
  FakeMicroblog fake{server, {kKey, kSecret}};
  // The same service over plain http, started only where a row points the client at it.
  FakeServer plainServer;
  FakeMicroblog plainFake{plainServer, {kKey, kSecret}};
  std::string caFile;
  std::vector<std::string> outcomes;
};

// Follows one post from the title screen through sign-in, token exchange, status and follow, then
// sends a second one directly to show that the stored token is used.
TEST_F(MicroblogTest, FirstPostSignsInThroughTheBrowserThenLaterPostsGoStraightOut) {
  TestBrowser trusting(caFile);
  pellimar::lastTweetText.clear();  // kept for the whole run, so from earlier tests too
  enter("title_screen");
  EXPECT_TRUE(platform::pendingAlerts().empty()) << "the consumer settings are there";
  auto icon = image("btn_twitter_128x128.png");
  ASSERT_TRUE(icon);
  tap(icon->x(), icon->y());
  auto boxes = all<platform::TextBox>();
  ASSERT_EQ(boxes.size(), 1u);
  // The box's own origin is turned into screen coordinates first, because tap() works in those and
  // the box sits inside other groups.
  platform::Vec2 at = boxes[0]->localToContent(0, 0);
  tap(at.x, at.y);
  // OAuth's percent-encoding leaves the tilde alone but escapes the space, the ampersand, the hash
  // and both bytes of the accented letter. A slip in any of them would make the signature wrong.
  // The tilde also separates fields in "twitter.txt".
  const std::string typed = "Sunny ~ day & #1 cr\xC3\xA8me";
  ASSERT_TRUE(e().input().dispatchTextInput(typed));
  size_t urls = platform::openedURLs().size();
  auto send = image("btn_tweet_365x128.png");
  ASSERT_TRUE(send);
  platform::Vec2 s = send->localToContent(0, 0);
  tap(s.x, s.y);

  ASSERT_TRUE(waitForPage(urls));
  // The request token was signed for the listener's address, which waits for the browser.
  ASSERT_EQ(fake.callbacks().size(), 1u);
  const std::string callback = fake.callbacks()[0];
  EXPECT_EQ(callback.rfind("http://127.0.0.1:", 0), 0u) << callback;
  EXPECT_EQ(e().loopbackRedirect().redirectUri(), callback);
  // The page must carry the request token the service just gave out, since that token links the
  // browser's approval to this sign-in.
  EXPECT_EQ(platform::openedURLs().back(), server.url(endpoint("/oauth/authorize?oauth_token=") + fake.requestTokens()[0]));

  trusting.visit(platform::openedURLs().back());
  // Waits for the browser as well as the message, because the hops checked below are complete once
  // the browser has finished.
  ASSERT_TRUE(framesUntil([&] { return trusting.done() && showsText("Tweet posted"); }));
  ASSERT_TRUE(framesUntil([&] { return following(); }, 100)) << "the follow goes out after the post";
  auto hops = trusting.hops();
  ASSERT_EQ(hops.size(), 3u);
  EXPECT_EQ(hops[0].status, 302);  // the authorise page approves
  EXPECT_EQ(hops[1].status, 404);  // the favicon, which does not end the sign-in
  EXPECT_EQ(hops[2].url.rfind(callback + "?oauth_token=", 0), 0u);
  EXPECT_EQ(hops[2].status, 200);

  EXPECT_EQ(fake.refused(), 0u) << "every request signed right";
  ASSERT_EQ(fake.accessTokens().size(), 1u);
  // The hashtag and the short link are added on the way from the title screen. The later call to
  // post() goes straight to the client and arrives as plain "Again".
  EXPECT_EQ(fake.statuses(), std::vector<std::string>{typed + " #Pellimar " + kShortLink});
  EXPECT_EQ(fake.follows(), std::vector<std::string>{"Pellimar"});
  EXPECT_FALSE(e().loopbackRedirect().waiting());
  EXPECT_EQ(numTweets(), 1);
  EXPECT_TRUE(following());
  // The record holds the count and the follow flag but neither half of the token pair. The search
  // through all documents then covers the other files.
  EXPECT_EQ(twitterRecord().find("access_token"), nullptr);
  EXPECT_EQ(twitterRecord().find("access_token_secret"), nullptr);
  EXPECT_FALSE(documentsHold(fake.accessTokens()[0])) << "the token pair is kept sealed";

  urls = platform::openedURLs().size();
  post("Again");
  ASSERT_TRUE(waitForOutcome());
  EXPECT_EQ(outcomes, std::vector<std::string>{"success"});
  EXPECT_EQ(platform::openedURLs().size(), urls) << "no sign-in";
  // Still one request token after two posts, so the second used the stored pair and did not start
  // another sign-in.
  EXPECT_EQ(fake.requestTokens().size(), 1u);
  EXPECT_EQ(fake.statuses().back(), "Again");
  EXPECT_EQ(fake.follows().size(), 1u) << "followed once per install";
  EXPECT_EQ(numTweets(), 2);
}

// One sign-in serves both calls, but the newer text takes the place of the older. A single
// "success" is reported, so the replaced post gets no callback of its own.
TEST_F(MicroblogTest, ATweetWhileTheBrowserIsOpenReplacesThePostAndKeepsTheSignIn) {
  TestBrowser trusting(caFile);
  size_t urls = platform::openedURLs().size();
  post("first");
  ASSERT_TRUE(waitForPage(urls));
  const std::string page = platform::openedURLs().back();
  post("second");
  // Checked without stepping a frame: the second call opens the page at once, because the request
  // token is already there.
  ASSERT_EQ(platform::openedURLs().size(), urls + 2);
  EXPECT_EQ(platform::openedURLs().back(), page) << "the same sign-in's page, opened again";
  trusting.visit(page);
  ASSERT_TRUE(framesUntil([&] { return trusting.done() && !outcomes.empty(); }));
  EXPECT_EQ(outcomes, std::vector<std::string>{"success"});
  EXPECT_EQ(fake.requestTokens().size(), 1u);
  EXPECT_EQ(fake.statuses(), std::vector<std::string>{"second"});
}

TEST_F(MicroblogTest, DecliningCancelsStoresNothingAndTheNextPostSignsInAfresh) {
  TestBrowser trusting(caFile);
  fake.setApprove(false);
  size_t urls = platform::openedURLs().size();
  post("no thanks");
  ASSERT_TRUE(waitForPage(urls));
  trusting.visit(platform::openedURLs().back());
  ASSERT_TRUE(framesUntil([&] { return trusting.done() && !outcomes.empty(); }));
  EXPECT_EQ(outcomes, std::vector<std::string>{"cancel"});
  EXPECT_TRUE(fake.accessTokens().empty());
  EXPECT_TRUE(fake.statuses().empty());
  EXPECT_EQ(numTweets(), 0);

  post("maybe");
  // A second request token shows that the declined one is not used again. The browser is not sent
  // to the new page, so this sign-in stays open when the test ends.
  ASSERT_TRUE(framesUntil([&] { return fake.requestTokens().size() == 2; }, 500));
  EXPECT_NE(fake.requestTokens()[1], fake.requestTokens()[0]);
}

TEST_F(MicroblogTest, AReturnWithAnotherTokenIsTurnedAwayAndTheBrowsersOwnStillSignsIn) {
  TestBrowser trusting(caFile);
  size_t urls = platform::openedURLs().size();
  post("hello");
  ASSERT_TRUE(waitForPage(urls));
  const std::string page = platform::openedURLs().back();
  ASSERT_EQ(fake.callbacks().size(), 1u);
  // Has the right address and a verifier but a token from elsewhere. The listener has to compare
  // the token before it accepts the return as the end of the sign-in.
  trusting.visit(fake.callbacks()[0] + "?oauth_token=someone-else&oauth_verifier=v3r1f13r");
  ASSERT_TRUE(framesUntil([&] { return trusting.done(); }));
  // A few more frames give a wrongly accepted return time to show up as an outcome before the list
  // is checked.
  frames(3);
  EXPECT_EQ(trusting.hops().back().status, 400);
  EXPECT_TRUE(outcomes.empty());
  EXPECT_TRUE(e().loopbackRedirect().waiting());

  trusting.visit(page);
  ASSERT_TRUE(framesUntil([&] { return trusting.done() && !outcomes.empty(); }));
  EXPECT_EQ(outcomes, std::vector<std::string>{"success"});
  // One exchange in total, made for the browser's own return. The false one was turned away before
  // the service was asked.
  EXPECT_EQ(requestsTo(endpoint("/oauth/access_token")), 1u);
  EXPECT_EQ(fake.statuses(), std::vector<std::string>{"hello"});
}

// One way the service, the browser or the settings let a post down.
struct Failure {
  const char* name;
  // The service's one wrong answer, when it is that.
  std::string method, path;  // empty: none
  // Served in place of the fake's own answer for the method and path above. It is ignored when
  // method is empty.
  FakeAnswer answer;
  // What else changes before the post.
  std::function<void(MicroblogTest&)> arrange;
  bool browserReturns;  // the authorise page is opened and the browser follows it
  bool hangs;           // no answer comes: frames go on until the request's time-out
  size_t exchanges;     // access-token requests made
  // SignsInAgain means no usable pair was left, PostsStraight that the pair survived the failure,
  // and AsksNothing that the client refuses before it sends a request.
  enum Next { SignsInAgain, PostsStraight, AsksNothing } next;  // what the next post does
};

// GoogleTest finds this by argument lookup, so it has to stay in Failure's namespace. Without it a
// failing row would be printed as raw bytes.
void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

class MicroblogFailure : public MicroblogTest, public testing::WithParamInterface<Failure> {};

TEST_P(MicroblogFailure, FailsAndKeepsNothing) {
  const Failure& f = GetParam();
  // The wrong answer is in place before arrange runs and before the first request, so the very
  // first post meets it.
  if (!f.method.empty()) server.route(f.method, f.path, f.answer);
  if (f.arrange) f.arrange(*this);
  TestBrowser trusting(caFile);
  size_t urls = platform::openedURLs().size();
  post("hello");
  if (f.browserReturns) {
    ASSERT_TRUE(waitForPage(urls));
    trusting.visit(platform::openedURLs().back());
  }
  if (f.hangs) {
    // Waits until the stalled request has reached the service. The 20 frames after it then run
    // while the answer is outstanding, which shows that the game does not block.
    ASSERT_TRUE(framesUntil([&] { return server.requestCount() > 0; }, 2000));
    frames(20);
    EXPECT_TRUE(outcomes.empty()) << "still waiting, and the frames go on";
  }
  ASSERT_TRUE(framesUntil([&] { return !outcomes.empty() && trusting.done(); }, 20000));
  EXPECT_EQ(outcomes, std::vector<std::string>{"failed"});
  EXPECT_EQ(requestsTo(endpoint("/oauth/access_token")), f.exchanges);
  EXPECT_TRUE(fake.statuses().empty());
  // The follow goes out after a successful post, so a failed one must not cause it.
  EXPECT_EQ(requestsTo(endpoint("/1.1/friendships/create.json")), 0u);
  EXPECT_EQ(numTweets(), 0);
  EXPECT_FALSE(following());
  EXPECT_FALSE(e().loopbackRedirect().waiting()) << "the listener is closed";

  // Noted before the second post, so that what it sends can be told apart from the requests of the
  // first.
  const size_t asked = server.requestCount(), signIns = requestsTo(endpoint("/oauth/request_token")),
               posts = requestsTo(endpoint("/1.1/statuses/update.json"));
  outcomes.clear();
  post("hello again");
  if (f.next == Failure::AsksNothing) {
    // These settings must fail the post without any traffic, so neither the https service nor the
    // plain one may see a new request.
    frames(3);
    EXPECT_EQ(outcomes, std::vector<std::string>{"failed"});
    EXPECT_EQ(server.requestCount(), asked);
    EXPECT_EQ(plainServer.requestCount(), 0u);
    return;
  }
  // Whichever request comes first decides the row: a new request token means a fresh sign-in, a
  // new status means the stored pair was used. How that second post ends does not matter here.
  ASSERT_TRUE(framesUntil([&] {
    return requestsTo(endpoint("/oauth/request_token")) > signIns || requestsTo(endpoint("/1.1/statuses/update.json")) > posts;
  }, 2000));
  EXPECT_EQ(requestsTo(endpoint("/oauth/request_token")) > signIns, f.next == Failure::SignsInAgain);
}

Twitter::Timeouts timeouts(long totalMs, double signInMs) {
  Twitter::Timeouts t = Twitter::defaultTimeouts();
  // Zero keeps the default, so timeouts(0, 3000) shortens the sign-in alone and timeouts(3000, 0)
  // shortens the request alone.
  if (totalMs) t.totalMs = totalMs;
  if (signInMs) t.signInMs = signInMs;
  return t;
}

// The two rows on the status call differ in what they leave behind. After a 500 the pair is kept
// and the next post goes straight out, while a 401 erases it and the next post must sign in again.
const Failure kFailures[] = {
    {"RequestToken500", "POST", endpoint("/oauth/request_token"), FakeAnswer::text("oops", 500), nullptr, false, false, 0,
     Failure::SignsInAgain},
    {"RequestTokenAnswerWithoutAToken", "POST", endpoint("/oauth/request_token"),
     FakeAnswer::text("oauth_callback_confirmed=true"), nullptr, false, false, 0, Failure::SignsInAgain},
    {"CallbackWithAWrongTokenUntilTheTimeOut", "", "", {},
     [](MicroblogTest& t) {
       Twitter::setTimeouts(timeouts(0, 3000));  // turned away, the sign-in waits this long
       // The address is looked up when the page is asked for and not when the row is set up,
       // because the listener's callback is not known until the client has requested its token.
       t.server.route("GET", endpoint("/oauth/authorize"), [&t](const RecordedRequest&) {
         return FakeAnswer::redirect(t.fake.callbacks().back() + "?oauth_token=someone-else&oauth_verifier=v3r1f13r");
       });
     },
     true, false, 0, Failure::SignsInAgain},
    {"AccessToken401", "POST", endpoint("/oauth/access_token"), FakeAnswer::text("Invalid request token.", 401), nullptr, true,
     false, 1, Failure::SignsInAgain},
    {"Status500", "POST", endpoint("/1.1/statuses/update.json"), FakeAnswer::json(R"({"errors":[]})", 500), nullptr, true, false,
     1, Failure::PostsStraight},
    {"Status401ErasesThePair", "POST", endpoint("/1.1/statuses/update.json"),
     FakeAnswer::json(R"({"errors":[{"code":89}]})", 401), nullptr, true, false, 1, Failure::SignsInAgain},
    {"StalledService", "POST", endpoint("/oauth/request_token"), FakeAnswer::stalled(),
     [](MicroblogTest& t) {
       t.answerWithoutWaiting();  // as in a window
       Twitter::setTimeouts(timeouts(3000, 0));
     },
     false, true, 0, Failure::SignsInAgain},
    {"BrowserNeverComesBack", "", "", {}, [](MicroblogTest&) { Twitter::setTimeouts(timeouts(0, 3000)); },
     false, false, 0, Failure::SignsInAgain},
    {"PlainHttpAddresses", "", "", {},
     [](MicroblogTest& t) {
       // A failed ASSERT returns from this function alone, and the test that called it carries on.
       ASSERT_TRUE(t.plainServer.start());
       t.writeSettings(t.plainServer.url(kMicroblogPath), t.plainServer.url(kMicroblogPath));
     },
     false, false, 0, Failure::AsksNothing},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Microblog, MicroblogFailure, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<Failure>& i) { return std::string(i.param.name); });

TEST_F(MicroblogTest, AFollowTheServiceRefusesIsSentAgainWithTheNextPost) {
  fake.addAccessToken("4242-signedInBefore", "s3cr3tOfBefore");
  // The pair is written as a plain record before the client's first use, which makes the player
  // already signed in without going through the browser.
  writeFile(h_->dir().file("twitter.txt"), "access_token=4242-signedInBefore~access_token_secret=s3cr3tOfBefore~");
  server.route("POST", endpoint("/1.1/friendships/create.json"), FakeAnswer::json("{}", 503));
  post("one");
  ASSERT_TRUE(framesUntil([&] { return !outcomes.empty() && requestsTo(endpoint("/1.1/friendships/create.json")) == 1; }, 100));
  frames(2);
  EXPECT_EQ(outcomes, std::vector<std::string>{"success"}) << "the post itself went out";
  // The flag is saved when the service accepts the follow and not when it is sent, which is why
  // the second post tries again.
  EXPECT_FALSE(following());
  post("two");
  ASSERT_TRUE(framesUntil([&] { return requestsTo(endpoint("/1.1/friendships/create.json")) == 2; }, 100));
}

TEST_F(MicroblogTest, APlainPairInTheRecordMovesToTheCredentialStore) {
  writeFile(h_->dir().file("twitter.txt"), "numTweets=3~access_token=4242-olderBuild~access_token_secret=s3cr3tOfOld~");
  fake.addAccessToken("4242-olderBuild", "s3cr3tOfOld");
  // Loading is enough to move the pair. Both halves must be gone from the documents before any
  // post is made.
  Twitter::load();
  EXPECT_FALSE(documentsHold("4242-olderBuild"));
  EXPECT_FALSE(documentsHold("s3cr3tOfOld"));
  EXPECT_EQ(numTweets(), 3) << "the rest of the record stays";

  size_t urls = platform::openedURLs().size();
  post("from an older install");
  ASSERT_TRUE(waitForOutcome());
  EXPECT_EQ(outcomes, std::vector<std::string>{"success"});
  // No page was opened, so the pair taken from the record is the one that signed this post.
  EXPECT_EQ(platform::openedURLs().size(), urls) << "signed in already";
  EXPECT_EQ(fake.statuses(), std::vector<std::string>{"from an older install"});
  EXPECT_EQ(numTweets(), 4);
  EXPECT_TRUE(framesUntil([&] { return following(); }, 100));
}

// When the store refuses the pair, erasing it from the record would sign the player out. It has to
// stay in the file, and the player is told so on the error stream.
TEST_F(MicroblogTest, APlainPairNoStoreTakesStaysInTheRecordAndStillSigns) {
  writeFile(h_->dir().file("twitter.txt"), "numTweets=3~access_token=4242-olderBuild~access_token_secret=s3cr3tOfOld~");
  fake.addAccessToken("4242-olderBuild", "s3cr3tOfOld");
  e().setCredentialStore(std::make_unique<RefusingCredentialStore>());
  // Starts before load() and ends after the post, so a message repeated by either of them would be
  // caught.
  testing::internal::CaptureStderr();
  Twitter::load();
  size_t urls = platform::openedURLs().size();
  post("still signed in");
  ASSERT_TRUE(waitForOutcome());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(outcomes, std::vector<std::string>{"success"});
  EXPECT_EQ(platform::openedURLs().size(), urls) << "no new sign-in";
  // The count went from 3 to 4, so the record was written again after the post. The pair found
  // below therefore survived a save and is not just the file the test wrote.
  EXPECT_EQ(numTweets(), 4);
  const std::string saved = readFile(h_->dir().file("twitter.txt"));
  EXPECT_NE(saved.find("access_token=4242-olderBuild~"), std::string::npos) << saved;
  EXPECT_NE(saved.find("access_token_secret=s3cr3tOfOld~"), std::string::npos) << saved;
  EXPECT_NE(said.find("it stays there"), std::string::npos) << said;
  // The first and last match are the same place when the phrase occurs once. They would also agree
  // if it were missing, which the check above rules out.
  EXPECT_EQ(said.find("it stays there"), said.rfind("it stays there")) << "once: " << said;
  // Both halves of the test's secret may stay in the file, but the message must not repeat the
  // secret's text.
  EXPECT_EQ(said.find("s3cr3t"), std::string::npos);
}

TEST_F(MicroblogTest, APostMadeBeforeTheStoreAnswersWaitsForItsPair) {
  fake.addAccessToken("4242-signedInBefore", "s3cr3tOfBefore");
  // The state is shared with the store given to the engine, so the test can still change it after
  // handing the store over.
  auto keyring = std::make_shared<FakeKeyringState>();
  keyring->items["microblog_token_pair"] = "oauth_token=4242-signedInBefore&oauth_token_secret=s3cr3tOfBefore";
  keyring->holdsAnswers = true;
  e().setCredentialStore(desktopStoreWith(keyring, h_->dir().path()));
  Twitter::load();
  size_t urls = platform::openedURLs().size();
  post("after a slow keyring");
  // While the store is silent the client cannot tell whether the player is signed in. Starting a
  // sign-in now would open a page that a stored pair makes needless, so the post has to wait.
  frames(5);
  EXPECT_TRUE(outcomes.empty());
  EXPECT_EQ(server.requestCount(), 0u) << "neither a post nor a sign-in before the store has answered";
  keyring->holdsAnswers = false;
  ASSERT_TRUE(waitForOutcome());
  EXPECT_EQ(outcomes, std::vector<std::string>{"success"});
  EXPECT_EQ(platform::openedURLs().size(), urls) << "signed in already";
  EXPECT_EQ(fake.statuses(), std::vector<std::string>{"after a slow keyring"});
}

TEST_F(MicroblogTest, AMissingConsumerSettingShowsTheErrorOnceAndEveryPostFails) {
  // Dropping the first character leaves 21 of 22, so this covers a key that is present but has the
  // wrong form. It is treated like a missing one.
  writeSettings(service(), service(), kKey.substr(1));  // 21 characters: malformed
  enter("title_screen");
  ASSERT_EQ(platform::pendingAlerts().size(), 1u);
  const platform::Alert a = platform::pendingAlerts()[0];
  EXPECT_EQ(a.title, "Error");
  EXPECT_EQ(a.message,
            "To develop for Twitter, you need to get an API key and application secret. This is available from "
            "Twitter's website.");
  EXPECT_EQ(a.buttons, (std::vector<std::string>{"Learn More", "Cancel"}));
  // Buttons are counted from 1 here, so this chooses "Learn More", which opens the developer site
  // named in the settings.
  platform::answerAlert(0, 1);
  EXPECT_EQ(platform::openedURLs().back(), "https://dev.example/apps");

  // Leaving for another screen and coming back shows that the alert belongs to loading the client
  // and not to entering the title screen.
  enter("stand_in");
  enter("title_screen");
  EXPECT_TRUE(platform::pendingAlerts().empty()) << "once, at load";
  post("hello");
  // The failure is expected before any frame is stepped, since the client refuses the post inside
  // the call. The frames that follow give a stray request time to appear.
  EXPECT_EQ(outcomes, std::vector<std::string>{"failed"});
  frames(3);
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(MicroblogTest, WithNoSettingsAtAllTheClientIsInertAndSaysNothing) {
  // With every setting absent there is no error alert, unlike the malformed key above, but posts
  // still report failure so that a caller waiting for a callback gets one.
  ASSERT_TRUE(pellimar_test::writeSettings(""));
  enter("title_screen");
  EXPECT_TRUE(platform::pendingAlerts().empty());
  post("hello");
  EXPECT_EQ(outcomes, std::vector<std::string>{"failed"});
  EXPECT_FALSE(e().loopbackRedirect().waiting());
}

}  // namespace
