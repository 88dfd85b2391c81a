// The token stores: what each keeps, what the sealed file shows on disk, damage that
// must read as "signed out", files others could read that must lose nothing, what a
// keyring does not keep, and which store a run gets.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "fake_keyring.h"
#include "platform/credential_store.h"
#include "platform/sealed_file_store.h"
#include "stored_credentials.h"
#include "test_support.h"

namespace {

using platform::CredentialStore;
using platform::SealedFileStore;
using pellimar_test::FakeKeyringState;
using pellimar_test::removeValue;
using pellimar_test::storedValue;
using pellimar_test::storeValue;
using pellimar_test::ScopedEnvironment;
using pellimar_test::readFile;
using pellimar_test::TempDir;
using pellimar_test::writeFile;
namespace fs = std::filesystem;

// The checks on the sealed file also look for the leading "EAAB" alone, so a value left partly
// readable would be caught as well as a whole one.
const std::string kToken = "EAAB-token-0123456789abcdef";

// Uses lstat, so a symlink reports its own mode and not its target's. When the path can't be read
// the result is 01000, a bit outside the 0777 mask, so it can't equal any mode a test expects.
unsigned modeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 01000;
}

// Every store keeps, replaces and forgets values the same way, whether it answers at
// once or later: alone, or a keyring with the sealed file behind it.
class EveryStore : public ::testing::TestWithParam<std::string> {
 protected:
  // Turns the suite's parameter into a store. Names other than "memory" and "sealed_file" fall
  // through to the fake keyring with the sealed file behind it, so a misspelt name would quietly
  // test the plain keyring.
  std::unique_ptr<CredentialStore> make() {
    if (GetParam() == "memory") return std::make_unique<platform::MemoryCredentialStore>();
    if (GetParam() == "sealed_file")
      return std::make_unique<SealedFileStore>(dir.file("c.sealed"), dir.file("cfg/app/c.key"));
    // Both flags come from the parameter: "refusing_keyring" sets the first, "keyring_gone" the
    // second, and plain "keyring" leaves both false. They are set before the store is built, so it
    // meets the keyring in that state from the start.
    keyring->refusesWrites = GetParam() == "refusing_keyring";
    keyring->unavailable = GetParam() == "keyring_gone";
    return pellimar_test::desktopStoreWith(keyring, dir.path());
  }
  TempDir dir;
  // Shared with the store, so a fixture can still change how the keyring behaves after handing it
  // over.
  std::shared_ptr<FakeKeyringState> keyring = std::make_shared<FakeKeyringState>();
};

TEST_P(EveryStore, KeepsReplacesAndForgets) {
  auto s = make();
  EXPECT_EQ(storedValue(*s, "fb_access_token"), std::nullopt);
  // Removing a key that was never stored counts as success: the caller wants it gone, and it is.
  EXPECT_TRUE(removeValue(*s, "fb_access_token"));
  ASSERT_TRUE(storeValue(*s, "fb_access_token", kToken));
  // The explicit length of 6 keeps the zero byte (a, NUL, b, ~, : and =); built from the bare
  // literal, the string would stop after "a". A store that handles values as C strings or splits
  // text on ':' or '=' would fail here.
  ASSERT_TRUE(storeValue(*s, "twitter", std::string("a\0b~:=", 6)));
  EXPECT_EQ(storedValue(*s, "fb_access_token"), kToken);
  ASSERT_TRUE(storeValue(*s, "fb_access_token", "newer"));
  EXPECT_EQ(storedValue(*s, "fb_access_token"), "newer");
  EXPECT_TRUE(removeValue(*s, "fb_access_token"));
  EXPECT_EQ(storedValue(*s, "fb_access_token"), std::nullopt);
  EXPECT_EQ(storedValue(*s, "twitter"), std::string("a\0b~:=", 6));
  // An empty value is still an entry: it must come back as "", not as nullopt, which means nothing
  // is stored.
  ASSERT_TRUE(storeValue(*s, "empty", ""));
  EXPECT_EQ(storedValue(*s, "empty"), "");
}

