// The network layer against fake servers on 127.0.0.1: each method on the wire,
// headers, downloads, the failures that come back as network errors, cancelling, when
// callbacks run, TLS trust, the schemes it refuses and what its logs leave out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fake_server.h"
#include "platform/http.h"
#include "raw_answer_port.h"
#include "refusing_port.h"
#include "test_certificate.h"
#include "test_support.h"

namespace {

using pellimar_test::FakeAnswer;
using pellimar_test::FakeServer;
using pellimar_test::readFile;
using pellimar_test::writeFile;
using pellimar_test::RecordedRequest;
using pellimar_test::RefusingPort;
using pellimar_test::TempDir;
using pellimar_test::TestCertificate;
using platform::HttpHeader;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::MultipartPart;

// What a request's callback saw.
struct Outcome {
  // A count and not a flag, so that a callback run twice is noticed as well as one that never
  // runs.
  int calls = 0;
  HttpResponse response;
  // Stays -1 until the callback runs, a value no real frame number has.
  long frame = -1;  // the engine frame the callback ran in
};

// The order in which a folder is listed is not defined, so the names are sorted to let tests
// compare them with a fixed list.
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PlatformHttp : public pellimar_test::HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    ASSERT_TRUE(server_.start());
  }
  platform::Http& http() { return e().http(); }
  // The callback keeps a reference to the caller's Outcome, so that must live until the request is
  // answered, cancelled or dropped with the engine. The response is copied because the tests read
  // it after the callback has returned.
  platform::HttpRequestId send(HttpRequest r, Outcome& out) {
    return http().send(std::move(r), [this, &out](const HttpResponse& resp) {
      ++out.calls;
      out.response = resp;
      out.frame = e().frameCount();
    });
  }
  // Sends, then runs the one frame in which a headless run receives the answer.
  Outcome answer(HttpRequest r) {
    // One frame is enough even for a slow server, because a headless poll waits for its answers
    // unless setWaitForAnswers(false) was called. Tests that turn waiting off use framesUntil
    // instead.
    Outcome o;
    send(std::move(r), o);
    frames(1);
    EXPECT_EQ(o.calls, 1);
    return o;
  }

  // Each test gets its own server, started in SetUp, so its request count begins at zero.
  FakeServer server_;
};

TEST_F(PlatformHttp, EachMethodArrivesAsSent) {
  server_.route("GET", "/wq_dialog_check.jsp", FakeAnswer::json(R"({"dialog":false})"));
  server_.route("POST", "/kd/s/CP", FakeAnswer::json(R"({"status":0})"));
  server_.route("POST", "/kd/s/Ctrl", FakeAnswer::json(R"({"status":0})"));
  struct Case {
    // The table puts a query on the GET, a body on the form post and both on the JSON post, so
    // that mixing up the two places would show.
    const char* name;
    HttpRequest request;
    const char *method, *path, *query, *contentType, *body;
  } cases[] = {
      {"GET", HttpRequest::get(server_.url("/wq_dialog_check.jsp?platform=ios&ctry=a%26b")), "GET",
       "/wq_dialog_check.jsp", "platform=ios&ctry=a%26b", "", ""},
      {"form", HttpRequest::formPost(server_.url("/kd/s/CP"), "Command=Games_GetLeaderboard&level_id=%2A"), "POST",
       "/kd/s/CP", "", "application/x-www-form-urlencoded", "Command=Games_GetLeaderboard&level_id=%2A"},
      {"JSON", HttpRequest::jsonPost(server_.url("/kd/s/Ctrl?Command=Games_ReportReplay"), R"({"ScoreId":7})"), "POST",
       "/kd/s/Ctrl", "Command=Games_ReportReplay", "application/json", R"({"ScoreId":7})"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The server keeps its count across the rows, so each row checks for exactly one more, and the
    // last recorded request is then its own.
    size_t before = server_.requestCount();
    Outcome o = answer(c.request);
    EXPECT_FALSE(o.response.networkError) << o.response.error;
    EXPECT_EQ(o.response.status, 200);
    ASSERT_EQ(server_.requestCount(), before + 1);
    RecordedRequest r = server_.requests().back();
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.path, c.path);
    EXPECT_EQ(r.query, c.query);
    EXPECT_EQ(r.header("Content-Type"), c.contentType);
    EXPECT_EQ(r.body, c.body);
    EXPECT_FALSE(r.hasHeader("Expect")) << "no 100-continue round trip";
  }
  // The query and body were compared above in their escaped form, as they travel. Here the server
  // decodes them: "a%26b" is one value with an ampersand in it, and "%2A" is a star.
  EXPECT_EQ(server_.requests()[0].param("ctry"), "a&b");
  EXPECT_EQ(server_.requests()[1].param("level_id"), "*");
}

