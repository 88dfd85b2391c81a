// The Secret Service store against a keyring of the test's own: a private session bus
// (dbus-daemon) and GNOME Keyring on it, both in a temporary folder. The user's own
// session bus is never used.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/credential_store.h"
#include "platform/secret_service_store.h"
#include "test_support.h"

// Runs the Secret Service store against real daemons that belong to the test alone. SetUp writes a
// bus configuration, starts dbus-daemon, reads the address it prints and puts it into this
// process's environment, so that a store opened afterwards looks there. A test that needs the
// service then calls startKeyring, which starts the keyring daemon on that bus and retries until a
// store opens; a test that skips the call sees a bus without the service. Each daemon is held by a
// Child, whose destructor ends it and waits for it.
extern char** environ;

namespace {

using platform::CredentialStore;
using platform::SecretServiceStore;
using pellimar_test::ScopedEnvironment;
using pellimar_test::TempDir;
namespace fs = std::filesystem;

// A program the test started, stopped and reaped with the test.
class Child {
 public:
  // stdinFd / stdoutFd of -1 leave them at /dev/null.
  Child(std::vector<std::string> args, const std::vector<std::string>& env, int stdinFd, int stdoutFd) {
    // The spawn call wants arrays of mutable pointers ending in null. They point into args and
    // envCopy, so neither may be resized or freed before the call has returned.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    for (auto& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The copy made on descriptor 0 or 1 stays open in the new program, while the original pipe
    // ends, opened with O_CLOEXEC, close there by themselves.
    if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&fa, stdinFd, 0);
    else posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&fa, stdoutFd, 1);
    else posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // The child gets only the variables in env and inherits none of the test's own. On failure
    // pid_ goes back to -1, which started() and the destructor both check.
    if (posix_spawnp(&pid_, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Child() {
    // Needed because kill with -1 would signal every process this user may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// One line from fd, waiting at most ms for it.
std::string readLine(int fd, int ms) {
  std::string line;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  char c = 0;
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    // Waits in slices of 100 ms so the deadline is looked at again; a call can overrun it by about
    // one slice.
    if (::poll(&p, 1, 100) <= 0) continue;
    // Reading single bytes takes nothing beyond the newline. At end of file, on an error or at the
    // deadline, the caller gets whatever had arrived, perhaps an empty line.
    if (::read(fd, &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  return line;
}

class PrivateKeyring : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"run", "home", "data"}) fs::create_directory(dir.file(d));
    fs::permissions(dir.file("run"), fs::perms::owner_all);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the daemon starts and reads it.
    std::ofstream(dir.file("bus.conf"))
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:path="
        << dir.file("bus")
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>"
           "</policy></busconfig>\n";
    // No service folders in the bus's configuration, so nothing on it can be started.
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    bus = std::make_unique<Child>(
        std::vector<std::string>{"dbus-daemon", "--config-file=" + dir.file("bus.conf"), "--nofork", "--print-address=1"},
        std::vector<std::string>{"PATH=/usr/bin:/bin"}, -1, out[1]);
    ::close(out[1]);
    ASSERT_TRUE(bus->started()) << "dbus-daemon is needed (scripts/install-deps.sh installs it)";
    // Our copy of the write end is closed by now, so a daemon that dies early gives end of file at
    // once instead of using up the ten seconds.
    address = readLine(out[0], 10000);
    ::close(out[0]);
    ASSERT_EQ(address.rfind("unix:", 0), 0u) << address;
    env.set("DBUS_SESSION_BUS_ADDRESS", address.c_str());
    env.set("XDG_RUNTIME_DIR", nullptr);
  }
  void TearDown() override {
    // The keyring is a client of the bus and goes first. Each reset returns only when its process
    // has ended, while the folder still exists.
    keyring.reset();
    bus.reset();
  }
  // Starts GNOME Keyring on the private bus, unlocked, and waits until it serves.
  std::unique_ptr<SecretServiceStore> startKeyring() {
    int in[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return nullptr;
    // The daemon takes the password from its standard input and reads until end of file, so the
    // write end must be closed after the 13 bytes, which carry no newline.
    keyring = std::make_unique<Child>(
        std::vector<std::string>{"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
        std::vector<std::string>{"PATH=/usr/bin:/bin", "DBUS_SESSION_BUS_ADDRESS=" + address, "HOME=" + dir.file("home"),
                                 "XDG_DATA_HOME=" + dir.file("data"), "XDG_RUNTIME_DIR=" + dir.file("run"),
                                 "XDG_CONFIG_HOME=" + dir.file("home")},
        in[0], -1);
    ::close(in[0]);
    (void)!::write(in[1], "test-password", 13);
    ::close(in[1]);
    if (!keyring->started()) return nullptr;
    // A started process may not yet answer on the bus, so opening a store is itself the test of
    // readiness: up to 100 tries with 100 ms between them, about ten seconds plus the time the
    // tries take.
    for (int i = 0; i < 100; ++i) {
      if (auto s = SecretServiceStore::open("someapp", 1000)) return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
  }

  TempDir dir;
  std::string address;
  // Members are destroyed in reverse order, so the keyring still goes before the bus, and dir,
  // declared first, goes last.
  std::unique_ptr<Child> bus, keyring;
  ScopedEnvironment env;
};

TEST_F(PrivateKeyring, ABusWithoutTheServiceIsPassedOver) {
  EXPECT_EQ(SecretServiceStore::open("someapp", 1000), nullptr);
  TempDir docs, config;
  env.set("XDG_CONFIG_HOME", config.path().c_str());
  auto s = platform::openCredentialStore({.appName = "someapp", .documentsDir = docs.path()});
  // With no service on the bus, the choice falls back to the sealed file instead of failing.
  EXPECT_EQ(s->kind(), CredentialStore::Kind::SealedFile);
}

TEST_F(PrivateKeyring, KeepsReplacesAndForgetsInTheKeyring) {
  auto s = startKeyring();
  ASSERT_NE(s, nullptr) << "gnome-keyring-daemon is needed (scripts/install-deps.sh installs it)";
  EXPECT_EQ(s->get("fb_access_token"), std::nullopt);
  // Erasing a key that was never stored counts as success.
  EXPECT_TRUE(s->erase("fb_access_token"));
  ASSERT_TRUE(s->set("fb_access_token", "EAAB-token"));
  ASSERT_TRUE(s->set("twitter", "pair"));
  EXPECT_EQ(s->get("fb_access_token"), "EAAB-token");
  ASSERT_TRUE(s->set("fb_access_token", "newer"));
  // Read through a second store, so the value has to come from the keyring and not from anything
  // the first object remembers.
  EXPECT_EQ(SecretServiceStore::open("someapp", 1000)->get("fb_access_token"), "newer");
  // Another application's items are apart.
  EXPECT_EQ(SecretServiceStore::open("otherapp", 1000)->get("fb_access_token"), std::nullopt);
  EXPECT_TRUE(s->erase("fb_access_token"));
  EXPECT_EQ(s->get("fb_access_token"), std::nullopt);
  EXPECT_EQ(s->get("twitter"), "pair");
  EXPECT_FALSE(s->set("", "v"));
}

TEST_F(PrivateKeyring, TheDesktopRunChoosesTheKeyringAndAHeadlessRunNeverDoes) {
  // The returned store is dropped at once, but the daemon runs on in the fixture's keyring member.
  ASSERT_NE(startKeyring(), nullptr);
  TempDir docs;
  auto desktop = platform::openCredentialStore({.appName = "someapp", .documentsDir = docs.path()});
  EXPECT_EQ(desktop->kind(), CredentialStore::Kind::SecretService);
  auto headless = platform::openCredentialStore({.appName = "someapp", .documentsDir = docs.path(), .hermetic = true});
  ASSERT_EQ(headless->kind(), CredentialStore::Kind::SealedFile);
  ASSERT_TRUE(headless->set("fb_access_token", "headless"));
  // Both stores use the same application name and key, so finding nothing here shows that the
  // headless value never reached the keyring.
  EXPECT_EQ(desktop->get("fb_access_token"), std::nullopt);
}

}  // namespace