// Tries both sides of the value limit: kMaxValueBytes + 1 is refused, while exactly kMaxValueBytes
// is taken and read back at full length. The refused write to "k" must not get in the way of the
// accepted one.
TEST_P(EveryStore, RefusesEmptyKeysAndOversizedEntries) {
  auto s = make();
  EXPECT_FALSE(storeValue(*s, "", "v"));
  EXPECT_FALSE(storeValue(*s, std::string(CredentialStore::kMaxKeyBytes + 1, 'k'), "v"));
  EXPECT_FALSE(storeValue(*s, "k", std::string(CredentialStore::kMaxValueBytes + 1, 'v')));
  EXPECT_TRUE(storeValue(*s, "k", std::string(CredentialStore::kMaxValueBytes, 'v')));
  EXPECT_EQ(storedValue(*s, "k")->size(), CredentialStore::kMaxValueBytes);
}

INSTANTIATE_TEST_SUITE_P(Stores, EveryStore,
                         ::testing::Values("memory", "sealed_file", "keyring", "refusing_keyring", "keyring_gone"));

class SealedFile : public ::testing::Test {
 protected:
  // Each call builds a new store on the same two paths, so a value set through one open() and read
  // through the next has to travel through the files, as it would between two runs.
  SealedFileStore open() { return SealedFileStore(store, key); }
  TempDir dir;
  // The key sits two folders down, and tests that clear "cfg" rely on the next write making those
  // folders again. These initialisers call dir.file(), so dir has to be declared first.
  std::string store = dir.file("c.sealed"), key = dir.file("cfg/app/c.key");
};

TEST_F(SealedFile, OnDiskOnlySealedBytesInPrivateFiles) {
  ASSERT_TRUE(open().set("fb_access_token", kToken));
  std::string first = readFile(store);
  EXPECT_EQ(first.find(kToken), std::string::npos);
  EXPECT_EQ(first.find("fb_access_token"), std::string::npos);
  EXPECT_EQ(first.find("EAAB"), std::string::npos);
  EXPECT_EQ(modeOf(store), 0600u);
  EXPECT_EQ(modeOf(key), 0600u);
  // The folder holding the key is private too, so other users can't list it or swap the key inside
  // it.
  EXPECT_EQ(modeOf(dir.file("cfg/app")), 0700u);
  EXPECT_EQ(readFile(key).size(), 32u);
  // Another run reads it; a rewrite of the same value seals it anew.
  EXPECT_EQ(open().get("fb_access_token"), kToken);
  // Equal contents must not give equal files, or someone comparing two copies could tell that the
  // token had not changed.
  ASSERT_TRUE(open().set("fb_access_token", kToken));
  EXPECT_NE(readFile(store), first);
  // Only the two files are left: no temporary beside either.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 2);
  // The folder above holds two entries, c.sealed and cfg; this one holds c.key alone. A temporary
  // left over from a write would raise one of the counts.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("cfg/app")), {}), 1);
}

