// The game's settings: the lines of settings.txt it reads and those it says it ignores,
// the environment before the file, both read once per start rather than at each
// look-up, and the values it does not take said once on the console.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/settings.h"
#include "online/microblog_settings.h"
#include "online/social_settings.h"
#include "platform/files.h"
#include "recording_services.h"
#include "test_support.h"

namespace pellimar {
namespace {

using pellimar_test::HeadlessEngineTest;
using pellimar_test::ScopedEnvironment;

// Matches may overlap, as each search resumes one character after the last hit: "aa" is found
// twice in "aaa".
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Each test starts with the listed variables unset, so that the file decides until a test sets a
// variable itself.
class Settings : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    // The environment comes before the file: a PELLIMAR_WEB_HOST left in the shell would otherwise
    // hide the web_host a test writes. Clearing it counts from the next load.
    for (const char* v : {"PELLIMAR_WEB_HOST", "PELLIMAR_SKIN", "PELLIMAR_FB_APP_ID", "PELLIMAR_EXTRA_CA_FILE",
                          "PELLIMAR_FB_GRAPH_ADDRESS", "PELLIMAR_FB_TEST_USER_ID"})
      env_.set(v, nullptr);
  }
  // Runs before the members are destroyed, so the services recording into log_ are replaced while
  // log_ still exists.
  void TearDown() override {
    HeadlessEngineTest::TearDown();
    pellimar_test::restoreConsoleServices();
  }
  // What reading the settings said on the console.
  std::string loadFrom(const std::string& file) {
    testing::internal::CaptureStderr();
    // Must load the file as well as write it, since callers look values up straight afterwards. A
    // failed EXPECT goes on, so the capture is still ended.
    EXPECT_TRUE(pellimar_test::writeSettings(file));
    return testing::internal::GetCapturedStderr();
  }
  ScopedEnvironment env_;
  pellimar_test::ServiceLog log_;
};

TEST_F(Settings, LinesOfTheFile) {
  struct Row {
    const char* file;
    const char* name;
    const char* value;
    // Compared with the whole console output, so one extra message fails the row.
    const char* said;  // "": nothing
  } rows[] = {
      {"web_host=www.example\n", "web_host", "www.example", ""},
      {"web_host = www.example \n", "web_host", "www.example", ""},
      {"\tweb_host\t=www.example\r\n", "web_host", "www.example", ""},
      {"web_host=first.example\nweb_host=second.example\n", "web_host", "first.example", ""},
      {"skin=a=b\n", "skin", "a=b", ""},
      {"web_host=\n", "web_host", "", ""},
      {"web_hostx=www.example\nWEB_HOST=www.example\n", "web_host", "", ""},
      {"\n  \nfb_app_id 4242\nweb_host=www.example", "web_host", "www.example",
       "settings: settings.txt line 3 is not name=value and is ignored\n"},
      {"=www.example\n", "web_host", "", "settings: settings.txt line 1 is not name=value and is ignored\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    // A load drops what the one before it read: the last row expects an empty web_host although
    // the row before set it.
    std::string said = loadFrom(r.file);
    EXPECT_EQ(setting(r.name), r.value);
    EXPECT_EQ(said, r.said);
  }
}

TEST_F(Settings, EnvironmentFirstAndBothReadOncePerStart) {
  loadFrom("web_host=file.example\nskin=BRIX\n");
  EXPECT_EQ(setting("web_host"), "file.example");
  env_.set("PELLIMAR_WEB_HOST", "env.example");
  EXPECT_EQ(setting("web_host"), "file.example") << "the environment of the start holds";
  loadSettings();
  EXPECT_EQ(setting("web_host"), "env.example");
  EXPECT_EQ(setting("skin"), "BRIX");
  // The file still holds file.example here, so an empty result can only come from the variable.
  env_.set("PELLIMAR_WEB_HOST", "");
  loadSettings();
  EXPECT_EQ(setting("web_host"), "") << "a variable set empty still comes first";

  // A file changed during the run counts from the next start of the game.
  env_.set("PELLIMAR_WEB_HOST", nullptr);
  // Written without a load, so the look-up below still gives the old empty value until startGame
  // reads the settings. The variable had to be unset first, or its empty value would win again.
  ASSERT_TRUE(platform::writeTextFileAtomic(platform::documentsPath("settings.txt"), "web_host=later.example\n"));
  EXPECT_EQ(setting("web_host"), "");
  pellimar_test::startGame(e());
  EXPECT_EQ(setting("web_host"), "later.example");

  // The file has to go before a folder can take its name. The load then reports the folder and
  // forgets later.example.
  std::filesystem::remove(platform::documentsPath("settings.txt"));
  std::filesystem::create_directory(platform::documentsPath("settings.txt"));
  testing::internal::CaptureStderr();
  loadSettings();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "settings: settings.txt is not read: it is a folder\n");
  EXPECT_EQ(setting("web_host"), "");
}