TEST_F(PlatformHttp, MultipartPostCarriesFieldsAndFiles) {
  server_.route("POST", "/me/photos", FakeAnswer::json(R"({"post_id":"1"})"));
  // The length is given because the bytes contain zeros: without it the string would end after 4
  // bytes, while the full run is 11. It also shows that file contents are not treated as text.
  std::string jpegBytes("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11);
  // A part is given as name, content, file name and content type. With the last two empty,
  // "message" goes out as a plain field and not as a file.
  Outcome o = answer(HttpRequest::multipartPost(
      server_.url("/me/photos"), {{"message", "Level 1-1 in 12.5 s", "", ""},
                                  {"source", jpegBytes, "fb_upload.jpg", "image/jpeg"},
                                  {"replay", R"({"ScoreId":3})", "replay.json", "application/json"}}));
  EXPECT_FALSE(o.response.networkError) << o.response.error;
  EXPECT_EQ(o.response.body, R"({"post_id":"1"})");
  ASSERT_EQ(server_.requestCount(), 1u);
  RecordedRequest r = server_.requests()[0];
  // The boundary is chosen anew by the sender, so just the beginning of the header can be
  // compared.
  EXPECT_EQ(r.header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u) << r.header("Content-Type");
  ASSERT_EQ(r.parts.size(), 3u);
  // Checked before use, since part() gives a pointer that is null when the name is absent.
  ASSERT_NE(r.part("message"), nullptr);
  EXPECT_EQ(r.part("message")->content, "Level 1-1 in 12.5 s");
  EXPECT_EQ(r.part("message")->fileName, "");
  ASSERT_NE(r.part("source"), nullptr);
  EXPECT_EQ(r.part("source")->content, jpegBytes);
  EXPECT_EQ(r.part("source")->fileName, "fb_upload.jpg");
  EXPECT_EQ(r.part("source")->contentType, "image/jpeg");
  ASSERT_NE(r.part("replay"), nullptr);
  EXPECT_EQ(r.part("replay")->content, R"({"ScoreId":3})");
  EXPECT_EQ(r.part("replay")->contentType, "application/json");
}

TEST_F(PlatformHttp, HeadersAreSentAsGivenAndCannotBreakTheLine) {
  server_.route("POST", "/kd/s/CP", FakeAnswer::json("{}"));
  // The caller writes "content-type" in lower case, yet it must replace the form post's own
  // "Content-Type": header names are compared without regard to case.
  Outcome o = answer(HttpRequest::formPost(server_.url("/kd/s/CP"), "a=1")
                         .header("Accept-Language", "en-US")
                         .header("content-type", "text/plain; charset=utf-8"));
  EXPECT_FALSE(o.response.networkError) << o.response.error;
  ASSERT_EQ(server_.requestCount(), 1u);
  RecordedRequest r = server_.requests()[0];
  EXPECT_EQ(r.header("Accept-Language"), "en-US");
  EXPECT_EQ(r.header("Content-Type"), "text/plain; charset=utf-8") << "the caller's header replaces the default";

  // One row for each way a header can spoil the request: a line break in the value, which would
  // begin a second header; one in the name; no name at all; and a colon inside the name.
  const HttpHeader bad[] = {{"Accept-Language", "en-US\r\nAuthorization: Bearer stolen"},
                            {"X-Bad\nName", "1"},
                            {"", "1"},
                            {"Host:", "evil"}};
  for (const auto& h : bad) {
    SCOPED_TRACE(h.name);
    // A refused header is still answered through the callback, one frame later like any other
    // request, so callers need no second path for it.
    Outcome refused = answer(HttpRequest::get(server_.url("/kd/s/CP")).header(h.name, h.value));
    EXPECT_TRUE(refused.response.networkError);
    EXPECT_EQ(refused.response.error, "bad header");
  }
  // The one request is the good one from the start of the test.
  EXPECT_EQ(server_.requestCount(), 1u) << "a refused header sends nothing";
}

TEST_F(PlatformHttp, DownloadReplacesTheFileOnlyWhenWhole) {
  std::string picture(40 * 1024, 'p');
  server_.route("GET", "/pic/1001.png", FakeAnswer::text(picture));
  // A folder of its own, so that listing it shows the download's files and nothing the engine has
  // written.
  std::string folder = h_->dir().file("pictures");
  std::filesystem::create_directory(folder);
  std::string target = folder + "/1001.png";
  // There must be something to lose: the cases below check that this text survives a failed
  // download.
  writeFile(target, "old picture");

  Outcome ok = answer(HttpRequest::download(server_.url("/pic/1001.png"), target));
  EXPECT_FALSE(ok.response.networkError) << ok.response.error;
  EXPECT_EQ(ok.response.body, "") << "the body went to the file";
  EXPECT_EQ(readFile(target), picture);
  // Just the target is left, so the temporary file used on the way has been renamed or removed.
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{"1001.png"});

  // 64 KiB lies well under this case's cap of 256 KiB, so the broken connection is the one thing
  // that can fail it.
  FakeAnswer dropped = FakeAnswer::text(std::string(64 * 1024, 'd'));
  dropped.dropConnection = true;
  FakeAnswer slow = FakeAnswer::text("late");
  // Far longer than the 300 ms time-out set for this case below, so the answer cannot slip in on a
  // slow machine.
  slow.delayMs = 2000;
  struct Case {
    const char* name;
    FakeAnswer answer;
    // The limit in bytes for this case. The third row sends 64 KiB against 16 KiB; the others stay
    // far below theirs.
    std::size_t cap;
    const char* error;
    const char* body;
  } cases[] = {
      {"HTTP 404", FakeAnswer::text("no such picture", 404), 256 * 1024, "HTTP 404", "no such picture"},
      {"dropped connection", dropped, 256 * 1024, "connection dropped", ""},
      {"over the cap", FakeAnswer::oversize(64 * 1024), 16 * 1024, "answer too large", ""},
      {"timed out", slow, 256 * 1024, "timed out", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written again for each case, so that one case's damage cannot be hidden by, or blamed on,
    // another.
    writeFile(target, "old picture");
    server_.route("GET", "/pic/1002.png", c.answer);
    HttpRequest r = HttpRequest::download(server_.url("/pic/1002.png"), target);
    r.maxAnswerBytes = c.cap;
    // Just the delayed answer gets the short time-out; the rest keep the default, so a slow
    // machine does not turn their error into "timed out".
    if (c.answer.delayMs) r.totalTimeoutMs = 300;
    Outcome o = answer(r);
    EXPECT_TRUE(o.response.networkError);
    EXPECT_EQ(o.response.error, c.error);
    // The text of an HTTP error comes back in the response and not in the file, so a "not found"
    // page never takes a picture's place.
    EXPECT_EQ(o.response.body, c.body);
    EXPECT_EQ(readFile(target), "old picture");
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"1001.png"}) << "no half file is left";
  }

  // A target in a folder that does not exist is an error, and the folder is not created on the
  // caller's behalf.
  Outcome noFolder = answer(HttpRequest::download(server_.url("/pic/1001.png"), h_->dir().file("missing/1001.png")));
  EXPECT_TRUE(noFolder.response.networkError);
  EXPECT_FALSE(std::filesystem::exists(h_->dir().file("missing")));
}