// For each kind of damage, a lookup finds nothing, a sign-out still succeeds, and the next sign-in
// writes a readable pair of private files. No kind of damage may surface as an error the player
// has to deal with.
TEST_F(SealedFile, DamageReadsAsSignedOutAndTheNextWriteStartsAfresh) {
  struct Case {
    const char* name;
    std::function<void(const std::string& store, const std::string& key)> damage;
  };
  // The offset wraps at the file's size, so 40 stays in range even for a shorter file; the file
  // must not be empty, because its size is the divisor. XOR with 0x20 changes the byte whatever it
  // was.
  auto flipByte = [](const std::string& path, size_t at) {
    std::string b = readFile(path);
    b[at % b.size()] ^= 0x20;
    writeFile(path, b);
  };
  // The sizes sit right at the limits: one byte over kMaxFileBytes, and 31 bytes for a 32-byte
  // key. The FIFO has no writer, so a plain blocking open for reading would hang the test instead
  // of failing it.
  const Case cases[] = {
      {"store truncated", [](auto& s, auto&) { fs::resize_file(s, 20); }},
      {"store emptied", [](auto& s, auto&) { fs::resize_file(s, 0); }},
      {"a sealed byte flipped", [&](auto& s, auto&) { flipByte(s, 40); }},
      {"the magic changed", [&](auto& s, auto&) { flipByte(s, 0); }},
      {"store replaced by text", [](auto& s, auto&) { writeFile(s, "fb_access_token=" + kToken); }},
      {"store too large", [](auto& s, auto&) { writeFile(s, std::string(SealedFileStore::kMaxFileBytes + 1, 'x')); }},
      {"store a folder", [](auto& s, auto&) { fs::remove(s); fs::create_directory(s); }},
      {"store a FIFO", [](auto& s, auto&) { fs::remove(s); ::mkfifo(s.c_str(), 0600); }},
      {"key missing", [](auto&, auto& k) { fs::remove(k); }},
      {"key of another store", [](auto&, auto& k) { writeFile(k, std::string(32, 'k')); }},
      {"key too short", [](auto&, auto& k) { fs::resize_file(k, 31); }},
  };
  for (const auto& c : cases) {
    // remove_all and not remove, because the folder case leaves a directory at this path for the
    // next round to clear.
    fs::remove_all(dir.file("c.sealed"));
    fs::remove_all(dir.file("cfg"));
    ASSERT_TRUE(open().set("fb_access_token", kToken)) << c.name;
    c.damage(store, key);
    EXPECT_EQ(open().get("fb_access_token"), std::nullopt) << c.name;
    // Erasing from a store that can't be read succeeds: there is no readable entry left to sign
    // out of.
    EXPECT_TRUE(open().erase("fb_access_token")) << c.name;
    // Erase leaves the folder standing, so the write has to report failure, and the checks on a
    // fresh file below don't apply.
    if (fs::is_directory(store)) {
      EXPECT_FALSE(open().set("fb_access_token", "again")) << "nothing can be written where a folder stands";
      continue;
    }
    ASSERT_TRUE(open().set("fb_access_token", "again")) << c.name;
    EXPECT_EQ(open().get("fb_access_token"), "again") << c.name;
    EXPECT_EQ(modeOf(store), 0600u) << c.name;
    EXPECT_EQ(modeOf(key), 0600u) << c.name;
  }
}

// Runs once with the store replaced by a link and once with the key, each time starting from newly
// made files.
TEST_F(SealedFile, ASymlinkInPlaceOfEitherFileIsNeverFollowed) {
  for (bool keyLink : {false, true}) {
    fs::remove_all(dir.file("c.sealed"));
    fs::remove_all(dir.file("cfg"));
    fs::remove_all(dir.file("elsewhere"));
    ASSERT_TRUE(open().set("fb_access_token", kToken));
    // The link points at a copy of the real file, owned by us and private: it must
    // still not be read through, and a write must replace the link, not the target.
    std::string& victim = keyLink ? key : store;
    fs::create_directory(dir.file("elsewhere"));
    std::string target = dir.file("elsewhere/target");
    // The copy has the same bytes and permissions as the real file. Following the link would
    // therefore yield kToken, so a nullopt below shows that the link itself was refused.
    fs::copy_file(victim, target);
    std::string before = readFile(target);
    fs::remove(victim);
    fs::create_symlink(target, victim);

    EXPECT_EQ(open().get("fb_access_token"), std::nullopt) << keyLink;
    ASSERT_TRUE(open().set("fb_access_token", "after")) << keyLink;
    EXPECT_EQ(readFile(target), before) << keyLink;
    EXPECT_FALSE(fs::is_symlink(victim)) << keyLink;
    // modeOf does not follow links, so 0600 here describes a regular file now standing where the
    // link was.
    EXPECT_EQ(modeOf(victim), 0600u) << keyLink;
    EXPECT_EQ(open().get("fb_access_token"), "after") << keyLink;
  }
}

