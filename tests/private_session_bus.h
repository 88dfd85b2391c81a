#pragma once
// A session bus of the test's own (dbus-daemon, its socket in a temporary folder) and
// the Secret Services a test puts on it: GNOME Keyring, or one that takes the service's
// name and then never answers; and a bus that takes connections and never answers at
// all. The user's own session bus is never used.
#include <fcntl.h>
#include <gio/gio.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace pellimar_test {

// A program the test started, stopped and reaped with the test.
class Child {
 public:
  // stdinFd / stdoutFd of -1 leave them at /dev/null.
  Child(std::vector<std::string> args, const std::vector<std::string>& env, int stdinFd, int stdoutFd) {
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    for (auto& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&fa, stdinFd, 0);
    else posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&fa, stdoutFd, 1);
    else posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Child() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGCONT);
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  bool started() const { return pid_ > 0; }
  // Freezes the program where it is: it keeps its sockets and answers nothing.
  void freeze() {
    if (pid_ > 0) ::kill(pid_, SIGSTOP);
  }

 private:
  pid_t pid_ = -1;
};

// One line from fd, waiting at most ms for it.
inline std::string readLine(int fd, int ms) {
  std::string line;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  char c = 0;
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    if (::read(fd, &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  return line;
}

class PrivateSessionBus {
 public:
  // Starts dbus-daemon; the address is empty when it could not be started.
  PrivateSessionBus() {
    namespace fs = std::filesystem;
    for (const char* d : {"run", "home", "data"}) fs::create_directory(dir_.file(d));
    fs::permissions(dir_.file("run"), fs::perms::owner_all);
    std::ofstream(dir_.file("bus.conf"))
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:path="
        << dir_.file("bus")
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>"
           "</policy></busconfig>\n";
    // No service folders in the bus's configuration, so nothing on it can be started.
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    bus_ = std::make_unique<Child>(std::vector<std::string>{"dbus-daemon", "--config-file=" + dir_.file("bus.conf"),
                                                            "--nofork", "--print-address=1"},
                                   std::vector<std::string>{"PATH=/usr/bin:/bin"}, -1, out[1]);
    ::close(out[1]);
    std::string line = bus_->started() ? readLine(out[0], 10000) : "";
    ::close(out[0]);
    if (line.rfind("unix:", 0) == 0) address_ = line;
  }
  ~PrivateSessionBus() {
    keyring_.reset();
    bus_.reset();
  }
  const std::string& address() const { return address_; }

  // Starts GNOME Keyring on the bus, unlocked; false when it could not be started.
  bool startKeyring() {
    int in[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return false;
    keyring_ = std::make_unique<Child>(
        std::vector<std::string>{"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
        std::vector<std::string>{"PATH=/usr/bin:/bin", "DBUS_SESSION_BUS_ADDRESS=" + address_,
                                 "HOME=" + dir_.file("home"), "XDG_DATA_HOME=" + dir_.file("data"),
                                 "XDG_RUNTIME_DIR=" + dir_.file("run"), "XDG_CONFIG_HOME=" + dir_.file("home")},
        in[0], -1);
    ::close(in[0]);
    (void)!::write(in[1], "test-password", 13);
    ::close(in[1]);
    return keyring_->started();
  }
  void freezeKeyring() {
    if (keyring_) keyring_->freeze();
  }

 private:
  TempDir dir_;
  std::string address_;
  std::unique_ptr<Child> bus_, keyring_;
};

// A bus that hangs. From the start: its socket listens and is never read, so every
// connection is made (the system completes it) and nothing is ever said on it. After the
// handshake: it lets a client in and then answers no message, not even the greeting
// every client sends first. Its socket is "bus" in its folder, as the desktop's is in
// $XDG_RUNTIME_DIR.
class SilentSessionBus {
 public:
  enum class Silence { FromTheStart, AfterTheHandshake };
  explicit SilentSessionBus(Silence silence = Silence::FromTheStart) {
    const std::string path = dir_.file("bus");
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || path.size() >= sizeof a.sun_path) return;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, SOMAXCONN) != 0) return;
    if (silence == Silence::AfterTheHandshake) {
      if (::pipe2(stop_, O_CLOEXEC) != 0) return;
      thread_ = std::thread([this] { serve(); });
    }
    address_ = "unix:path=" + path;
  }
  ~SilentSessionBus() {
    if (thread_.joinable()) {
      (void)!::write(stop_[1], "x", 1);
      thread_.join();
    }
    for (int fd : {stop_[0], stop_[1], fd_})
      if (fd >= 0) ::close(fd);
  }
  SilentSessionBus(const SilentSessionBus&) = delete;
  SilentSessionBus& operator=(const SilentSessionBus&) = delete;
  // Empty when the socket could not be made.
  const std::string& address() const { return address_; }
  const std::string& folder() const { return dir_.path(); }

 private:
  struct Client {
    std::string in;
    bool begun = false;  // past the handshake: what it sends is read and left unanswered
  };

  void serve() {
    std::vector<pollfd> fds = {{stop_[0], POLLIN, 0}, {fd_, POLLIN, 0}};
    std::vector<Client> clients;  // of fds[2...]
    for (;;) {
      if (::poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[0].revents) break;
      for (size_t i = 2; i < fds.size(); ++i) {
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
        char buf[4096];
        ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
        if (n <= 0) {
          ::close(fds[i].fd);
          fds[i].fd = -1;  // poll passes over it
          continue;
        }
        clients[i - 2].in.append(buf, static_cast<size_t>(n));
        answerHandshake(fds[i].fd, clients[i - 2]);
      }
      if (fds[1].revents & POLLIN) {
        int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
          fds.push_back({c, POLLIN, 0});
          clients.emplace_back();
        }
      }
    }
    for (size_t i = 2; i < fds.size(); ++i)
      if (fds[i].fd >= 0) ::close(fds[i].fd);
  }

  // The lines of the client's half of the handshake, each answered as a bus answers it.
  static void answerHandshake(int fd, Client& c) {
    for (size_t end; !c.begun && (end = c.in.find("\r\n")) != std::string::npos;) {
      std::string line = c.in.substr(0, end);
      c.in.erase(0, end + 2);
      if (!line.empty() && line[0] == '\0') line.erase(0, 1);  // the credentials byte
      std::string reply;
      if (line == "AUTH") reply = "REJECTED EXTERNAL\r\n";
      else if (line.rfind("AUTH ", 0) == 0) reply = "OK 0123456789abcdef0123456789abcdef\r\n";
      else if (line == "NEGOTIATE_UNIX_FD") reply = "AGREE_UNIX_FD\r\n";
      else if (line == "BEGIN") c.begun = true;
      else reply = "ERROR\r\n";
      if (!reply.empty()) (void)!::write(fd, reply.data(), reply.size());
    }
    if (c.begun) c.in.clear();
  }

  TempDir dir_;
  int fd_ = -1;
  int stop_[2] = {-1, -1};
  std::thread thread_;
  std::string address_;
};

// Takes the Secret Service's name on the bus and never answers a call made to it, as a
// service that hangs does.
class SilentSecretService {
 public:
  explicit SilentSecretService(const std::string& address) {
    auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    connection_ = g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr, nullptr, nullptr);
    if (!connection_) return;
    filter_ = g_dbus_connection_add_filter(connection_, dropCalls, nullptr, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.secrets", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (!reply) return;
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    owns_ = result == 1;  // the primary owner
  }
  ~SilentSecretService() {
    if (!connection_) return;
    g_dbus_connection_remove_filter(connection_, filter_);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
  }
  SilentSecretService(const SilentSecretService&) = delete;
  SilentSecretService& operator=(const SilentSecretService&) = delete;
  bool ownsTheName() const { return owns_; }

 private:
  static GDBusMessage* dropCalls(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer) {
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) return message;
    g_object_unref(message);
    return nullptr;
  }
  GDBusConnection* connection_ = nullptr;
  guint filter_ = 0;
  bool owns_ = false;
};

}  // namespace pellimar_test
