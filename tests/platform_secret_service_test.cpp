// The Secret Service store against services of the test's own on a private session bus
// (dbus-daemon in a temporary folder): GNOME Keyring, and services that never answer.
// The user's own session bus is never used.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/credential_store.h"
#include "platform/secret_service_store.h"
#include "private_session_bus.h"
#include "stored_credentials.h"
#include "test_support.h"

namespace {

using platform::CredentialStore;
using platform::SecretServiceStore;
using pellimar_test::PrivateSessionBus;
using pellimar_test::ScopedEnvironment;
using pellimar_test::SilentSecretService;
using pellimar_test::storedValue;
using pellimar_test::storeValue;
using pellimar_test::removeValue;
using pellimar_test::TempDir;

// Polls until the store has settled (found the service or given up on it); false when
// it has not within maxMs.
bool settles(CredentialStore& s, int maxMs = 15000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
  while (s.busy() && std::chrono::steady_clock::now() < until) {
    s.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return !s.busy();
}

class PrivateKeyring : public ::testing::Test {
 public:  // for the tables of cases that arrange the services
  void SetUp() override {
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon is needed (scripts/install-deps.sh installs it)";
    env.set("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str());
    env.set("XDG_RUNTIME_DIR", nullptr);
  }
  // Starts GNOME Keyring on the private bus, unlocked, and waits until it serves.
  std::unique_ptr<SecretServiceStore> startKeyring(SecretServiceStore::Waits waits = {}) {
    if (!bus.startKeyring()) return nullptr;
    for (int i = 0; i < 100; ++i) {
      auto s = SecretServiceStore::open("someapp", waits);
      if (s && settles(*s) && s->available()) return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
  }

  PrivateSessionBus bus;
  ScopedEnvironment env;
};

TEST_F(PrivateKeyring, ABusWithoutTheServiceIsPassedOver) {
  auto keyring = SecretServiceStore::open("someapp", {1000, 1000});
  ASSERT_NE(keyring, nullptr);
  ASSERT_TRUE(settles(*keyring));
  EXPECT_FALSE(keyring->available());
  EXPECT_EQ(storedValue(*keyring, "fb_access_token"), std::nullopt);
  EXPECT_FALSE(storeValue(*keyring, "fb_access_token", "EAAB-token"));

  TempDir docs, config;
  env.set("XDG_CONFIG_HOME", config.path().c_str());
  auto s = platform::openCredentialStore({.appName = "someapp", .documentsDir = docs.path()});
  ASSERT_TRUE(settles(*s));
  EXPECT_EQ(s->kind(), CredentialStore::Kind::SealedFile);
  ASSERT_TRUE(storeValue(*s, "fb_access_token", "EAAB-token"));
  EXPECT_EQ(storedValue(*s, "fb_access_token"), "EAAB-token");
}

TEST_F(PrivateKeyring, KeepsReplacesAndForgetsInTheKeyring) {
  auto s = startKeyring();
  ASSERT_NE(s, nullptr) << "gnome-keyring-daemon is needed (scripts/install-deps.sh installs it)";
  EXPECT_EQ(storedValue(*s, "fb_access_token"), std::nullopt);
  EXPECT_TRUE(removeValue(*s, "fb_access_token"));
  ASSERT_TRUE(storeValue(*s, "fb_access_token", "EAAB-token"));
  ASSERT_TRUE(storeValue(*s, "twitter", "pair"));
  EXPECT_EQ(storedValue(*s, "fb_access_token"), "EAAB-token");
  ASSERT_TRUE(storeValue(*s, "fb_access_token", "newer"));
  auto again = SecretServiceStore::open("someapp", {});
  EXPECT_EQ(storedValue(*again, "fb_access_token"), "newer");
  // Another application's items are apart.
  auto other = SecretServiceStore::open("otherapp", {});
  EXPECT_EQ(storedValue(*other, "fb_access_token"), std::nullopt);
  EXPECT_TRUE(removeValue(*s, "fb_access_token"));
  EXPECT_EQ(storedValue(*s, "fb_access_token"), std::nullopt);
  EXPECT_EQ(storedValue(*s, "twitter"), "pair");
  EXPECT_FALSE(storeValue(*s, "", "v"));
}

TEST_F(PrivateKeyring, CallsAreAnsweredInTheOrderTheyWereMade) {
  auto s = startKeyring();
  ASSERT_NE(s, nullptr);
  std::vector<std::string> answers;
  s->store("k", "first", [&](bool ok) { answers.push_back(ok ? "stored first" : "refused"); });
  s->lookup("k", [&](std::optional<std::string> v) { answers.push_back("found " + v.value_or("nothing")); });
  s->store("k", "second", [&](bool ok) { answers.push_back(ok ? "stored second" : "refused"); });
  s->remove("k", [&](bool ok) { answers.push_back(ok ? "removed" : "kept"); });
  s->lookup("k", [&](std::optional<std::string> v) { answers.push_back("found " + v.value_or("nothing")); });
  EXPECT_TRUE(answers.empty()) << "the keyring answers from poll(), never inside the call";
  ASSERT_TRUE(settles(*s));
  EXPECT_EQ(answers, (std::vector<std::string>{"stored first", "found first", "stored second", "removed",
                                               "found nothing"}));
}

TEST_F(PrivateKeyring, TheDesktopRunChoosesTheKeyringAndAHeadlessRunNeverDoes) {
  ASSERT_NE(startKeyring(), nullptr);
  TempDir docs;
  auto desktop = platform::openCredentialStore({.appName = "someapp", .documentsDir = docs.path()});
  ASSERT_TRUE(settles(*desktop));
  EXPECT_EQ(desktop->kind(), CredentialStore::Kind::SecretService);
  auto headless = platform::openCredentialStore({.appName = "someapp", .documentsDir = docs.path(), .hermetic = true});
  ASSERT_EQ(headless->kind(), CredentialStore::Kind::SealedFile);
  ASSERT_TRUE(storeValue(*headless, "fb_access_token", "headless"));
  EXPECT_EQ(storedValue(*desktop, "fb_access_token"), std::nullopt);
}

// A service that keeps its name but stops answering, at start or later: the caller is
// never held up, every call is answered (as failed) once the wait is over, and the store
// is left alone for the rest of the run.
struct Hang {
  const char* name;
  // Makes the service hang; the store it gives is already open, or still opening.
  std::function<std::unique_ptr<SecretServiceStore>(PrivateKeyring&, std::unique_ptr<SilentSecretService>&)> arrange;
};

class HangingService : public PrivateKeyring, public ::testing::WithParamInterface<Hang> {};

TEST_P(HangingService, NeverHoldsTheCallerUpAndIsLeftAloneForTheRun) {
  std::unique_ptr<SilentSecretService> silent;
  auto s = GetParam().arrange(*this, silent);
  ASSERT_NE(s, nullptr);
  testing::internal::CaptureStderr();
  std::optional<std::optional<std::string>> found;
  std::optional<bool> stored, removed;
  s->lookup("fb_access_token", [&](std::optional<std::string> v) { found = std::move(v); });
  s->store("fb_access_token", "EAAB-token", [&](bool ok) { stored = ok; });
  s->remove("twitter", [&](bool ok) { removed = ok; });
  // Frames go on meanwhile: each poll returns at once.
  int polls = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!(found && stored && removed) && std::chrono::steady_clock::now() < until) {
    s->poll();
    ++polls;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(found && stored && removed) << "every call is answered once the wait is over";
  EXPECT_GT(polls, 100) << "the caller went on while the service said nothing";
  EXPECT_EQ(*found, std::nullopt);
  EXPECT_FALSE(*stored);
  EXPECT_FALSE(*removed);
  EXPECT_FALSE(s->available());
  EXPECT_FALSE(s->busy());
  EXPECT_NE(said.find("did not answer in time"), std::string::npos) << said;
  EXPECT_EQ(said.find("EAAB"), std::string::npos);

  // Later calls fail at once, without asking the service again.
  bool answered = false;
  s->lookup("fb_access_token", [&](std::optional<std::string> v) { answered = !v; });
  EXPECT_TRUE(answered);
}

INSTANTIATE_TEST_SUITE_P(
    Keyring, HangingService,
    ::testing::Values(
        Hang{"OwnsTheNameAndNeverAnswers",
             [](PrivateKeyring& t, std::unique_ptr<SilentSecretService>& silent) {
               silent = std::make_unique<SilentSecretService>(t.bus.address());
               EXPECT_TRUE(silent->ownsTheName());
               return SecretServiceStore::open("someapp", {500, 500});
             }},
        Hang{"StopsAnsweringAfterItWasFound",
             [](PrivateKeyring& t, std::unique_ptr<SilentSecretService>&) {
               auto s = t.startKeyring({2000, 500});
               EXPECT_NE(s, nullptr);
               t.bus.freezeKeyring();
               return s;
             }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