TEST_F(PlatformHttp, FailuresComeBackAsNetworkErrors) {
  RefusingPort refusing;
  ASSERT_GT(refusing.port(), 0);
  FakeAnswer dropped = FakeAnswer::json(std::string(32 * 1024, ' ') + "{}");
  dropped.dropConnection = true;
  // Sent in chunks, the answer announces no length, so the limit has to be kept by counting bytes
  // as they arrive and cannot rest on a header.
  FakeAnswer chunkedHuge = FakeAnswer::oversize(300 * 1024);
  chunkedHuge.chunked = true;
  enum Where { Fake, Refusing, Raw };  // Raw: a port that sends the answer's body as its whole answer
  struct Case {
    const char* name;
    FakeAnswer answer;
    Where where;
    // 0 when no valid status line was read. A failure after that line keeps its number, so a
    // dropped or oversize answer shows 200 beside its error, and callers must look at networkError
    // first.
    long status;
    const char* error;
    // What callers may still read after a failure: an HTTP error keeps its body, as a 401 does
    // with its reason, while an answer that was cut short gives none of what had arrived.
    const char* body;
    long stallBoundMs = 0;  // 0: the default bound, and a total time-out of 300 ms for a stall
  } cases[] = {
      {"refused connection", {}, Refusing, 0, "could not connect", ""},
      {"stall past the total time-out", FakeAnswer::stalled(), Fake, 0, "timed out", ""},
      {"stall past the stall bound, the total far off", FakeAnswer::stalled(), Fake, 0, "stalled", "", 300},
      {"HTTP 500", FakeAnswer::text("oops", 500), Fake, 500, "HTTP 500", "oops"},
      {"HTTP 401 keeps its body", FakeAnswer::json(R"({"error":"token expired"})", 401), Fake, 401, "HTTP 401",
       R"({"error":"token expired"})"},
      {"oversize body", FakeAnswer::oversize(300 * 1024), Fake, 200, "answer too large", ""},
      {"oversize body without a length", chunkedHuge, Fake, 200, "answer too large", ""},
      {"dropped connection", dropped, Fake, 200, "connection dropped", ""},
      {"redirect not followed", FakeAnswer::redirect("/elsewhere"), Fake, 302, "HTTP 302", ""},
      {"status line without a number", FakeAnswer::text("HTTP/1.1 abc\r\n\r\n{}"), Raw, 0, "malformed answer", ""},
      {"no status line at all", FakeAnswer::text("{\"status\":0}\r\n\r\n"), Raw, 0, "malformed answer", ""},
      {"an HTTP version that is none", FakeAnswer::text("HTTP/7.3 200 OK\r\n\r\n{}"), Raw, 0, "malformed answer", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.route("POST", "/kd/s/CP", c.answer);
    // Lives until the end of this pass through the loop, so the raw port is still open while the
    // request below runs; the other rows leave it empty.
    std::optional<pellimar_test::RawAnswerPort> raw;
    if (c.where == Raw) raw.emplace(c.answer.body);
    // Three places to send to: a port that refuses connections, the raw port opened for this row,
    // or the ordinary fake server.
    const std::string url = c.where == Refusing ? refusing.url() : c.where == Raw ? raw->url("/kd/s/CP") : server_.url("/kd/s/CP");
    HttpRequest r = HttpRequest::formPost(url, "Command=Games_GetLevel");
    // Two time limits are told apart here. With a stall bound of 300 ms and a total of 60000 ms
    // just the stall can strike, giving "stalled"; otherwise a total of 300 ms runs out first,
    // giving "timed out".
    if (c.stallBoundMs) {
      r.stallTimeoutMs = c.stallBoundMs;
      r.totalTimeoutMs = 60000;
    } else if (c.answer.stall) {
      r.totalTimeoutMs = 300;
    }
    Outcome o = answer(r);
    EXPECT_TRUE(o.response.networkError);
    EXPECT_EQ(o.response.status, c.status);
    EXPECT_EQ(o.response.error, c.error);
    EXPECT_EQ(o.response.body, c.body);
  }
}

TEST_F(PlatformHttp, RedirectsFollowedOnlyWhenAllowedAndOnlyToHttp) {
  server_.route("GET", "/pic", FakeAnswer::redirect(server_.url("/pic/real.png")));
  server_.route("GET", "/pic/real.png", FakeAnswer::text("picture"));
  // Redirects to other schemes must fail even when following is allowed, or an answer from a
  // server could make the game read a local file.
  server_.route("GET", "/to-file", FakeAnswer::redirect("file:///etc/passwd"));
  server_.route("GET", "/to-ftp", FakeAnswer::redirect("ftp://127.0.0.1:" + std::to_string(server_.port()) + "/x"));

  HttpRequest follow = HttpRequest::get(server_.url("/pic"));
  // Redirects are not followed by default, so each request that wants it has to say so.
  follow.followRedirects = true;
  Outcome ok = answer(follow);
  EXPECT_FALSE(ok.response.networkError) << ok.response.error;
  EXPECT_EQ(ok.response.body, "picture");

  for (const char* path : {"/to-file", "/to-ftp"}) {
    SCOPED_TRACE(path);
    HttpRequest r = HttpRequest::get(server_.url(path));
    r.followRedirects = true;
    Outcome o = answer(r);
    EXPECT_TRUE(o.response.networkError);
    EXPECT_EQ(o.response.body, "");
  }
  // The four are /pic, /pic/real.png, /to-file and /to-ftp; the two refused targets add none.
  EXPECT_EQ(server_.requestCount(), 4u) << "nothing but the http requests reached the server";

  // Not followed, a redirect hands its address back, made absolute.
  server_.route("GET", "/relative", FakeAnswer::redirect("/pic/real.png?a=1"));
  for (const char* path : {"/pic", "/relative"}) {
    SCOPED_TRACE(path);
    Outcome o = answer(HttpRequest::get(server_.url(path)));
    EXPECT_TRUE(o.response.networkError);
    EXPECT_EQ(o.response.status, 302);
    // Both come back as full addresses: "/pic" was redirected to one already, while "/relative"
    // gave a bare path that had to be completed with the server's address, its query kept.
    EXPECT_EQ(o.response.redirectUrl, server_.url(std::string(path) == "/pic" ? "/pic/real.png" : "/pic/real.png?a=1"));
  }
  // An ordinary answer leaves the field empty, so callers can tell from it whether there was a
  // redirect at all.
  EXPECT_TRUE(answer(HttpRequest::get(server_.url("/pic/real.png"))).response.redirectUrl.empty());
}

TEST_F(PlatformHttp, OnlyHttpAndHttpsAreSpoken) {
  std::string port = std::to_string(server_.port());
  // Besides the other schemes, the list has an empty address and an http one with a space in it,
  // which must be refused just the same.
  const std::string urls[] = {"file:///etc/passwd", "ftp://127.0.0.1:" + port + "/x", "gopher://127.0.0.1:" + port + "/",
                              "javascript:alert(1)", "", "http://127.0.0.1:" + port + "/a b"};
  for (const auto& url : urls) {
    SCOPED_TRACE(url);
    Outcome o;
    send(HttpRequest::get(url), o);
    // Callers can rely on this order: send returns its id before the callback can run, even for a
    // request that fails at once.
    EXPECT_EQ(o.calls, 0) << "not inside send, even when refused";
    frames(1);
    EXPECT_EQ(o.calls, 1);
    EXPECT_TRUE(o.response.networkError);
    EXPECT_EQ(o.response.status, 0);
  }
  EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(PlatformHttp, AnswerLandsOnTheFrameAfterItWasSentHowEverLateItComes) {
  // An immediate answer and one that takes 300 ms must land on the same frame, so a headless run
  // plays out alike however fast the server is.
  for (int delayMs : {0, 300}) {
    SCOPED_TRACE(delayMs);
    FakeAnswer a = FakeAnswer::json(R"({"n":1})");
    a.delayMs = delayMs;
    server_.route("GET", "/first", a);
    server_.route("GET", "/second", FakeAnswer::json(R"({"n":2})"));
    // Moves away from the first frame, so the frame numbers below are not right by chance.
    frames(3);
    long sentIn = e().frameCount();
    Outcome first, second;
    send(HttpRequest::get(server_.url("/first")), first);
    http().send(HttpRequest::get(server_.url("/first")), [&](const HttpResponse& r) {
      // A callback may send: its request is answered a frame later, not in this poll.
      send(HttpRequest::get(server_.url("/second")), second);
      // The nested request has just been sent and must not have been answered inside send. It goes
      // out during frame sentIn + 1 and is due in sentIn + 2.
      EXPECT_EQ(second.calls, 0);
    });
    EXPECT_EQ(first.calls, 0);
    frames(1);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.frame, sentIn + 1);
    EXPECT_EQ(first.response.body, R"({"n":1})");
    EXPECT_EQ(second.calls, 0);
    frames(1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.frame, sentIn + 2);
    EXPECT_EQ(second.response.body, R"({"n":2})");
    // Answered requests are taken off the list, the one sent from inside a callback included.
    EXPECT_EQ(http().pendingCount(), 0u);
  }
}

TEST_F(PlatformHttp, CancelledRequestsNeverRunTheirCallbacks) {
  server_.route("GET", "/a", FakeAnswer::json("{}"));
  server_.route("GET", "/pic.png", FakeAnswer::stalled());

  Outcome early;
  platform::HttpRequestId id = send(HttpRequest::get(server_.url("/a")), early);
  EXPECT_TRUE(http().pending(id));
  // Cancelled before a single frame has run, so its answer has had no chance to be delivered yet.
  http().cancel(id);
  EXPECT_FALSE(http().pending(id));
  // One frame would deliver an answer; the second catches a callback that comes late.
  frames(2);
  EXPECT_EQ(early.calls, 0);

  // Both answers arrive in one poll; whichever runs first cancels the other.
  int calls = 0;
  // Declared ahead because each callback refers to the other's id. Both are set by the time a
  // callback runs, as callbacks never run inside send.
  platform::HttpRequestId a = 0, b = 0;
  a = http().send(HttpRequest::get(server_.url("/a")), [&](const HttpResponse&) {
    ++calls;
    http().cancel(b);
    http().cancel(a);  // itself: harmless
  });
  b = http().send(HttpRequest::get(server_.url("/a")), [&](const HttpResponse&) {
    ++calls;
    http().cancel(a);
    http().cancel(b);
  });
  frames(2);
  // Whichever callback came first has cancelled the other, though its answer may already have
  // arrived; a second call would mean that cancel works on waiting requests alone.
  EXPECT_EQ(calls, 1);

  // A cancelled download leaves nothing behind.
  Outcome download;
  size_t before = server_.requestCount();
  id = send(HttpRequest::download(server_.url("/pic.png"), h_->dir().file("pic.png")), download);
  // The server holds this answer back, so a poll that waited for it would keep the frame from
  // ending.
  http().setWaitForAnswers(false);
  ASSERT_TRUE(framesUntil([&] { return server_.requestCount() > before; })) << "the server holds the download";
  // Meanwhile its temporary is known for what it is, should the run be killed now.
  auto names = filesIn(h_->dir().path());
  // The temporary has a name of its own from which downloadTargetOf finds the target again.
  // Exactly one file in the folder must lead back to pic.png while the download is under way.
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::string& n) { return platform::downloadTargetOf(n) == "pic.png"; }),
            1)
      << ::testing::PrintToString(names);
  // Cancelled while the server is still holding the answer and released afterwards, so late data
  // arrives for a request that no longer exists.
  http().cancel(id);
  server_.releaseStalls();
  frames(2);
  EXPECT_EQ(download.calls, 0);
  // Looks for the name anywhere within the file names, so a leftover temporary is found as well as
  // the finished picture.
  for (const auto& name : filesIn(h_->dir().path())) EXPECT_EQ(name.find("pic.png"), std::string::npos) << name;
}

