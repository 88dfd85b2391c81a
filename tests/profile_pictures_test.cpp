// The leaderboard's profile pictures: only a real id is looked up or fetched, and only a
// whole picture answered with 200 is kept, in the documents directory and nowhere else;
// a download that ends after the screen was left only leaves its file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "game_server_fixture.h"
#include "online/profile_pictures.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/scenes.h"

namespace {

using nlohmann::json;
using pellimar_test::FakeAnswer;
using pellimar_test::GameServerTest;
using pellimar_test::RecordedRequest;
namespace fs = std::filesystem;

std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

class ProfilePictures : public GameServerTest {
 protected:
  void serveBoardOf(const std::vector<std::string>& uids) {
    json global = json::array();
    for (auto& uid : uids) global.push_back({{"UID", uid}, {"Name", "P" + uid}, {"ScorePoints", 3}});
    std::string board = json{{"status", 0}, {"level_id", "Simple Start"}, {"global", global}}.dump();
    answerCommands(FakeAnswer::json(board));
  }
  static FakeAnswer jpegAnswer(unsigned rgb, int delayMs = 0) {
    FakeAnswer jpeg;
    jpeg.body = pellimar_test::fakeProfileJpeg(40, 40, rgb);
    jpeg.contentType = "image/jpeg";
    jpeg.delayMs = delayMs;
    return jpeg;
  }
  std::vector<std::string> pictureRequests() {
    std::vector<std::string> out;
    for (auto& r : server_.requests())
      if (r.method == "GET") out.push_back(r.path);
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(ProfilePictures, OnlyAWholePictureOfARealIdIsKept) {
  FakeAnswer jpeg;
  jpeg.body = pellimar_test::fakeProfileJpeg(50, 50, 0x3a7bd5);
  jpeg.contentType = "image/jpeg";
  FakeAnswer html = FakeAnswer::text("<html><body>Sign in to see this</body></html>");
  html.contentType = "text/html";
  // The same picture over plain http, where no picture may come from.
  pellimar_test::FakeServer plain;
  plain.route("GET", "/4.jpg", jpeg);
  ASSERT_TRUE(plain.start());
  server_.route("GET", "/1/picture", jpeg);
  server_.route("GET", "/2/picture", FakeAnswer::text("not found", 404));
  server_.route("GET", "/3/picture", html);
  server_.route("GET", "/4/picture", FakeAnswer::redirect(plain.url("/4.jpg")));
  server_.route("GET", "/5/picture", FakeAnswer::redirect(server_.url("/kept/5.jpg")));
  server_.route("GET", "/kept/5.jpg", jpeg);
  server_.route("GET", "/6/picture", FakeAnswer::redirect(server_.url("/6/picture")));  // without end
  // A cached file that is no picture goes, and is fetched anew.
  pellimar_test::writeFile(platform::documentsPath("fb3.jpg"), "garbage");

  serveBoardOf({"1", "2", "3", "4", "5", "6", "../x"});
  auto asked = [&](const std::string& uid) {
    auto paths = pictureRequests();
    return static_cast<size_t>(std::count(paths.begin(), paths.end(), "/" + uid + "/picture"));
  };
  // Rows ask for their pictures as they come into view: the board is scrolled down
  // once the first rows' downloads have ended, for the rest.
  auto visit = [&] {
    const size_t before = asked("6");
    openBoard("Simple Start");
    ASSERT_TRUE(framesUntil([&] { return board().pendingDownloads == 0; }));
    EXPECT_EQ(images("fb1.jpg").size(), 1u);
    board().table->scrollToIndex(board().table->rowCount());
    ASSERT_TRUE(framesUntil([&] { return asked("6") > before && board().pendingDownloads == 0; }));
  };

  visit();
  for (const char* uid : {"1", "2", "3", "4", "5"}) EXPECT_EQ(asked(uid), 1u) << uid;
  EXPECT_LE(asked("6"), 1u + platform::HttpRequest::kMaxRedirects) << "a few redirects at most";
  EXPECT_EQ(plain.requestCount(), 0u) << "nothing followed from https to http";
  auto files = filesIn(platform::documentsDir());
  std::erase_if(files, [](const std::string& f) { return f.rfind("fb", 0) != 0 || f == "fb.txt"; });
  EXPECT_EQ(files, (std::vector<std::string>{"fb1.jpg", "fb5.jpg"}));
  const fs::path above = fs::path(platform::documentsDir()).parent_path();
  for (const fs::path& p : {above / "x.jpg", above / "x.jpg.download", fs::path(platform::documentsPath("fb.."))})
    EXPECT_FALSE(fs::exists(p)) << p;
  // The rows were drawn again with the picture that came.
  EXPECT_EQ(images("fb5.jpg").size(), 1u);

  // The next visit shows the cached pictures, and asks again for those that did not come.
  enter("stand_in");
  const size_t loops = asked("6");
  visit();
  for (const char* uid : {"1", "5"}) EXPECT_EQ(asked(uid), 1u) << uid << " from the cache";
  for (const char* uid : {"2", "3", "4"}) EXPECT_EQ(asked(uid), 2u) << uid << " again";
  EXPECT_LE(asked("6"), 2 * loops);
}

TEST_F(ProfilePictures, WhatDownloadsOfAKilledRunLeftIsGoneAtTheNextStart) {
  pellimar_test::TempDir outside;
  const std::string elsewhere = outside.file("id_ed25519");
  pellimar_test::writeFile(elsewhere, "-----BEGIN OPENSSH PRIVATE KEY-----");
  const std::string jpeg = pellimar_test::fakeProfileJpeg(20, 20, 0x3a7bd5);
  struct Left {
    const char* name;
    bool link;  // a link to the outside file, else a file of half a picture
    bool gone;
  };
  const Left left[] = {
      {"fb9.jpg.download.part-Ab12Cd", false, true},
      {"fb9.jpg.download", false, true},
      {"fb8.jpg.download.part-XyZ789", true, true},
      // Not a picture download's: left alone.
      {"fb9.jpg", false, false},
      {"fb.txt.part-abc123", false, false},
      {"notes.download.part-abc123", false, false},
      {"fbx.jpg.download.part-abc123", false, false},
      {"fb9.jpg.download.part-ab", false, false},
  };
  for (const auto& l : left) {
    const std::string path = platform::documentsPath(l.name);
    if (l.link) fs::create_symlink(elsewhere, path);
    else pellimar_test::writeFile(path, jpeg.substr(0, jpeg.size() / 2));
  }
  pellimar::leaderboard_utils::load();  // as the next start does
  for (const auto& l : left)
    EXPECT_EQ(fs::exists(fs::symlink_status(platform::documentsPath(l.name))), !l.gone) << l.name;
  EXPECT_EQ(pellimar_test::readFile(elsewhere), "-----BEGIN OPENSSH PRIVATE KEY-----");
}

// A long board fetches only the pictures of the rows in view, a few at a time: a row
// that goes out of view takes back its picture while it still waits its turn.
TEST_F(ProfilePictures, ALongBoardFetchesThePicturesOfTheRowsInView) {
  e().http().setWaitForAnswers(false);
  const FakeAnswer slow = jpegAnswer(0x3ad56b, 200);
  std::vector<std::string> uids;
  for (int i = 1; i <= 1000; ++i) {
    uids.push_back(std::to_string(i));
    server_.route("GET", "/" + uids.back() + "/picture", slow);
  }
  serveBoardOf(uids);
  pellimar::leaderboard_utils::level_id = "Simple Start";
  e().scenes().gotoScene("leaderboard");
  ASSERT_TRUE(framesUntil([&] { return showing() && board().pendingDownloads > 0; }));
  const int inView = static_cast<int>(std::ceil(board().table->options().height / 75));
  EXPECT_EQ(board().pendingDownloads, inView);
  EXPECT_EQ(e().http().pendingCount(), static_cast<size_t>(pellimar::profile_pictures::kMaxDownloadsAtOnce));

  // Far down the board while the first three are on their way.
  board().table->scrollToIndex(600);
  size_t mostAtOnce = 0;
  ASSERT_TRUE(framesUntil([&] {
    mostAtOnce = std::max(mostAtOnce, e().http().pendingCount());
    return board().pendingDownloads == 0;
  }, 5000));
  EXPECT_LE(mostAtOnce, static_cast<size_t>(pellimar::profile_pictures::kMaxDownloadsAtOnce));
  std::vector<std::string> asked;
  for (auto& path : pictureRequests()) asked.push_back(path.substr(1, path.find('/', 1) - 1));
  std::vector<std::string> expected = {"1", "2", "3"};
  for (int row = 600; row < 600 + inView; ++row) expected.push_back(std::to_string(row + 1));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(asked, expected);
  // The rows in view show their pictures; the first rows' come with them when scrolled back.
  EXPECT_EQ(images("fb601.jpg").size(), 1u);
  board().table->scrollToIndex(0);
  frames(1);
  EXPECT_EQ(images("fb1.jpg").size(), 1u);
  ASSERT_TRUE(framesUntil([&] { return board().pendingDownloads == 0; }, 5000));
  EXPECT_EQ(images("fb4.jpg").size(), 1u) << "a picture taken back is asked for again";
}

TEST_F(ProfilePictures, ADownloadEndingAfterTheScreenWasLeftOnlyLeavesItsFile) {
  e().http().setWaitForAnswers(false);
  server_.route("GET", "/1/picture", jpegAnswer(0xd54a3a, 300));
  serveBoardOf({"1"});
  pellimar::leaderboard_utils::level_id = "Simple Start";
  e().scenes().gotoScene("leaderboard");
  ASSERT_TRUE(framesUntil([&] { return showing() && showing()->pendingDownloads == 1; }));
  e().scenes().gotoScene("stand_in");
  frames(1);
  ASSERT_EQ(e().scenes().currentName(), "stand_in");
  ASSERT_TRUE(framesUntil([] { return platform::fileExists(platform::documentsPath("fb1.jpg")); }));
  frames(3);
  EXPECT_EQ(e().scenes().currentName(), "stand_in");
}

}  // namespace