// A key or store that others could read has been exposed, but what it holds is still the
// player's: every entry is sealed again under a fresh private key, whichever call comes
// first, and the console says so once.
TEST_F(SealedFile, TooOpenFilesAreSealedAgainUnderAFreshKeyAndLoseNothing) {
  // Each case loosens one or both files, then makes a different first call, since set, get and
  // erase must each notice the exposure and repair it. The second entry, which firstCall does not
  // touch, shows whether the rest of the store survives.
  struct Case {
    const char* name;
    unsigned keyMode, storeMode;
    std::function<void(SealedFileStore&)> firstCall;
    std::optional<std::string> socialAfter;  // the social network's token after that call
  };
  const std::string pair = "oauth_token=4242-pair&oauth_token_secret=s3cr3t";
  // The modes cover reading by others (0644), access by the group (0640 and 0660) and writing by
  // others alone (0602). The last counts too: whoever can write the key could have replaced it.
  const Case cases[] = {
      {"a key others can read, then a new sign-in", 0644, 0600,
       [](SealedFileStore& s) { ASSERT_TRUE(s.set("fb_access_token", "EAAB-newer")); }, "EAAB-newer"},
      {"a store others can read, then a new sign-in", 0600, 0644,
       [](SealedFileStore& s) { ASSERT_TRUE(s.set("fb_access_token", "EAAB-newer")); }, "EAAB-newer"},
      {"both open to the group, then a lookup", 0640, 0660,
       [&](SealedFileStore& s) { EXPECT_EQ(s.get("fb_access_token"), kToken); }, kToken},
      {"a key others can write, then a sign-out", 0602, 0600,
       [](SealedFileStore& s) { EXPECT_TRUE(s.erase("fb_access_token")); }, std::nullopt},
  };
  for (const auto& c : cases) {
    fs::remove_all(store);
    fs::remove_all(dir.file("cfg"));
    ASSERT_TRUE(open().set("fb_access_token", kToken)) << c.name;
    ASSERT_TRUE(open().set("microblog_token_pair", pair)) << c.name;
    const std::string oldKey = readFile(key);
    fs::permissions(key, fs::perms(c.keyMode));
    fs::permissions(store, fs::perms(c.storeMode));

    // Capture starts before the store is opened, so the notice is counted whether it comes from
    // the opening or from a later call.
    testing::internal::CaptureStderr();
    // One store serves the first call and both lookups, so the count below also shows that later
    // calls on it do not repeat the notice.
    SealedFileStore s = open();
    c.firstCall(s);
    EXPECT_EQ(s.get("microblog_token_pair"), pair) << c.name << ": the other service's sign-in stays";
    EXPECT_EQ(s.get("fb_access_token"), c.socialAfter) << c.name;
    // Capture ends before open() is called again below, so output from that later store does not
    // enter the count.
    std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(modeOf(key), 0600u) << c.name;
    EXPECT_EQ(modeOf(store), 0600u) << c.name;
    // Tightening the mode alone would not do: a copy of the old key may already have been taken,
    // so the key's bytes must change as well.
    EXPECT_NE(readFile(key), oldKey) << c.name << ": the exposed key no longer opens anything";
    EXPECT_EQ(readFile(key).size(), 32u) << c.name;
    EXPECT_EQ(open().get("microblog_token_pair"), pair) << c.name << ": the next run reads it too";
    size_t told = 0;
    // Each search resumes one character past the last match, so told ends as the number of times
    // the phrase occurs.
    for (size_t at = said.find("sealed again"); at != std::string::npos; at = said.find("sealed again", at + 1)) ++told;
    EXPECT_EQ(told, 1u) << c.name << ": " << said;
    EXPECT_EQ(said.find(kToken), std::string::npos) << c.name;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("cfg/app")), {}), 1) << c.name << ": no temporary left";
  }
}

