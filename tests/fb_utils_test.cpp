// The social-network client against the fake social network and game server: the
// first sign-in with a picture waiting, graph failures, dialog answers, answers that
// come late, and sign-ins that fail.
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "app/remote_setting_values.h"
#include "app/stash.h"
#include "app/utils_server.h"
#include "fake_game_server.h"
#include "fake_keyring.h"
#include "for_each_object.h"
#include "online/fb_utils.h"
#include "online/game_server_command.h"
#include "platform/alerts.h"
#include "platform/app_identity.h"
#include "platform/credential_store.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/http.h"
#include "platform/loopback_redirect.h"
#include "platform/scenes.h"
#include "platform/sealed_file_store.h"
#include "private_session_bus.h"
#include "social_fixture.h"
#include "stored_credentials.h"

namespace pellimar_test {
namespace {

using pellimar::fb_utils::GetfbSavedData;
namespace fb = pellimar::fb_utils;

// A null surface means the bytes did not decode, and the size tests are skipped. The trailing 1
// makes IMG_Load_RW close the stream itself, on failure too, so only the surface is left to free.
bool decodesAsPicture(const std::string& bytes) {
  SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  bool ok = s && s->w > 0 && s->h > 0;
  if (s) SDL_FreeSurface(s);
  return ok;
}

platform::Group& sceneView(platform::Engine& e) { return *e.scenes().current()->view(); }

// Where a picture of the current scene sits on the screen, in content units.
std::optional<platform::Vec2> placeOf(platform::Engine& e, const std::string& file) {
  std::optional<platform::Vec2> at;
  forEachObject(std::static_pointer_cast<platform::DisplayObject>(e.scenes().current()->view()),
                [&](const platform::ObjectPtr& o) {
                  auto img = std::dynamic_pointer_cast<platform::Image>(o);
                  // A later match overwrites an earlier one, so with several pictures of one file
                  // the last one visited is reported. The point is the image's own local (0, 0).
                  if (img && endsWith(img->fileName(), file)) at = img->localToContent(0, 0);
                });
  return at;
}

// One call made while nobody is signed in has to run the whole chain: browser page, token,
// profile, registration, then the upload. The test waits for the saved photo count, the last link,
// and settles before counting requests, so that stragglers are included.
TEST_F(SocialTest, FirstSignInWithAPicturePendingPostsItAndRegistersThePlayer) {
  start();
  const size_t urlsBefore = urlsOpened();
  const std::string caption = "Success on level 1-1 Simple Start in Pellimar for iOS and Android";
  fb::UploadScreenShot(sceneView(e()), caption);
  ASSERT_TRUE(until([] { return GetfbSavedData().fbNumPhotoUpload == 1; }));
  settle();

  // One page in the browser: the sign-in, with the app id, the permission and PKCE.
  ASSERT_EQ(urlsOpened(), urlsBefore + 1);
  const std::string url = platform::openedURLs().back();
  // rfind with start position 0 can match only at the beginning, so a result of 0 means the
  // address starts with this text.
  EXPECT_EQ(url.rfind("https://127.0.0.1:" + std::to_string(server_->port()) + "/oauth/authorize?", 0), 0u) << url;
  // The dots of the host are percent-encoded too, as %2E. The redirect part stops after %3A, the
  // encoded colon, because the listener's port varies from run to run.
  for (const char* part : {"client_id=4242424242&", "scope=publish_actions", "code_challenge_method=S256",
                           "response_type=code", "redirect_uri=http%3A%2F%2F127%2E0%2E0%2E1%3A"})
    EXPECT_NE(url.find(part), std::string::npos) << part;

  // The profile is asked for once; the token travels in a header, never in an address.
  ASSERT_EQ(social_->tokens().size(), 1u);
  // The assertion above guarantees one token; with an empty set this would dereference the end
  // iterator.
  const std::string token = *social_->tokens().begin();
  ASSERT_EQ(requestsTo("GET", "/me").size(), 1u);
  for (const auto& r : server_->requests()) {
    EXPECT_EQ(r.query.find(token), std::string::npos) << r.path;
    // The encoded form is searched as well, because a token with characters that encoding changes
    // would slip past the plain search.
    EXPECT_EQ(r.query.find(*pellimar::utils::url_encode(token)), std::string::npos) << r.path;
  }
  EXPECT_EQ(requestsTo("GET", "/me")[0].header("Authorization"), "Bearer " + token);

  // Registered after the profile and again at the second, silent login that ran the
  // upload: every digit of the id, the token form-encoded, over https.
  auto registrations = commands("Games_NewUser");
  ASSERT_EQ(registrations.size(), 2u);
  for (const auto& r : registrations) {
    EXPECT_EQ(r.param("faid"), kTestAppId);
    EXPECT_EQ(r.param("fid"), FakeSocialNetwork::kUserId);
    EXPECT_EQ(r.param("fn"), "Ada Lovelace");
    EXPECT_EQ(r.param("ftok"), token);
    // param() compares the decoded value and would not show how the token was written, so the raw
    // body is searched for the encoded form.
    EXPECT_NE(r.body.find("&ftok=" + *pellimar::utils::url_encode(token)), std::string::npos) << r.body;
    EXPECT_EQ(r.body.rfind("Command=Games_NewUser&platform=", 0), 0u);
  }
  EXPECT_TRUE(GetfbSavedData().fbUploadedToServer);

  // The photo: the message and a JPEG that decodes.
  auto uploads = requestsTo("POST", "/me/photos");
  // Two logins ran but the picture goes out once: the pending command must be consumed by the
  // login that uploads it.
  ASSERT_EQ(uploads.size(), 1u);
  const RecordedPart* text = uploads[0].part("message");
  const RecordedPart* picture = uploads[0].part("source");
  // Both pointers are dereferenced below, so a missing part has to stop the test here.
  ASSERT_TRUE(text && picture);
  EXPECT_EQ(text->content, caption);
  EXPECT_EQ(picture->fileName, "fb_upload.jpg");
  EXPECT_TRUE(decodesAsPicture(picture->content));

  EXPECT_EQ(message(), "Picture saved to Facebook");
  EXPECT_EQ(events("FB login successful"), 1);
  EXPECT_EQ(events("fbCalledMe successful"), 1);
  EXPECT_EQ(events("FB PHOTO_UPLOAD successful"), 1);
  // The silent login behind the second registration adds nothing here: within one run, the count
  // and the success event stay at one.
  EXPECT_EQ(GetfbSavedData().fbNumLogin, 1);
  EXPECT_EQ(GetfbSavedData().fbCurrentCommand, fb::NO_COMMAND);
  EXPECT_TRUE(fb::IsLoggedIn());

  // The record keeps the id as digits and never the token; the store never in the clear.
  const std::string record = recordFile();
  // The closing ~ pins the whole field. The id has 20 digits, more than a signed 64-bit integer
  // (at most 9223372036854775807) can hold and more than a double keeps exactly, so it must stay
  // text from the answer to the record.
  EXPECT_NE(record.find("fb_id=12345678901234567890~"), std::string::npos) << record;
  EXPECT_EQ(record.find(token), std::string::npos);
  EXPECT_EQ(record.find("fb_access_token"), std::string::npos);
  const std::string store = readFile(h_->dir().file("credentials.sealed"));
  // An empty store would pass the search for the token without proving anything.
  EXPECT_FALSE(store.empty());
  EXPECT_EQ(store.find(token), std::string::npos);
}

// The player is signed in first, so no login stands between the call and a post. The planted file
// has the name the upload sends, and its text is no picture, so either posting or overwriting it
// would show.
TEST_F(SocialTest, AFailedCaptureNeverPostsTheOlderPicture) {
  start();
  signIn();
  const std::string older = h_->dir().file("fb_upload.jpg");
  writeFile(older, "an older picture");
  platform::Group nothingToDraw;  // no bounds: the capture fails
  const size_t urlsBefore = urlsOpened();
  fb::UploadScreenShot(nothingToDraw, "Success");
  // Something that must not happen cannot be waited for; settling gives a stray post the time to
  // reach the server before the checks.
  settle();
  EXPECT_EQ(GetfbSavedData().fbCurrentCommand, fb::NO_COMMAND);
  EXPECT_TRUE(requestsTo("POST", "/me/photos").empty());
  EXPECT_EQ(urlsOpened(), urlsBefore);
  EXPECT_EQ(readFile(older), "an older picture");
  // The capture's own file must not stay behind after a failure either.
  EXPECT_FALSE(std::filesystem::exists(h_->dir().file("fb_upload-capture.jpg")));
}

// --- Links and other files planted in the documents folder ----------------------------

TEST_F(SocialTest, TheCaptureReplacesLinksPlantedAtItsNamesAndNeverWritesThroughThem) {
  start();
  signIn();
  TempDir outside;
  const std::string capturesTarget = outside.file("id_ed25519"), uploadsTarget = outside.file("notes.txt");
  writeFile(capturesTarget, "-----BEGIN OPENSSH PRIVATE KEY-----");
  writeFile(uploadsTarget, "the player's own notes");
  namespace fs = std::filesystem;
  fs::create_symlink(capturesTarget, h_->dir().file("fb_upload-capture.jpg"));
  fs::create_symlink(uploadsTarget, h_->dir().file("fb_upload.jpg"));

  fb::UploadScreenShot(sceneView(e()), "Success");
  ASSERT_TRUE(until([] { return GetfbSavedData().fbNumPhotoUpload == 1; }));
  EXPECT_EQ(readFile(capturesTarget), "-----BEGIN OPENSSH PRIVATE KEY-----");
  EXPECT_EQ(readFile(uploadsTarget), "the player's own notes");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(h_->dir().file("fb_upload.jpg"))));
  auto uploads = requestsTo("POST", "/me/photos");
  ASSERT_EQ(uploads.size(), 1u);
  ASSERT_TRUE(uploads[0].part("source"));
  EXPECT_TRUE(decodesAsPicture(uploads[0].part("source")->content));

