// Loading the social-network record at start-up: defaults, the start count, the age of
// a pending command, a token left in the file, and what a changed file may not choose.
#include <functional>
#include <string>

#include "fake_keyring.h"
#include "online/fb_utils.h"
#include "stored_credentials.h"
#include "test_support.h"

namespace pellimar_test {
namespace {

namespace fb = pellimar::fb_utils;

constexpr double kStart = 1767225600;  // the headless wall clock at the first frame

// Record entry for a command set that long before the start: at(181) stands for 1767225600 - 181 =
// 1767225419. The closing "~" lets it be appended to other entries.
std::string at(double secondsBeforeStart) {
  return "fbLastCommandSetTime=" + pellimar::formatNumber(kStart - secondsBeforeStart) + "~";
}

// One record file and what must hold after loading it. The check sees both the loaded data and the
// file as it stands afterwards, so a case can test what is kept in memory and what is written
// back.
struct LoadCase {
  const char* name;
  std::string file;  // "fb.txt" before the start; empty: no file
  std::function<void(const fb::FbSavedData&, const std::string& savedText)> check;
};

class FbRecordLoadTest : public HeadlessEngineTest, public ::testing::WithParamInterface<LoadCase> {};

// The file has to be in place before the load, and is read again only after it, so savedText shows
// what the load itself wrote. With an empty text no file is created here.
TEST_P(FbRecordLoadTest, Loads) {
  const LoadCase& c = GetParam();
  if (!c.file.empty()) writeFile(h_->dir().file("fb.txt"), c.file);
  pellimar::config(e());
  fb::load();
  c.check(fb::GetfbSavedData(), readFile(h_->dir().file("fb.txt")));
}

// A pending photo upload with its time left out on purpose: cases append at(...) to choose its
// age, or use it bare to show that a command of unknown age is not kept.
const std::string kPhotoPending = "fbCurrentCommand=1~fbCurrentParams:message=Stacked~fbCurrentDialogMethod=feed~";

INSTANTIATE_TEST_SUITE_P(
    Record, FbRecordLoadTest,
    ::testing::Values(
        LoadCase{"NoFileGivesTheDefaultsAndIsWritten", "",
                 [](const fb::FbSavedData& d, const std::string& saved) {
                   EXPECT_EQ(d.fbCurrentCommand, fb::NO_COMMAND);
                   EXPECT_EQ(d.fbCurrentDialogMethod, "feed");
                   EXPECT_FALSE(d.fbLastCommandSetTime);
                   // The count is already 1 because this very load counts as a start.
                   EXPECT_EQ(d.fbNumStartup, 1);
                   EXPECT_EQ(d.fbNumLogin, 0);
                   EXPECT_FALSE(d.fbUploadedToServer);
                   EXPECT_FALSE(d.fb_id);
                   EXPECT_NE(saved.find("fbNumStartup=1~"), std::string::npos) << saved;
                 }},
        LoadCase{"EveryLoadCountsAStart", "fbNumStartup=41~fbNumLogin=3~",
                 [](const fb::FbSavedData& d, const std::string& saved) {
                   // The load raises the stored 41 by one, and the check on the text below makes
                   // sure the new count reaches the file, or the next start would count from 41
                   // again.
                   EXPECT_EQ(d.fbNumStartup, 42);
                   EXPECT_EQ(d.fbNumLogin, 3);
                   EXPECT_NE(saved.find("fbNumStartup=42~"), std::string::npos);
                 }},
        LoadCase{"ACommandSet181SecondsAgoIsDropped", kPhotoPending + at(181),
                 [](const fb::FbSavedData& d, const std::string& saved) {
                   EXPECT_EQ(d.fbCurrentCommand, fb::NO_COMMAND);
                   EXPECT_TRUE(d.fbCurrentParams.empty());
                   // Dropping a command also moves its time to the current clock instead of
                   // leaving the old one.
                   EXPECT_EQ(d.fbLastCommandSetTime, kStart);
                   EXPECT_NE(saved.find("fbCurrentCommand=0~"), std::string::npos);
                 }},
        LoadCase{"ACommandSet180SecondsAgoStays", kPhotoPending + at(180),
                 [](const fb::FbSavedData& d, const std::string&) {
                   // The limit is inclusive: an age of exactly 180 seconds still keeps the
                   // command, and 181 in the case above does not.
                   EXPECT_EQ(d.fbCurrentCommand, fb::PHOTO_UPLOAD);
                   EXPECT_EQ(d.fbCurrentParams, (fb::CommandParams{{"message", "Stacked"}}));
                   // Keeping a command leaves its time alone. If loading renewed it, a command
                   // could outlive the limit through repeated starts.
                   EXPECT_EQ(d.fbLastCommandSetTime, kStart - 180);
                 }},
        LoadCase{"ACommandWithoutItsTimeIsDropped", kPhotoPending,
                 [](const fb::FbSavedData& d, const std::string&) { EXPECT_EQ(d.fbCurrentCommand, fb::NO_COMMAND); }},
        LoadCase{"AnIdKeepsEveryDigit", "fb_id=12345678901234567890~fb_first_name=Ada~",
                 [](const fb::FbSavedData& d, const std::string& saved) {
                   // The id has to stay text all the way through: as a double this one would turn
                   // into 12345678901234567168.
                   EXPECT_EQ(d.fb_id, "12345678901234567890");
                   EXPECT_EQ(d.fb_first_name, "Ada");
                   EXPECT_NE(saved.find("fb_id=12345678901234567890~"), std::string::npos);
                 }},
        LoadCase{"AnIdWithAFractionIsAbsent", "fb_id=1.5~",
                 [](const fb::FbSavedData& d, const std::string&) { EXPECT_FALSE(d.fb_id); }},
        LoadCase{"AnIdWithLettersIsAbsent", "fb_id=123&fid=9~",
                 [](const fb::FbSavedData& d, const std::string& saved) {
                   // The whole value is refused, not cut down to its leading 123, and the bad
                   // entry does not return to the file.
                   EXPECT_FALSE(d.fb_id);
                   EXPECT_EQ(saved.find("fb_id"), std::string::npos);
                 }},
        LoadCase{"ANegativeOrLongIdIsAbsent", "fb_id=-15~fb_id=" + std::string(33, '1') + "~",
                 [](const fb::FbSavedData& d, const std::string&) { EXPECT_FALSE(d.fb_id); }},
        LoadCase{"AnUnknownCodeIsNoCommand", "fbCurrentCommand=9~fbCurrentParams:message=x~" + at(10),
                 [](const fb::FbSavedData& d, const std::string&) {
                   // The time is only 10 seconds old here, so it is the code 9, not the age, that
                   // costs the command and its parameters.
                   EXPECT_EQ(d.fbCurrentCommand, fb::NO_COMMAND);
                   EXPECT_TRUE(d.fbCurrentParams.empty());
                 }},
        LoadCase{"AFractionalCodeIsNoCommand", "fbCurrentCommand=1.5~" + at(10),
                 [](const fb::FbSavedData& d, const std::string&) { EXPECT_EQ(d.fbCurrentCommand, fb::NO_COMMAND); }},
        LoadCase{"AnUnknownMethodDropsTheCommand",
                 "fbCurrentCommand=2~fbCurrentDialogMethod=oauth~fbCurrentParams:name=x~" + at(10),
                 [](const fb::FbSavedData& d, const std::string&) {
                   EXPECT_EQ(d.fbCurrentCommand, fb::NO_COMMAND);
                   // The method falls back to the default as well, so the unknown name does not
                   // linger for a later command.
                   EXPECT_EQ(d.fbCurrentDialogMethod, "feed");
                   EXPECT_TRUE(d.fbCurrentParams.empty());
                 }},
        LoadCase{"OnlyTheCommandsOwnParametersStay",
                 "fbCurrentCommand=4~fbCurrentDialogMethod=apprequests~fbCurrentParams:message=Hi~"
                 "fbCurrentParams:to=1003 OR 1=1~fbCurrentParams:source=/etc/passwd~" +
                     at(10),
                 [](const fb::FbSavedData& d, const std::string&) {
                   // The command itself survives. Only its message is kept, while the malformed
                   // recipient and the file path are removed.
                   EXPECT_EQ(d.fbCurrentCommand, fb::INVITE_FRIENDS);
                   EXPECT_EQ(d.fbCurrentParams, (fb::CommandParams{{"message", "Hi"}}));
                 }},
        LoadCase{"ADigitMessageStaysText", "fbCurrentCommand=1~fbCurrentParams:message=007~" + at(10),
                 [](const fb::FbSavedData& d, const std::string&) {
                   // Read as a number, the message would come back as 7.
                   EXPECT_EQ(d.fbCurrentParams, (fb::CommandParams{{"message", "007"}}));
                 }},
        LoadCase{"UnusableCountersStartAgain", "fbNumLogin=-3~fbNumPhotoUpload=many~fbUploadedToServer=yes~",
                 [](const fb::FbSavedData& d, const std::string&) {
                   // Negative or non-numeric counts become 0, and "yes" does not pass for true.
                   EXPECT_EQ(d.fbNumLogin, 0);
                   EXPECT_EQ(d.fbNumPhotoUpload, 0);
                   EXPECT_FALSE(d.fbUploadedToServer);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

using FbRecordTest = HeadlessEngineTest;

TEST_F(FbRecordTest, APlainTokenInTheRecordMovesToTheStore) {
  const std::string token = "EAAplain0123456789";
  writeFile(h_->dir().file("fb.txt"), "fb_access_token=" + token + "~fbNumLogin=1~fb_id=77~");
  pellimar::config(e());
  fb::load();
  EXPECT_EQ(storedValue(e().credentials(), "fb_access_token"), token);
  const std::string saved = readFile(h_->dir().file("fb.txt"));
  EXPECT_EQ(saved.find(token), std::string::npos) << saved;
  EXPECT_EQ(saved.find("fb_access_token"), std::string::npos);
  EXPECT_EQ(readFile(h_->dir().file("credentials.sealed")).find(token), std::string::npos);
}

// A token an older build left in the file leaves it only once a store has it: with no
// store to take it the file keeps it as it was (and the console says so once), and a
// keyring slow to answer finds it still there until it has answered.
TEST_F(FbRecordTest, APlainTokenLeavesTheFileOnlyOnceAStoreHasIt) {
  const std::string token = "EAAplain0123456789";
  const std::string inFile = "fb_access_token=" + token + "~";
  // A stale command too, so that the load saves the record twice.
  writeFile(h_->dir().file("fb.txt"), inFile + "fbNumLogin=1~fb_id=77~" + kPhotoPending + at(500));
  pellimar::config(e());
  e().setCredentialStore(std::make_unique<RefusingCredentialStore>());
  testing::internal::CaptureStderr();
  fb::load();
  frames(2);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(fb::GetfbSavedData().fbCurrentCommand, fb::NO_COMMAND) << "the record was saved again";
  EXPECT_NE(readFile(h_->dir().file("fb.txt")).find(inFile), std::string::npos);
  EXPECT_NE(said.find("it stays there"), std::string::npos) << said;
  EXPECT_EQ(said.find("it stays there"), said.rfind("it stays there")) << "once: " << said;
  EXPECT_EQ(said.find(token), std::string::npos);

  // The next start has a keyring, which answers a few frames late.
  auto keyring = std::make_shared<FakeKeyringState>();
  keyring->holdsAnswers = true;
  e().setCredentialStore(desktopStoreWith(keyring, h_->dir().path()));
  fb::load();
  frames(3);
  EXPECT_NE(readFile(h_->dir().file("fb.txt")).find(inFile), std::string::npos) << "not taken yet";
  keyring->holdsAnswers = false;
  frames(1);
  EXPECT_EQ(keyring->items["fb_access_token"], token);
  const std::string saved = readFile(h_->dir().file("fb.txt"));
  EXPECT_EQ(saved.find(token), std::string::npos) << saved;
  EXPECT_NE(saved.find("fbNumStartup=2~"), std::string::npos) << saved;
  EXPECT_NE(saved.find("fb_id=77~"), std::string::npos) << saved;
}

}  // namespace
}  // namespace pellimar_test