TEST_F(PlatformHttp, EngineShutdownDropsRequestsInFlightWithoutCallbacks) {
  server_.route("GET", "/stall", FakeAnswer::stalled());
  // Declared in the test and not in the fixture's engine, so it outlives the shutdown and a stray
  // callback would still be counted.
  int calls = 0;
  e().http().setWaitForAnswers(false);
  e().http().send(HttpRequest::get(server_.url("/stall")), [&](const HttpResponse&) { ++calls; });
  e().http().send(HttpRequest::get("file:///etc/passwd"), [&](const HttpResponse&) { ++calls; });
  frames(1);
  EXPECT_EQ(calls, 1) << "the refused one answered";
  // Sent after the last frame, so its refusal is still waiting to be delivered when the engine
  // goes; it must be dropped too.
  e().http().send(HttpRequest::get("ftp://x/"), [&](const HttpResponse&) { ++calls; });
  // Destroys the engine with one request held by the server and one refusal not yet delivered.
  h_.reset();
  // Let go only after the engine is gone, so an answer that comes now must find nobody to call.
  server_.releaseStalls();
  EXPECT_EQ(calls, 1);
}

TEST_F(PlatformHttp, FramesKeepSteppingWhileAnAnswerHangs) {
  // A window's poll never waits: the server takes the request and says nothing.
  server_.route("GET", "/wq_dialog_check.jsp", FakeAnswer::stalled());
  http().setWaitForAnswers(false);
  Outcome o;
  platform::HttpRequestId id = send(HttpRequest::get(server_.url("/wq_dialog_check.jsp")), o);
  // The frames below mean something only once the request is really with the server; before that
  // it might be pending merely because it is not yet sent.
  ASSERT_TRUE(framesUntil([&] { return server_.requestCount() == 1; })) << "the server holds the request";
  int steppedWhilePending = 0;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    if (http().pending(id)) ++steppedWhilePending;
  }
  // Each of the 60 frames returned with the request still open, so none of them waited for the
  // answer.
  EXPECT_EQ(steppedWhilePending, 60);
  EXPECT_EQ(o.calls, 0);

  server_.releaseStalls();
  // After the long silence the request still ends normally, with one callback and no error.
  EXPECT_TRUE(framesUntil([&] { return o.calls > 0; }));
  EXPECT_EQ(o.calls, 1);
  EXPECT_FALSE(o.response.networkError) << o.response.error;
}