TEST_F(Settings, ValuesNotTakenAreSaidOncePerStart) {
  const std::string missingCa = h_->dir().file("no-such-ca.pem");
  struct Row {
    std::string settings;
    // Looked for as a part of the output, so a fragment is enough and other start-up messages do
    // no harm.
    std::string said;
  } rows[] = {
      {"extra_ca_file=" + missingCa + "\n",
       "settings: extra_ca_file '" + missingCa +
           "' is not a file that can be read; only the system's certificate authorities are trusted\n"},
      {"extra_ca_file=" + h_->dir().path() + "\n", "extra_ca_file '" + h_->dir().path() + "' is not a file"},
      {"fb_app_id=42a\n", "settings: fb_app_id is not digits and counts as missing\n"},
      {"fb_test_user_id=-7\n", "settings: fb_test_user_id is not digits and counts as missing\n"},
      {"fb_graph_address=http://graph.example\n",
       "settings: fb_graph_address is not an https address and counts as missing\n"},
      {"social_page_url=javascript:x\n", "settings: social_page_url is not an http or https address and counts as missing\n"},
      {"social_page_url=file:///etc/passwd\n", "social_page_url is not an http or https address"},
      {"content_host=pictures.example/icons\n", "settings: content_host is not a host name and counts as missing\n"},
      {"content_host=pictures.example:0\n", "content_host is not a host name"},
      {"microblog_developer_site=ftp://dev.example\n",
       "settings: microblog_developer_site is not an http or https address and counts as missing\n"},
      {"microblog_consumer_key=short\n",
       "settings: microblog_consumer_key is not 22 letters and digits and counts as missing\n"},
      {"microblog_api_address=https://user@api.example\n",
       "settings: microblog_api_address is not an https address and counts as missing\n"},
      {"skin=brix\n", "settings: skin is none of ZORP, BRIX and QUELL; the live skin ZORP it is\n"},
      {"headless_browser=yes\n", "settings: headless_browser is neither true nor false; it stays off\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.settings);
    // Written directly rather than through loadFrom, so that the start inside the capture is what
    // reads it. A failed ASSERT leaves before any capture is open.
    ASSERT_TRUE(platform::writeTextFileAtomic(platform::documentsPath("settings.txt"), r.settings));
    testing::internal::CaptureStderr();
    pellimar_test::startGame(e(), pellimar_test::recordingServices(log_));
    // Reading the social and microblog settings again must not repeat a message: one given at each
    // reading would be counted twice or more.
    for (int read = 0; read < 2; ++read) {
      readSocialSettings();
      readMicroblogSettings();
    }
    std::string said = testing::internal::GetCapturedStderr();
    // Zero means the bad value passed in silence, two or more that it was reported again within
    // one start.
    EXPECT_EQ(count(said, r.said), 1u) << said;
  }
}

}  // namespace
}  // namespace pellimar