// A keyring that does not keep what it is given leaves it to the sealed file, and the
// next start finds it there, before the keyring's own (older) entry.
class KeyringFallback : public ::testing::Test {
 protected:
  // Every start shares the same keyring state and folder, so a second start sees what the first
  // one left behind.
  std::unique_ptr<CredentialStore> start() { return pellimar_test::desktopStoreWith(keyring, dir.path()); }
  // Reads the sealed file directly, past the keyring, through a new store on the same paths the
  // desktop store uses. This tells where a value was kept, which storedValue alone can't.
  std::optional<std::string> inSealedFile(const std::string& k) {
    return SealedFileStore(dir.file("credentials.sealed"), dir.file("cfg/credentials.key")).get(k);
  }
  TempDir dir;
  std::shared_ptr<FakeKeyringState> keyring = std::make_shared<FakeKeyringState>();
};

TEST_F(KeyringFallback, ARefusedWriteIsKeptForTheNextStartUntilTheKeyringTakesOne) {
  // An older entry is already in the keyring, so after the refused write the two places disagree
  // and the next start has to choose between them.
  keyring->items["fb_access_token"] = "EAAB-older";
  keyring->refusesWrites = true;  // locked
  testing::internal::CaptureStderr();
  {
    // The inner block ends this run before the next one starts, so the second store can learn of
    // the token only from what was kept.
    auto run = start();
    EXPECT_TRUE(storeValue(*run, "fb_access_token", kToken));
    EXPECT_TRUE(storeValue(*run, "microblog_token_pair", "pair"));
  }
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(keyring->items["fb_access_token"], "EAAB-older");
  EXPECT_EQ(inSealedFile("fb_access_token"), kToken);
  // Equal first and last positions mean the phrase occurs at most once. They are also equal, both
  // npos, when it is missing, so the next check is needed to prove it was said.
  EXPECT_EQ(said.find("did not take a sign-in"), said.rfind("did not take a sign-in")) << "said once: " << said;
  EXPECT_NE(said.find("did not take a sign-in"), std::string::npos) << said;

  keyring->refusesWrites = false;  // unlocked by the next start
  auto next = start();
  EXPECT_EQ(storedValue(*next, "fb_access_token"), kToken);
  EXPECT_TRUE(storeValue(*next, "fb_access_token", "EAAB-newest"));
  EXPECT_EQ(keyring->items["fb_access_token"], "EAAB-newest");
  // The sealed file is looked at first, so a copy left there after the keyring took the newer
  // value would bring the old token back at the next start.
  EXPECT_EQ(inSealedFile("fb_access_token"), std::nullopt) << "the keyring's entry is the newer one now";
  EXPECT_EQ(storedValue(*next, "fb_access_token"), "EAAB-newest");
  // A successful write clears only its own key from the sealed file; the other sign-in is still
  // kept there alone and must stay.
  EXPECT_EQ(inSealedFile("microblog_token_pair"), "pair");
  EXPECT_TRUE(removeValue(*next, "microblog_token_pair"));
  EXPECT_EQ(storedValue(*next, "microblog_token_pair"), std::nullopt) << "gone from both";
}

TEST_F(KeyringFallback, AKeyringThatStopsServingLeavesTheRunToTheSealedFile) {
  auto run = start();
  EXPECT_EQ(run->kind(), CredentialStore::Kind::SecretService);
  // With answers held back, the write below stays in flight: one poll leaves the store busy and
  // the callback not yet called.
  keyring->holdsAnswers = true;
  std::optional<bool> stored;
  run->store("fb_access_token", kToken, [&](bool ok) { stored = ok; });
  run->poll();
  EXPECT_TRUE(run->busy());
  // The next poll hands the waiting write to the sealed file. The caller still hears true, because
  // the token was kept, and kind() changes from SecretService to SealedFile for the rest of the
  // run.
  keyring->unavailable = true;  // it did not answer in time
  run->poll();
  EXPECT_EQ(stored, true);
  EXPECT_EQ(run->kind(), CredentialStore::Kind::SealedFile);
  EXPECT_EQ(inSealedFile("fb_access_token"), kToken);
  EXPECT_EQ(storedValue(*run, "fb_access_token"), kToken);
}

