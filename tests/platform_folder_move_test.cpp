// Moving a folder's contents up into the folder that replaces it: files and folders
// move, nothing is moved over an entry already there, links are never followed (neither
// in the folder nor in the folder's place), and the old folder goes only when empty.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/folder_move.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using pellimar_test::readFile;
using pellimar_test::TempDir;
using pellimar_test::writeFile;

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(PlatformFolderMove, FilesAndFoldersMoveUpNothingIsReplacedLinksStay) {
  TempDir dir;
  const std::string into = dir.file("Game"), from = into + "/Game", outside = dir.file("outside.txt");
  fs::create_directories(from + "/pictures");
  writeFile(from + "/data.txt", "old saved game");
  writeFile(from + "/pictures/fb1.jpg", "picture");
  writeFile(from + "/fb.txt", "old social record");
  writeFile(into + "/fb.txt", "newer social record");
  writeFile(outside, "not the game's");
  fs::create_symlink(outside, from + "/twitter.txt");
  fs::create_directory(from + "/Game");  // the folder's own name: taken by the folder itself
  ASSERT_EQ(::mkfifo((from + "/pipe").c_str(), 0600), 0);

  EXPECT_EQ(sorted(platform::moveFolderContents(from, into)),
            (std::vector<std::string>{"Game", "fb.txt", "pipe", "twitter.txt"}));
  EXPECT_EQ(readFile(into + "/data.txt"), "old saved game");
  EXPECT_EQ(readFile(into + "/pictures/fb1.jpg"), "picture");
  EXPECT_EQ(readFile(into + "/fb.txt"), "newer social record") << "never moved over what is there";
  EXPECT_EQ(readFile(from + "/fb.txt"), "old social record");
  EXPECT_FALSE(fs::exists(fs::symlink_status(into + "/twitter.txt")));
  EXPECT_TRUE(fs::is_symlink(from + "/twitter.txt"));
  EXPECT_EQ(readFile(outside), "not the game's");
  EXPECT_FALSE(fs::exists(into + "/data.txt.tmp")) << "no copy made";
}

TEST(PlatformFolderMove, TheEmptiedFolderGoesAndALinkInItsPlaceIsNotFollowed) {
  TempDir dir;
  const std::string into = dir.file("Game"), from = into + "/Game";
  fs::create_directories(from);
  writeFile(from + "/data.txt", "saved");
  EXPECT_TRUE(platform::moveFolderContents(from, into).empty());
  EXPECT_FALSE(fs::exists(from));
  EXPECT_EQ(readFile(into + "/data.txt"), "saved");

  // A link where the folder was: what it points to is not touched.
  const std::string elsewhere = dir.file("elsewhere");
  fs::create_directories(elsewhere);
  writeFile(elsewhere + "/secret.txt", "someone else's");
  fs::create_directory_symlink(elsewhere, from);
  EXPECT_TRUE(platform::moveFolderContents(from, into).empty());
  EXPECT_EQ(readFile(elsewhere + "/secret.txt"), "someone else's");
  EXPECT_FALSE(fs::exists(into + "/secret.txt"));
  EXPECT_TRUE(fs::is_symlink(from));

  EXPECT_TRUE(platform::moveFolderContents(dir.file("missing"), into).empty());
}

}  // namespace