  // A capture cut short by a kill leaves its temporary; the next start clears it.
  const std::string leftover = h_->dir().file("fb_upload.jpg.tmp-4242-0badf00d");
  writeFile(leftover, "half a picture");
  fb::load();
  EXPECT_FALSE(fs::exists(fs::symlink_status(leftover)));
}

// What may sit at "fb_upload.jpg" when a pending picture post resumes after a restart.
struct PlantedPicture {
  const char* name;
  std::function<void(const std::string& path, const TempDir& outside)> plant;
  bool posted;
};

void PrintTo(const PlantedPicture& p, std::ostream* os) { *os << p.name; }

class ResumedPictureTest : public SocialTest, public ::testing::WithParamInterface<PlantedPicture> {};

TEST_P(ResumedPictureTest, PostsOnlyAJpegTheGameSaved) {
  const PlantedPicture& c = GetParam();
  start();
  signIn();
  // The picture post was pending when the game stopped, a moment ago.
  std::string record = recordFile();
  const std::string none = "fbCurrentCommand=0~";
  ASSERT_NE(record.find(none), std::string::npos) << record;
  record.replace(record.find(none), none.size(), "fbCurrentCommand=1~fbCurrentParams:message=Stacked~");
  writeFile(h_->dir().file("fb.txt"), record);
  TempDir outside;
  c.plant(h_->dir().file("fb_upload.jpg"), outside);
  std::vector<std::string> outsideBefore;
  for (const auto& f : std::filesystem::directory_iterator(outside.path())) outsideBefore.push_back(readFile(f.path()));

  testing::internal::CaptureStderr();
  fb::load();
  ASSERT_EQ(GetfbSavedData().fbCurrentCommand, fb::PHOTO_UPLOAD);
  fb::StartupLogin();
  ASSERT_TRUE(until([] { return GetfbSavedData().fbCurrentCommand == fb::NO_COMMAND; }));
  settle();
  const std::string console = testing::internal::GetCapturedStderr();

  auto uploads = requestsTo("POST", "/me/photos");
  ASSERT_EQ(uploads.size(), c.posted ? 1u : 0u);
  EXPECT_EQ(GetfbSavedData().fbNumPhotoUpload, c.posted ? 1 : 0);
  const std::string said = "Not posting fb_upload.jpg: it is not a JPEG picture the game saved\n";
  size_t times = 0;
  for (size_t at = console.find(said); at != std::string::npos; at = console.find(said, at + 1)) ++times;
  EXPECT_EQ(times, c.posted ? 0u : 1u) << console;
  if (c.posted) {
    ASSERT_TRUE(uploads[0].part("source"));
    EXPECT_EQ(uploads[0].part("source")->content, readFile(h_->dir().file("fb_upload.jpg")));
    EXPECT_EQ(uploads[0].part("message")->content, "Stacked");
  } else {
    EXPECT_EQ(events("FB API call failure. fbCurrentCommand = 1"), 1);
  }
  // Nothing outside the folder was sent or changed.
  size_t i = 0;
  for (const auto& f : std::filesystem::directory_iterator(outside.path())) {
    const std::string bytes = readFile(f.path());
    EXPECT_EQ(bytes, outsideBefore[i++]);
    for (const auto& r : server_->requests()) EXPECT_EQ(r.body.find(bytes), std::string::npos) << f.path();
  }
}