// A sign-out asked while a sign-in's write is still on its way, which the keyring then
// does not keep: the sealed file takes that write first, and the sign-out still clears it.
TEST_F(KeyringFallback, ASignOutAfterAWriteStillOnItsWayLeavesNothingBehind) {
  struct Case {
    const char* name;
    bool refuses;    // the keyring is locked
    bool goesQuiet;  // the keyring does not answer in time
  };
  for (const Case& c : {Case{"refused", true, false}, Case{"not answered in time", false, true}}) {
    // A new keyring state for each case, so the flags and items of the previous one don't carry
    // over.
    keyring = std::make_shared<FakeKeyringState>();
    fs::remove_all(dir.file("credentials.sealed"));
    keyring->refusesWrites = c.refuses;
    // Holding the answers lets both requests be made before either is settled; otherwise the write
    // could finish before the sign-out was asked.
    keyring->holdsAnswers = true;
    auto run = start();
    std::optional<bool> stored, removed;
    run->store("fb_access_token", kToken, [&](bool ok) { stored = ok; });
    run->remove("fb_access_token", [&](bool ok) { removed = ok; });
    // The two ways the write can fail: the keyring falls silent for good, or its answers are
    // released and the write comes back refused. Both send the write to the sealed file, and if
    // the removal ran ahead of it, the token would stay there after the sign-out.
    if (c.goesQuiet) keyring->unavailable = true;
    else keyring->holdsAnswers = false;
    run->poll();
    EXPECT_EQ(stored, true) << c.name;
    EXPECT_EQ(removed, true) << c.name;
    EXPECT_EQ(inSealedFile("fb_access_token"), std::nullopt) << c.name;
    EXPECT_EQ(storedValue(*run, "fb_access_token"), std::nullopt) << c.name;
  }
}

// Destroying the store with a write pending must move that write to the sealed file without
// calling back. The callback may refer to objects that are already gone by then.
TEST_F(KeyringFallback, WritesStillOnTheirWayWhenTheGameEndsAreNotLost) {
  keyring->holdsAnswers = true;
  bool called = false;
  {
    auto run = start();
    run->store("fb_access_token", kToken, [&](bool) { called = true; });
    run->poll();
  }
  EXPECT_FALSE(called) << "nothing of the game is left to hear it";
  EXPECT_EQ(inSealedFile("fb_access_token"), kToken);
}

// Which store a run gets. No test here may reach the user's own session bus.
class StoreChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    env.set("DBUS_SESSION_BUS_ADDRESS", nullptr);
    env.set("XDG_RUNTIME_DIR", nullptr);
    // Config and home are separate temporary folders, so a test can tell which of the two a key
    // was written to.
    env.set("XDG_CONFIG_HOME", config.path().c_str());
    env.set("HOME", home.path().c_str());
  }
  platform::CredentialStorePlace place(bool hermetic) {
    // The short wait for the keyring service keeps the silent-bus cases quick, far below the 15
    // seconds their loop allows.
    return {.appName = "someapp", .documentsDir = docs.path(), .hermetic = hermetic, .secretServiceWaitMs = 300};
  }
  ScopedEnvironment env;
  TempDir docs, config, home;
};

TEST_F(StoreChoice, HeadlessRunsKeepEverythingInTheirDocumentsFolder) {
  auto s = platform::openCredentialStore(place(true));
  ASSERT_EQ(s->kind(), CredentialStore::Kind::SealedFile);
  ASSERT_TRUE(storeValue(*s, "fb_access_token", kToken));
  EXPECT_TRUE(fs::exists(docs.file("credentials.sealed")));
  EXPECT_TRUE(fs::exists(docs.file("credentials.key")));
  // Nothing may appear in either folder, so a headless run leaves no trace outside its documents
  // folder.
  EXPECT_TRUE(fs::is_empty(config.path()));
  EXPECT_TRUE(fs::is_empty(home.path()));
}

