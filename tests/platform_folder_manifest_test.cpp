// A folder checked against its manifest: every listed file there as a regular file, the
// manifest read without following a link and within its size, and a line that would
// lead out of the folder or is no path at all makes it damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/folder_manifest.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using Outcome = platform::FolderManifestCheck::Outcome;
using pellimar_test::TempDir;
using pellimar_test::writeFile;

// The same name is handed to the checker and joined to the folder when a test writes the manifest,
// so both sides look at one file.
constexpr const char* kManifest = "list.txt";

// The rows share one folder holding a.png, sub/b.mp3 and link.png, and differ just in the manifest
// text, so a changed outcome can come from nothing but the text.
TEST(PlatformFolderManifest, EveryListedFileIsThereAsARegularFile) {
  struct Row {
    std::string manifest;
    Outcome outcome;
    std::string problem;
    size_t listed, missing;
    std::string firstMissing;
  } rows[] = {
      {"a.png\nsub/b.mp3\n", Outcome::Complete, "", 2, 0, ""},
      {"a.png\nsub/b.mp3", Outcome::Complete, "", 2, 0, ""},
      {"a.png\nnone.png\nsub/b.mp3\nsub/none.json\n", Outcome::Incomplete, "", 4, 2, "none.png"},
      {"sub\n", Outcome::Incomplete, "", 1, 1, "sub"},
      {"link.png\n", Outcome::Incomplete, "", 1, 1, "link.png"},
      {"", Outcome::Damaged, "it lists no file", 0, 0, ""},
      {"\n", Outcome::Damaged, "it lists no file", 0, 0, ""},
      {"a.png\n\nsub/b.mp3\n", Outcome::Damaged, "line 2 is not a file below the folder", 0, 0, ""},
      {"none.png\n/etc/passwd\n", Outcome::Damaged, "line 2 is not a file below the folder", 0, 0, ""},
      {"sub/../a.png\n", Outcome::Damaged, "line 1 is not a file below the folder", 0, 0, ""},
      {"./a.png\n", Outcome::Damaged, "line 1 is not a file below the folder", 0, 0, ""},
      {"sub//b.mp3\n", Outcome::Damaged, "line 1 is not a file below the folder", 0, 0, ""},
      {"a.png\r\n", Outcome::Damaged, "line 1 is not a file below the folder", 0, 0, ""},
      {"sub\\b.mp3\n", Outcome::Damaged, "line 1 is not a file below the folder", 0, 0, ""},
      {std::string(1025, 'x') + "\n", Outcome::Damaged, "line 1 is not a file below the folder", 0, 0, ""},
  };
  TempDir dir;
  const std::string folder = dir.file("folder");
  // The folder "sub" exists, yet a line naming it counts as missing, because a listed entry has to
  // be a regular file.
  fs::create_directories(folder + "/sub");
  writeFile(folder + "/a.png", "a");
  writeFile(folder + "/sub/b.mp3", "b");
  // The link leads to a.png, a regular file in the same folder, so a check that followed links
  // would wrongly find link.png there.
  fs::create_symlink(folder + "/a.png", folder + "/link.png");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.manifest);
    writeFile(folder + "/" + kManifest, r.manifest);
    auto check = platform::checkFolderManifest(folder, kManifest);
    EXPECT_EQ(check.outcome, r.outcome);
    EXPECT_EQ(check.problem, r.problem);
    EXPECT_EQ(check.listed, r.listed);
    EXPECT_EQ(check.missing, r.missing);
    EXPECT_EQ(check.firstMissing, r.firstMissing);
  }
}

TEST(PlatformFolderManifest, TheManifestItselfIsBoundedAndNeverFollowed) {
  TempDir dir;
  const std::string folder = dir.file("folder"), manifest = folder + "/" + kManifest;
  fs::create_directories(folder);
  writeFile(folder + "/a.png", "a");
  // A folder without a manifest has an outcome of its own, apart from one that is there but cannot
  // be read.
  EXPECT_EQ(platform::checkFolderManifest(folder, kManifest).outcome, Outcome::NoManifest);

  // The linked text is a valid manifest whose one file exists, so following the link would give
  // Complete instead of Unreadable.
  writeFile(dir.file("elsewhere.txt"), "a.png\n");
  fs::create_symlink(dir.file("elsewhere.txt"), manifest);
  auto link = platform::checkFolderManifest(folder, kManifest);
  EXPECT_EQ(link.outcome, Outcome::Unreadable);
  EXPECT_EQ(link.problem, "it is a link");
  // This takes away the link and leaves its target; the path must be free before a folder can be
  // made there.
  fs::remove(manifest);

  fs::create_directory(manifest);
  EXPECT_EQ(platform::checkFolderManifest(folder, kManifest).problem, "it is a folder");
  fs::remove(manifest);

  std::string many;
  // The <= writes one line more than the limit, 20001 for 20000. At 6 bytes a line that is 120006
  // bytes, well within the size limit, so the count alone refuses it.
  for (size_t i = 0; i <= platform::kMaxManifestEntries; ++i) many += "a.png\n";
  writeFile(manifest, many);
  auto tooMany = platform::checkFolderManifest(folder, kManifest);
  EXPECT_EQ(tooMany.outcome, Outcome::Damaged);
  EXPECT_EQ(tooMany.problem, "it lists more than 20000 files");

  // One byte too many, and nothing but empty lines: if the text were judged it would be Damaged,
  // so Unreadable shows that the size decides first.
  writeFile(manifest, std::string(platform::kMaxManifestBytes + 1, '\n'));
  auto large = platform::checkFolderManifest(folder, kManifest);
  EXPECT_EQ(large.outcome, Outcome::Unreadable);
  EXPECT_EQ(large.problem, "it is larger than 1048576 bytes");
}

}  // namespace