void linkTo(const std::string& path, const std::string& target) { std::filesystem::create_symlink(target, path); }

INSTANTIATE_TEST_SUITE_P(
    Planted, ResumedPictureTest,
    ::testing::Values(
        PlantedPicture{"TheGamesOwnJpeg",
                       [](const std::string& at, const TempDir&) { writeFile(at, fakeProfileJpeg(64, 48, 0x3a7bd5)); },
                       true},
        PlantedPicture{"LinkToAPrivateKey",
                       [](const std::string& at, const TempDir& outside) {
                         writeFile(outside.file("id_ed25519"), "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaA==\n");
                         linkTo(at, outside.file("id_ed25519"));
                       },
                       false},
        PlantedPicture{"LinkToAnOutsideJpeg",
                       [](const std::string& at, const TempDir& outside) {
                         writeFile(outside.file("holiday.jpg"), fakeProfileJpeg(64, 48, 0xd54a3a));
                         linkTo(at, outside.file("holiday.jpg"));
                       },
                       false},
        PlantedPicture{"TextInItsPlace",
                       [](const std::string& at, const TempDir&) { writeFile(at, "-----BEGIN RSA PRIVATE KEY-----"); },
                       false},
        PlantedPicture{"APng",
                       [](const std::string& at, const TempDir&) {
                         SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
                         ASSERT_TRUE(s);
                         IMG_SavePNG(s, at.c_str());
                         SDL_FreeSurface(s);
                       },
                       false},
        PlantedPicture{"OverTheSizeCap",
                       [](const std::string& at, const TempDir&) {
                         writeFile(at, fakeProfileJpeg(64, 48, 0x3a7bd5) + std::string(33 * 1024 * 1024, '\0'));
                       },
                       false},
        PlantedPicture{"AFolder", [](const std::string& at, const TempDir&) { std::filesystem::create_directory(at); },
                       false},
        PlantedPicture{"Missing", [](const std::string&, const TempDir&) {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SocialTest, TheNextStartSignsInSilentlyWithTheStoredToken) {
  start();
  signIn();
  fb::load();  // as the next start does
  const size_t urlsBefore = urlsOpened();
  const auto before = server_->requestCount();
  fb::StartupLogin();
  // One registration came from signIn(), so the second one marks the login that StartupLogin()
  // began.
  ASSERT_TRUE(until([&] { return commands("Games_NewUser").size() == 2; }));
  EXPECT_EQ(urlsOpened(), urlsBefore);
  EXPECT_EQ(events("Called fb_utils.StartupLogin()"), 1);
  EXPECT_EQ(message(), "Logged in to FB as Ada");
  // A silent login at a new start does count, unlike a repeated one within the same run.
  EXPECT_EQ(GetfbSavedData().fbNumLogin, 2);
  EXPECT_GT(server_->requestCount(), before);

  // Once a login succeeded in this run there is nothing more to start.
  fb::StartupLogin();
  settle();
  EXPECT_EQ(events("Called fb_utils.StartupLogin()"), 1);
}

TEST_F(SocialTest, TheTitlesLoginPopupSignsInAndOnlineChallengeThenOpensTheLeaderboard) {
  start("title_screen");
  // A failed ASSERT in a lambda leaves only the lambda: a missing button is reported and not
  // touched, but the test carries on with its next line.
  auto tap = [&](const std::string& file) {
    auto at = placeOf(e(), file);
    ASSERT_TRUE(at) << file;
    touch("began", at->x, at->y);
    touch("ended", at->x, at->y);
  };
  tap("btn_online_challenge_188x41_2x.png");
  // The login button must be in the scene before the next tap looks it up.
  runMs(300);
  tap("btn_fb_login_480x74.png");
  EXPECT_FALSE(pellimar::popupShowing);
  // The id comes from the profile answer, which follows the token. Waiting for both means the
  // profile round trip is over before the message is checked.
  ASSERT_TRUE(until([] { return fb::IsLoggedIn() && GetfbSavedData().fb_id.has_value(); }));
  EXPECT_EQ(message(), "Logged in to FB");
  EXPECT_EQ(events("Called fb_utils.LoginOnly()"), 1);
  EXPECT_EQ(e().scenes().currentName(), "title_screen");

  // This is the button that raised the login popup above; with a player signed in, the same tap
  // changes the scene.
  tap("btn_online_challenge_188x41_2x.png");
  runMs(400);
  EXPECT_EQ(e().scenes().currentName(), "leaderboard");
  EXPECT_FALSE(pellimar::popupShowing);
}

// --- Graph failures: the failure event, the command dropped, one profile request. ----

struct ProfileFailure {
  // Becomes the last part of the test's name, so it must be unique in the suite and hold only
  // letters, digits and underscores.
  const char* name;
  // Runs after start(), so a case that changes a setting has to call fb::load() itself to have it
  // read again.
  std::function<void(SocialTest&)> arrange;
};

class ProfileFailureTest : public SocialTest, public ::testing::WithParamInterface<ProfileFailure> {};

TEST_P(ProfileFailureTest, DropsThePictureAndAsksForTheProfileOnce) {
  start();
  GetParam().arrange(*this);
  fb::network().timeouts.requestMs = 1000;  // the stalled profile gives up after this
  fb::UploadScreenShot(sceneView(e()), "Success");
  const long framesBefore = e().frameCount();
  // The number in the event is the pending command, 1 for the picture here and 3 for an instant
  // post further down. The event is therefore written before the command is dropped.
  ASSERT_TRUE(until([&] { return events("FB API call failure. fbCurrentCommand = 1") == 1; }));
  settle();
  EXPECT_EQ(GetfbSavedData().fbCurrentCommand, fb::NO_COMMAND);
  EXPECT_FALSE(GetfbSavedData().fb_id.has_value());
  // At most one, not exactly one: the refused case never reaches this server and records none,
  // while the others record the single request that failed.
  EXPECT_LE(requestsTo("GET", "/me").size(), 1u);
  EXPECT_TRUE(requestsTo("POST", "/me/photos").empty());
  EXPECT_EQ(events("fbCalledMe successful"), 0);
  EXPECT_TRUE(commands("Games_NewUser").empty());
  // Frames must go on being drawn while the request fails, even when the profile stalls until its
  // time-out.
  EXPECT_GT(e().frameCount(), framesBefore + 20);
}

// Starting a server and stopping it yields a port that was free a moment ago and has no listener
// now, so a connection to it is refused at once. The port is read while the server still runs.
std::string closedPortAddress() {
  FakeServer gone;
  gone.start();
  int port = gone.port();
  gone.stop();
  return "https://127.0.0.1:" + std::to_string(port);
}

INSTANTIATE_TEST_SUITE_P(
    Graph, ProfileFailureTest,
    ::testing::Values(
        ProfileFailure{"Refused",
                       [](SocialTest& t) {
                         // The graph host takes no connection; sign-in still works.
                         t.env_.set("PELLIMAR_FB_GRAPH_ADDRESS", closedPortAddress().c_str());
                         pellimar::loadSettings();
                         fb::load();
                       }},
        ProfileFailure{"ServerError", [](SocialTest& t) { t.social_->setProfileAnswer(R"({"oops":1})", 500); }},
        ProfileFailure{"Stalls", [](SocialTest& t) { t.server_->route("GET", "/me", FakeAnswer::stalled()); }},
        ProfileFailure{"NotJson", [](SocialTest& t) { t.social_->setProfileAnswer("<html>no</html>"); }},
        ProfileFailure{"NoId", [](SocialTest& t) { t.social_->setProfileAnswer(R"({"name":"Ada"})"); }},
        ProfileFailure{"IdNotDigits", [](SocialTest& t) { t.social_->setProfileAnswer(R"({"id":"12a45"})"); }},
        ProfileFailure{"IdTooLong",
                       [](SocialTest& t) { t.social_->setProfileAnswer(R"({"id":")" + std::string(33, '7') + "\"}"); }},
        ProfileFailure{"IdAsFraction", [](SocialTest& t) { t.social_->setProfileAnswer(R"({"id":1.5})"); }},
        ProfileFailure{"Nested5000Deep",
                       [](SocialTest& t) {
                         t.social_->setProfileAnswer(R"({"id":"4242","name":)" + pellimar_test::nestedArrays(5000) + "}");
                       }},
        ProfileFailure{"Nested65000Deep",
                       [](SocialTest& t) {
                         t.social_->setProfileAnswer(R"({"id":"4242","name":)" + pellimar_test::nestedArrays(65000) + "}");
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// A token answer is taken only as a whole: one nested past any real answer is no token.
TEST_F(SocialTest, ATokenAnswerNestedTooDeepIsAFailedSignIn) {
  start();
  server_->route("POST", "/oauth/access_token",
                 FakeAnswer::json(R"({"access_token":"tok123","x":)" + pellimar_test::nestedArrays(65000) + "}"));
  fb::RequestsDialog();
  ASSERT_TRUE(until([&] { return events("FB login failed or canceled") == 1; }));
  settle();
  EXPECT_FALSE(fb::IsLoggedIn());
  EXPECT_EQ(GetfbSavedData().fbCurrentCommand, fb::INVITE_FRIENDS);
  EXPECT_EQ(events("FB login successful"), 0);
}

TEST_F(SocialTest, ARefusedTokenIsForgottenSoTheNextActionSignsInAgain) {
  start();
  signIn();
  social_->revokeTokens();
  fb::PostOptions hello;
  hello.message = "Hello";
  fb::PostToFeedInstantly(hello);
  ASSERT_TRUE(until([&] { return events("FB API call failure. fbCurrentCommand = 3") == 1; }));
  EXPECT_FALSE(fb::IsLoggedIn());
  EXPECT_TRUE(storedValue(e().credentials(), "fb_access_token") == std::nullopt);

  const size_t urlsBefore = urlsOpened();
  fb::LoginOnly();
  ASSERT_TRUE(until([&] { return social_->tokens().size() == 1; }));
  EXPECT_EQ(urlsOpened(), urlsBefore + 1);
}

TEST_F(SocialTest, AnInstantPostCountsItsPostId) {
  env_.set("PELLIMAR_CONTENT_HOST", "pictures.example");
  start();
  signIn();
  fb::PostOptions post;
  post.message = "Stacked it";
  post.link = "https://example.invalid/a b";
  fb::PostToFeedInstantly(post);
  ASSERT_TRUE(until([] { return GetfbSavedData().fbNumPostInstant == 1; }));
  auto posts = requestsTo("POST", "/me/feed");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].param("message"), "Stacked it");
  EXPECT_EQ(posts[0].param("link"), "https://example.invalid/a b");
  EXPECT_EQ(posts[0].param("name"), "Pellimar");
  EXPECT_EQ(posts[0].param("picture"), "https://pictures.example/zq_icon_128x128_FB.png");
  EXPECT_NE(posts[0].body.find("link=https%3A%2F%2Fexample%2Einvalid%2Fa+b"), std::string::npos) << posts[0].body;
  EXPECT_EQ(events("FB POST_INSTANT successful"), 1);
}

// --- Dialogs ---------------------------------------------------------------------------

struct DialogCase {
  const char* name;
  FakeSocialNetwork::Dialog answer;
  // True opens the invitation dialog, false the feed dialog.
  bool invite;
  const char* message;  // what shows after the answer
  // Expected saved count of feed posts: 1 only where the post was sent, and 0 for invitations,
  // which must not touch it.
  int feedCount;
};

class DialogAnswerTest : public SocialTest, public ::testing::WithParamInterface<DialogCase> {};

// The dropped command is the signal that the dialog is over, whichever way it ended. Message,
// count and listener are read after it, so the client must have settled all three by then.
TEST_P(DialogAnswerTest, ShowsThePartsMessageAndDropsTheCommand) {
  const DialogCase& c = GetParam();
  start();
  signIn();
  social_->setDialog(c.answer);
  fb::network().timeouts.browserMs = 2000;  // game time, for the page that never answers
  if (c.invite) fb::RequestsDialog();
  else fb::PostToFeedViaDialog();
  ASSERT_TRUE(until([&] { return GetfbSavedData().fbCurrentCommand == fb::NO_COMMAND; }, 1000));
  EXPECT_EQ(message(), c.message);
  EXPECT_EQ(GetfbSavedData().fbNumDialogFeed, c.feedCount);
  // The listener must be closed after a time-out too, not only after an answer.
  EXPECT_FALSE(e().loopbackRedirect().waiting());
}

// A page that never answers ends with the same message as one the player closed. The sent
// invitation has a test of its own, since its answer is logged as unknown.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogAnswerTest,
    ::testing::Values(DialogCase{"FeedPosted", FakeSocialNetwork::Dialog::Send, false, "Posted successfully to Facebook", 1},
                      DialogCase{"FeedClosed", FakeSocialNetwork::Dialog::Close, false, "Post not made", 0},
                      DialogCase{"FeedNeverAnswered", FakeSocialNetwork::Dialog::NoAnswer, false, "Post not made", 0},
                      DialogCase{"InviteClosed", FakeSocialNetwork::Dialog::Close, true, "Invites canceled", 0},
                      DialogCase{"InviteNeverAnswered", FakeSocialNetwork::Dialog::NoAnswer, true, "Invites canceled", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SocialTest, ASentInvitationIsAnUnknownAnswerWithoutSecrets) {
  start();
  signIn();
  fb::RequestsDialog(fb::RequestsOptions{.message = "Can you beat my high scores in Pellimar?", .to = "1003"});
  ASSERT_TRUE(until([] { return GetfbSavedData().fbCurrentCommand == fb::NO_COMMAND; }));
  auto pages = requestsTo("GET", "/dialog/apprequests");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].param("to"), "1003");
  EXPECT_EQ(pages[0].param("message"), "Can you beat my high scores in Pellimar?");
  EXPECT_EQ(pages[0].param("app_id"), kTestAppId);
  // The event is matched as a whole, so a token or any other value added to the logged answer
  // would fail the test. Though unknown, the answer still ends the command.
  EXPECT_EQ(events("FB SHOW_DIALOG unknown response: request=8001&to=1003"), 1);
}

TEST_F(SocialTest, ARecipientThatIsNotAnIdIsLeftOut) {
  start();
  signIn();
  fb::RequestsOptions options;
  // Pasted into the address as it stands, this would add a second recipient, 666. The client drops
  // the whole value rather than sending a part of it.
  options.to = "1003&to=666";
  fb::RequestsDialog(options);
  ASSERT_TRUE(until([] { return GetfbSavedData().fbCurrentCommand == fb::NO_COMMAND; }));
  auto pages = requestsTo("GET", "/dialog/apprequests");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].query.find("&to="), std::string::npos) << pages[0].query;
  // With no message in the options, the client sends its own text.
  EXPECT_NE(pages[0].param("message").find("Play Pellimar with me! "), std::string::npos);
}

// Each cancelled load makes the client open the page again until the run's two retries are used
// up: 1 + 2 = 3 pages, and 3 events.
TEST_F(SocialTest, ACancelledPageLoadRetriesTwiceInARunThenAsksToTryAgain) {
  start();
  signIn();
  social_->setDialog(FakeSocialNetwork::Dialog::PageLoadCancelled);
  fb::PostToFeedViaDialog();
  ASSERT_TRUE(until([&] { return message() == "Post error; please try again"; }));
  settle();
  EXPECT_EQ(requestsTo("GET", "/dialog/feed").size(), 3u);  // the first and two retries
  // The command stays pending here, unlike after a closed dialog, where it is dropped.
  EXPECT_EQ(GetfbSavedData().fbCurrentCommand, fb::SHOW_DIALOG);
  EXPECT_EQ(events("FB SHOW_DIALOG unknown response: error_code=-999&error_domain=NSURLErrorDomain"), 3);

  // The retries are spent for the run: the next cancelled load asks at once.
  fb::PostToFeedViaDialog();
  ASSERT_TRUE(until([&] { return requestsTo("GET", "/dialog/feed").size() == 4; }));
  // A retry would arrive only after the fourth page, so the count is taken again once things are
  // quiet.
  settle();
  EXPECT_EQ(requestsTo("GET", "/dialog/feed").size(), 4u);
  EXPECT_EQ(message(), "Post error; please try again");
}

TEST_F(SocialTest, ALatePictureAnswerLeavesTheNewerInvitationPending) {
  start();
  signIn();
  FakeAnswer late = FakeAnswer::json(R"({"id":"1","post_id":"2_3"})");
  // Holds the answer back until releaseStalls(), which fixes the order: upload sent, invitation
  // opened, upload answered.
  late.stall = true;
  server_->route("POST", "/me/photos", late);
  // Frames have to run on while the upload is unanswered, because the invitation is opened in
  // between.
  e().http().setWaitForAnswers(false);
  social_->setDialog(FakeSocialNetwork::Dialog::NoAnswer);  // the invitation's page stays open
  fb::UploadScreenShot(sceneView(e()), "Success");
  // The upload must be on its way before the invitation replaces it as the current command.
  ASSERT_TRUE(framesUntil([&] { return requestsTo("POST", "/me/photos").size() == 1; }));
  fb::RequestsDialog();
  ASSERT_TRUE(framesUntil([&] { return requestsTo("GET", "/dialog/apprequests").size() == 1; }));
  server_->releaseStalls();  // the upload's answer arrives only now
  ASSERT_TRUE(framesUntil([] { return GetfbSavedData().fbNumPhotoUpload == 1; }));
  // The late answer is counted and shown, but it may clear only its own command; clearing the
  // current one would lose the invitation.
  EXPECT_EQ(GetfbSavedData().fbCurrentCommand, fb::INVITE_FRIENDS);
  EXPECT_EQ(message(), "Picture saved to Facebook");
  EXPECT_TRUE(e().loopbackRedirect().waiting());
}

// --- Sign-ins that fail ------------------------------------------------------------------

struct FailedSignIn {
  const char* name;
  FakeSocialNetwork::SignIn signIn;
  bool waitsForTheTimeOut;  // the redirect is turned away and the sign-in waits on
};

void PrintTo(const FailedSignIn& f, std::ostream* os) { *os << f.name; }

class FailedSignInTest : public SocialTest, public ::testing::WithParamInterface<FailedSignIn> {};

TEST_P(FailedSignInTest, KeepsTheCommandAndClosesTheListener) {
  start();
  social_->setSignIn(GetParam().signIn);
  fb::network().timeouts.browserMs = 1000;
  fb::RequestsDialog();
  settle();
  EXPECT_EQ(e().loopbackRedirect().waiting(), GetParam().waitsForTheTimeOut);
  EXPECT_EQ(events("FB login failed or canceled"), GetParam().waitsForTheTimeOut ? 0 : 1);
  ASSERT_TRUE(until([&] { return events("FB login failed or canceled") == 1; }));
  settle();
  EXPECT_EQ(GetfbSavedData().fbCurrentCommand, fb::INVITE_FRIENDS);
  EXPECT_FALSE(e().loopbackRedirect().waiting());
  EXPECT_TRUE(social_->tokens().empty());
  EXPECT_FALSE(fb::IsLoggedIn());
  EXPECT_EQ(events("FB login successful"), 0);
}

INSTANTIATE_TEST_SUITE_P(SignIn, FailedSignInTest,
                         ::testing::Values(FailedSignIn{"Refused", FakeSocialNetwork::SignIn::Refuse, false},
                                           FailedSignIn{"WrongState", FakeSocialNetwork::SignIn::WrongState, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SocialTest, ASignInLeftOpenTimesOutAsAFailedLogin) {
  start();
  // This page never redirects back, so only the browser time-out can end the sign-in.
  server_->route("GET", "/oauth/authorize", FakeAnswer::text("<html>Log in</html>"));
  fb::network().timeouts.browserMs = 1000;
  fb::LoginOnly();
  // 1200 ms of running passes the 1000 ms limit set above by 200 ms.
  runMs(1200);
  EXPECT_EQ(events("FB login failed or canceled"), 1);
  EXPECT_FALSE(e().loopbackRedirect().waiting());
}

TEST_F(SocialTest, WithoutTheSettingsTheClientIsInert) {
  // Plain http in place of https is enough to make the client treat sign-in as not set up. It is
  // set before start(), so the client never sees a usable address.
  env_.set("PELLIMAR_FB_SIGNIN_ADDRESS", ("http://127.0.0.1:" + std::to_string(server_->port()) + "/oauth/authorize").c_str());
  start();
  const size_t urlsBefore = urlsOpened();
  fb::LoginOnly();
  fb::RequestsDialog();
  settle();
  EXPECT_EQ(urlsOpened(), urlsBefore);
  EXPECT_EQ(server_->requestCount(), 0u);
  EXPECT_FALSE(loggedStartingWith("Called fb_utils."));
  EXPECT_FALSE(fb::IsLoggedIn());
  EXPECT_EQ(GetfbSavedData().fbNumStartup, 1);  // the record is still loaded and counted
}

TEST_F(SocialTest, OnlyAStatus0AnswerCountsTheRegistration) {
  start();
  // Every login registers the player again, so each answer gets its own login.
  const FakeAnswer refusals[] = {
      FakeAnswer::json(R"({"status":1})"),   FakeAnswer::json(R"({"status":"0"})"),
      FakeAnswer::json(R"({"ok":true})"),    FakeAnswer::json(R"([{"status":0}])"),
      FakeAnswer::text("<html>0</html>"),
  };
  // Only the integer 0 under "status" at the top level counts: the string "0" fails, and so does
  // the right object wrapped in a list.
  for (const FakeAnswer& refusal : refusals) {
    SCOPED_TRACE(refusal.body);
    server_->route("POST", "/kd/s/CP", refusal);
    const size_t before = commands("Games_NewUser").size();
    fb::LoginOnly();
    ASSERT_TRUE(until([&] { return commands("Games_NewUser").size() == before + 1; }));
    // The wait above ends when the request is recorded, before its answer is handled. The flag was
    // false already, so without settling the next check would prove nothing.
    settle();
    EXPECT_FALSE(GetfbSavedData().fbUploadedToServer);
    EXPECT_NE(recordFile().find("fbUploadedToServer=false~"), std::string::npos) << recordFile();
  }
  server_->route("POST", "/kd/s/CP", FakeAnswer::json(R"({"status":0})"));
  fb::LoginOnly();
  ASSERT_TRUE(until([] { return GetfbSavedData().fbUploadedToServer; }));
  EXPECT_NE(recordFile().find("fbUploadedToServer=true~"), std::string::npos) << recordFile();
}

TEST_F(SocialTest, TheRegistrationLeavesTheTokenOutOverPlainHttp) {
  start();
  signIn();
  FakeServer plain;
  addMakerRoutes(plain);
  ASSERT_TRUE(plain.start());
  env_.set("PELLIMAR_GAME_SERVER_HOST", ("127.0.0.1:" + std::to_string(plain.port())).c_str());
  env_.set("PELLIMAR_GAME_SERVER_SCHEME", "http");
  pellimar::loadSettings();
  pellimar::_useHTTPS = false;
  fb::load();
  fb::StartupLogin();
  ASSERT_TRUE(until([&] { return plain.requestCount() == 1; }));
  const RecordedRequest r = plain.requests()[0];
  EXPECT_EQ(r.param("Command"), "Games_NewUser");
  EXPECT_EQ(r.param("fid"), FakeSocialNetwork::kUserId);
  EXPECT_EQ(r.body.find("ftok"), std::string::npos) << r.body;
  EXPECT_TRUE(GetfbSavedData().fbUploadedToServer);
  plain.stop();
}

// The player signed in on an earlier run; this start's store is slow to say so. The
// title's start-up login waits for the answer, and starts only if the title still
// shows when it comes.
class LateStoreAnswerTest;
struct LateStoreAnswer {
  const char* name;
  std::function<void(LateStoreAnswerTest&)> meanwhile;
  bool signsIn;
};

class LateStoreAnswerTest : public SocialTest, public ::testing::WithParamInterface<LateStoreAnswer> {
 public:
  // Starts the game on the title with the store given, as a desktop run does.
  void startOnTheTitle(std::unique_ptr<platform::CredentialStore> store) {
    writeFile(h_->dir().file("fb.txt"), "fbNumLogin=1~fb_id=77~fb_first_name=Ada~");
    registerStandInScene(e());
    pellimar::config(e());
    e().setCredentialStore(std::move(store));
    pellimar::main(e(), recordingServices(log_), "title_screen");
    fb::network().timeouts.requestMs = 2000;
  }
  void leaveTheTitle() {
    e().scenes().gotoScene("stand_in");
    settle();
  }
};

TEST_P(LateStoreAnswerTest, StartsTheTitlesLoginOnlyWhileTheTitleShows) {
  auto keyring = std::make_shared<FakeKeyringState>();
  keyring->items["fb_access_token"] = "EAAB-stored";
  keyring->holdsAnswers = true;
  startOnTheTitle(desktopStoreWith(keyring, h_->dir().path()));
  runMs(600);
  ASSERT_EQ(e().scenes().currentName(), "title_screen");
  EXPECT_EQ(events("Called fb_utils.StartupLogin()"), 0) << "nothing is known yet";
  EXPECT_FALSE(fb::IsLoggedIn());
  GetParam().meanwhile(*this);
  keyring->holdsAnswers = false;
  settle();
  EXPECT_TRUE(fb::IsLoggedIn()) << "the token is known either way";
  EXPECT_EQ(events("Called fb_utils.StartupLogin()"), GetParam().signsIn ? 1 : 0);
  EXPECT_EQ(events("FB login successful"), GetParam().signsIn ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Store, LateStoreAnswerTest,
    ::testing::Values(LateStoreAnswer{"TheTitleStillShows", [](LateStoreAnswerTest&) {}, true},
                      LateStoreAnswer{"ThePlayerHasMovedOn", [](LateStoreAnswerTest& t) { t.leaveTheTitle(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A Secret Service that takes its name on the session bus and never answers: start-up
// and the frames go on, and once the wait for it is over the token an earlier run kept
// in the sealed file signs the player in.
TEST_F(LateStoreAnswerTest, AKeyringThatNeverAnswersHoldsNoFrameUpAndTheSealedFileServes) {
  PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon is needed (scripts/install-deps.sh installs it)";
  SilentSecretService silent(bus.address());
  ASSERT_TRUE(silent.ownsTheName());
  TempDir config;
  env_.set("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str());
  env_.set("XDG_RUNTIME_DIR", nullptr);
  env_.set("XDG_CONFIG_HOME", config.path().c_str());
  const std::string app = platform::appIdentity().title;
  ASSERT_TRUE(platform::SealedFileStore(h_->dir().file("credentials.sealed"), config.file(app + "/credentials.key"))
                  .set("fb_access_token", "EAAB-sealed"));

  startOnTheTitle(platform::openCredentialStore(
      {.appName = app, .documentsDir = h_->dir().path(), .secretServiceWaitMs = 3000}));
  EXPECT_TRUE(e().credentials().busy()) << "start-up did not wait for the keyring";
  int framesWhileWaiting = 0;
  auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (e().credentials().busy() && std::chrono::steady_clock::now() < bound) {
    e().frame();
    ++framesWhileWaiting;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(e().credentials().busy()) << "the keyring is given up within the bound";
  EXPECT_GT(framesWhileWaiting, 30);
  EXPECT_EQ(e().credentials().kind(), platform::CredentialStore::Kind::SealedFile);
  EXPECT_EQ(e().scenes().currentName(), "title_screen");
  ASSERT_TRUE(until([&] { return events("FB login successful") == 1; }));
  EXPECT_EQ(events("Called fb_utils.StartupLogin()"), 1);
  EXPECT_TRUE(fb::IsLoggedIn());
}

}  // namespace
}  // namespace pellimar_test