TEST_F(StoreChoice, WithoutASessionBusTheKeyGoesToTheConfigFolder) {
  auto s = platform::openCredentialStore(place(false));
  ASSERT_EQ(s->kind(), CredentialStore::Kind::SealedFile);
  ASSERT_TRUE(storeValue(*s, "fb_access_token", kToken));
  EXPECT_TRUE(fs::exists(docs.file("credentials.sealed")));
  // The key is kept apart from the file it opens: a copy of the documents folder alone can't be
  // unsealed.
  EXPECT_FALSE(fs::exists(docs.file("credentials.key")));
  EXPECT_EQ(modeOf(config.file("someapp/credentials.key")), 0600u);

  // With no config folder given, the key goes to .config under the home folder instead.
  env.set("XDG_CONFIG_HOME", nullptr);
  auto viaHome = platform::openCredentialStore(place(false));
  ASSERT_TRUE(storeValue(*viaHome, "other", "v"));
  EXPECT_TRUE(fs::exists(home.file(".config/someapp/credentials.key")));
}

TEST_F(StoreChoice, UnreachableBusesFallBackToTheSealedFile) {
  // A socket that accepts and then never says a word.
  TempDir sockDir;
  std::string path = sockDir.file("bus");
  int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // The kernel completes connections into the backlog without any accept() call, so a client
  // connects successfully and then waits for a reply that does not come.
  ASSERT_EQ(::listen(silent, 4), 0);
  fs::create_directory(sockDir.file("run"));
  // The runtime folder is searched for a socket named "bus", so a link of that name leads to the
  // same silent socket with no address set.
  fs::create_symlink(path, sockDir.file("run/bus"));

  struct Case {
    const char* name;
    const char* busAddress;
    const char* runtimeDir;
  };
  // These strings own the text that the cases point into through c_str(), so they must outlive the
  // loop.
  std::string silentAddress = "unix:path=" + path, noSocket = "unix:path=" + sockDir.file("none"),
              runDir = sockDir.file("run");
  const Case cases[] = {
      {"no socket there", noSocket.c_str(), nullptr},
      {"a bus that never answers", silentAddress.c_str(), nullptr},
      {"the runtime folder's bus that never answers", nullptr, runDir.c_str()},
      {"only an autolaunch address", "autolaunch:", nullptr},
      {"a malformed address", "nonsense", nullptr},
  };
  for (const auto& c : cases) {
    env.set("DBUS_SESSION_BUS_ADDRESS", c.busAddress);
    env.set("XDG_RUNTIME_DIR", c.runtimeDir);
    // Clearing the sealed file makes each case write its own; otherwise the token from the case
    // before could pass for this one's.
    fs::remove_all(docs.file("credentials.sealed"));
    auto s = platform::openCredentialStore(place(false));
    // Asked before the store knows there is no keyring: answered once it does.
    std::optional<bool> stored;
    s->store("fb_access_token", kToken, [&](bool ok) { stored = ok; });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Waits for both an idle store and an answered callback. The deadline turns a store that never
    // settles into a failed check instead of a hung run.
    while ((s->busy() || !stored) && std::chrono::steady_clock::now() < until) {
      s->poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Checked only after the loop, because the choice of store is not settled until the attempt to
    // reach the keyring has ended.
    EXPECT_EQ(s->kind(), CredentialStore::Kind::SealedFile) << c.name;
    EXPECT_EQ(stored, true) << c.name;
    EXPECT_EQ(SealedFileStore(docs.file("credentials.sealed"), config.file("someapp/credentials.key")).get("fb_access_token"),
              kToken)
        << c.name;
  }
  ::close(silent);
}

// The documents folder is available here, yet the key is not put beside the sealed file: with
// nowhere separate to keep it, tokens last only as long as the run.
TEST_F(StoreChoice, WithoutAnyHomeTokensStayInMemory) {
  env.set("XDG_CONFIG_HOME", nullptr);
  env.set("HOME", nullptr);
  EXPECT_EQ(platform::openCredentialStore(place(false))->kind(), CredentialStore::Kind::Memory);
  // A relative home counts as none, since a key path built from it would depend on the folder the
  // game was started in.
  env.set("HOME", "relative/home");
  EXPECT_EQ(platform::openCredentialStore(place(false))->kind(), CredentialStore::Kind::Memory);
}

}  // namespace
