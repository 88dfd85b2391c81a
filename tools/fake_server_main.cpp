// The fake of the maker's hosts, the social network and the microblog service, run by
// hand: point the game's host settings at it to try the online screens without the
// real services.
//   pellimar_fake_server --port 8080 [--https DIR] [--dialog] [--install-ping] [--refuse-signin]
//                        [--microblog-decline]
// It prints its address, the certificate authority it wrote, the microblog consumer
// settings to paste before the game's command, and a line for every request.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "fake_maker_routes.h"
#include "fake_microblog_routes.h"
#include "fake_server.h"
#include "fake_social_routes.h"
#include "test_certificate.h"

namespace {

constexpr const char* kUsage =
    "usage: pellimar_fake_server --port N [--https DIR] [--dialog] [--install-ping] [--refuse-signin]\n"
    "                            [--microblog-decline]\n"
    "  --port N             listen on 127.0.0.1:N (1 to 65535; a port in use is refused)\n"
    "  --https DIR          speak https with a certificate made now; its authority is written to DIR\n"
    "  --dialog             the dialog check asks for the server dialog\n"
    "  --install-ping       the dialog check asks for the install ping\n"
    "  --refuse-signin      the social network's sign-in page refuses\n"
    "  --microblog-decline  the microblog's authorise page declines instead of approving\n"
    "  --help               print this and exit\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// What a request line may show of the outside: printable ASCII, at most 200 bytes, so
// that no request can write escape sequences to the terminal.
std::string printable(const std::string& s) {
  std::string out;
  for (char c : s.substr(0, 200)) out += c >= 0x20 && c < 0x7f ? c : '?';
  return out;
}

// The method and path; for the game server also its command and board or level, never
// a token or any other field.
std::string requestLine(const pellimar_test::RecordedRequest& r) {
  std::string line = r.method + " " + printable(r.path);
  if (const std::string command = r.param("Command"); !command.empty()) {
    line += " " + printable(command);
    if (r.params.end() != std::find_if(r.params.begin(), r.params.end(), [](const auto& p) { return p.first == "level_id"; }))
      line += " level_id=" + printable(r.param("level_id"));
  }
  return line;
}

// A consumer key or secret of n letters and digits, new for each run of the fake.
std::string consumerValue(size_t n) {
  static const char* chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::mt19937 rng{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, 61);
  std::string s;
  for (size_t i = 0; i < n; ++i) s += chars[pick(rng)];
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  int port = -1;
  std::string certDir;
  pellimar_test::MakerRouteOptions options;
  auto signIn = pellimar_test::FakeSocialNetwork::SignIn::Approve;
  pellimar_test::FakeMicroblogOptions microblog{consumerValue(22), consumerValue(43)};
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--port" && i + 1 < argc) {
      char* end = nullptr;
      long p = std::strtol(argv[++i], &end, 10);
      if (!end || *end || p < 1 || p > 65535) return usage();
      port = static_cast<int>(p);
    } else if (a == "--https" && i + 1 < argc) {
      certDir = argv[++i];
      if (certDir.empty()) return usage();  // not a quiet fall back to plain http
    } else if (a == "--dialog") {
      options.dialog = true;
    } else if (a == "--install-ping") {
      options.installPing = true;
    } else if (a == "--refuse-signin") {
      signIn = pellimar_test::FakeSocialNetwork::SignIn::Refuse;
    } else if (a == "--microblog-decline") {
      microblog.approve = false;
    } else {
      return usage();
    }
  }
  if (port < 0) return usage();

  // Stopped by Ctrl-C or a kill: wait for either signal on this thread.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::unique_ptr<pellimar_test::TestCertificate> cert;
  std::unique_ptr<pellimar_test::FakeServer> server;
  std::string caFile;
  if (!certDir.empty()) {
    cert = std::make_unique<pellimar_test::TestCertificate>("Pellimar Fake Server CA");
    caFile = certDir + "/pellimar-fake-ca.pem";
    std::error_code made;  // a fresh folder is the usual case; a failure shows at the write
    std::filesystem::create_directories(certDir, made);
    if (!cert->ok() || !cert->writeAuthorityFile(caFile)) {
      std::fprintf(stderr, "pellimar_fake_server: cannot write %s\n", caFile.c_str());
      return 1;
    }
    server = std::make_unique<pellimar_test::FakeServer>(*cert);
  } else {
    server = std::make_unique<pellimar_test::FakeServer>();
  }
  pellimar_test::addMakerRoutes(*server, options);
  pellimar_test::FakeSocialNetwork social(*server);
  social.setSignIn(signIn);
  pellimar_test::FakeMicroblog microblogRoutes(*server, microblog);
  server->onRequest([](const pellimar_test::RecordedRequest& r) {
    std::printf("%s\n", requestLine(r).c_str());
    std::fflush(stdout);
  });
  if (!server->start(port)) {
    std::fprintf(stderr, "pellimar_fake_server: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("serving %s\n", server->url().c_str());
  if (!caFile.empty()) std::printf("certificate authority: %s\n", caFile.c_str());
  // Made up for this run of the fake, they open nothing anywhere else; one line to paste
  // before the game's command.
  std::printf("PELLIMAR_MICROBLOG_CONSUMER_KEY=%s PELLIMAR_MICROBLOG_CONSUMER_SECRET=%s\n",
              microblog.consumerKey.c_str(), microblog.consumerSecret.c_str());
  std::fflush(stdout);
  int sig = 0;
  sigwait(&stopSignals, &sig);
  server->stop();
  return 0;
}
