// The development setting "skin" chooses the art skin at start-up; since the skin's id
// goes into image paths, only an exact known id is taken.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/constants.h"
#include "platform/files.h"
#include "test_support.h"

namespace {

using namespace pellimar;

// Each test writes a settings file or sets the environment variable, lets setAppConstants choose
// the skin and reads the global SKIN. SetUp clears PELLIMAR_SKIN so that a value from the
// surrounding shell cannot decide a case. TearDown puts SKIN back because it outlives the test.
class SkinSetting : public pellimar_test::HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    env_.set("PELLIMAR_SKIN", nullptr);
  }
  void TearDown() override {
    SKIN = "ZORP";
    HeadlessEngineTest::TearDown();
  }
  pellimar_test::ScopedEnvironment env_;
};

TEST_F(SkinSetting, OnlyAKnownSkinIsTaken) {
  struct Row {
    const char* settings;
    const char* skin;
  };
  // BRIX/../QUELL starts and ends with a known id, so a prefix or suffix match would wrongly take
  // it.
  const Row rows[] = {
      {"", "ZORP"},
      {"skin=BRIX\n", "BRIX"},
      {"skin=QUELL\n", "QUELL"},
      {"skin=ZORP\n", "ZORP"},
      {"skin=brix\n", "ZORP"},
      {"skin=BRIXX\n", "ZORP"},
      {"skin=../default\n", "ZORP"},
      {"skin=BRIX/../QUELL\n", "ZORP"},
      {"skin=\n", "ZORP"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.settings);
    ASSERT_TRUE(pellimar_test::writeSettings(r.settings));
    setAppConstants();
    EXPECT_EQ(SKIN, r.skin);
  }
}

TEST_F(SkinSetting, TheEnvironmentComesFirst) {
  ASSERT_TRUE(pellimar_test::writeSettings("skin=BRIX\n"));
  env_.set("PELLIMAR_SKIN", "QUELL");
  loadSettings();
  setAppConstants();
  EXPECT_EQ(SKIN, "QUELL");
  // The settings file still says BRIX here, yet the result is ZORP: a bad environment value does
  // not fall back to the file.
  env_.set("PELLIMAR_SKIN", "nonsense");
  loadSettings();
  setAppConstants();
  EXPECT_EQ(SKIN, "ZORP") << "an unknown id is not taken, wherever it comes from";
}

}  // namespace