TEST_F(PlatformHttp, FailureLogsNameMethodHostAndPathOnly) {
  // A refusal with 403, because the log line under test is written for failures.
  server_.route("POST", "/kd/s/CP", FakeAnswer::text("no", 403));
  // Capturing begins before the request is sent and ends after its callback, so everything logged
  // on the way is looked at.
  testing::internal::CaptureStderr();
  answer(HttpRequest::formPost(server_.url("/kd/s/CP?fid=98765432101&ftok=secret-token"), "ftok=body-secret")
             .header("Authorization", "Bearer header-secret"));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("POST 127.0.0.1:" + std::to_string(server_.port()) + "/kd/s/CP"), std::string::npos) << log;
  EXPECT_NE(log.find("HTTP 403"), std::string::npos) << log;
  // The marked values sit in the query, the body and a header, the three places a log could copy
  // them from. The header's name is searched for as well.
  for (const char* secret : {"98765432101", "secret-token", "body-secret", "header-secret", "Authorization"})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in: " << log;
}

// A fixture without the plain server, since the test starts one with a certificate, and that
// certificate has to be made first.
class PlatformHttps : public pellimar_test::HeadlessEngineTest {};

TEST_F(PlatformHttps, TrustsOnlyTheAuthorityInTheCaFile) {
  // Two authorities that have nothing to do with each other: the server's certificate comes from
  // the first, while the second is valid in itself but must not vouch for this server.
  TestCertificate served("Pellimar Test CA"), other("Some Other CA");
  ASSERT_TRUE(served.ok());
  ASSERT_TRUE(other.ok());
  TempDir dir;
  ASSERT_TRUE(served.writeAuthorityFile(dir.file("served-ca.pem")));
  ASSERT_TRUE(other.writeAuthorityFile(dir.file("other-ca.pem")));
  FakeServer server(served);
  server.route("GET", "/wq_dialog_check.jsp", FakeAnswer::json(R"({"useHTTPS":true})"));
  ASSERT_TRUE(server.start());

  struct Case {
    const char* name;
    // Empty means no extra authority, leaving those trusted by default, which do not include the
    // test's own.
    std::string caFile;
    std::string host;
    // The trusted rows come first on purpose of the check: a connection or authority left over
    // from them would let the later rows through, and they would fail here.
    bool trusted;
  } cases[] = {
      {"the serving authority", dir.file("served-ca.pem"), "127.0.0.1", true},
      {"by host name", dir.file("served-ca.pem"), "localhost", true},
      {"no extra authority", "", "127.0.0.1", false},
      {"another authority", dir.file("other-ca.pem"), "127.0.0.1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each row, so a change must take effect on the next request within the same
    // engine.
    e().http().setExtraCaFile(c.caFile);
    size_t before = server.requestCount();
    Outcome o;
    e().http().send(
        HttpRequest::get("https://" + c.host + ":" + std::to_string(server.port()) + "/wq_dialog_check.jsp"),
        [&](const HttpResponse& r) {
          ++o.calls;
          o.response = r;
        });
    h_->frames(1);
    // Stops when no callback ran, as the fields compared below would then hold nothing but their
    // defaults.
    ASSERT_EQ(o.calls, 1);
    EXPECT_EQ(o.response.networkError, !c.trusted) << o.response.error;
    if (c.trusted) {
      EXPECT_EQ(o.response.body, R"({"useHTTPS":true})");
      EXPECT_EQ(server.requestCount(), before + 1);
    } else {
      EXPECT_EQ(o.response.error, "certificate refused");
      // No status, because the connection is given up during the TLS handshake, before any HTTP is
      // exchanged.
      EXPECT_EQ(o.response.status, 0);
      EXPECT_EQ(server.requestCount(), before) << "nothing was sent to an untrusted peer";
    }
  }
}

}  // namespace
