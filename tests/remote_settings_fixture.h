#pragma once
// A game started on a headless engine whose settings point the maker's web host and
// the install endpoint at a fake server over https, trusting the fake's own certificate
// authority through the extra CA file setting; and a look at every remote setting.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/device_profile.h"
#include "app/play_state.h"
#include "app/remote_setting_values.h"
#include "app/utils_ad_chance.h"
#include "fake_server.h"
#include "online/remote_settings.h"
#include "platform/alerts.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/http.h"
#include "recording_services.h"
#include "test_certificate.h"
#include "test_support.h"

namespace pellimar_test {

// Every value the dialog check's reply may set, written out for comparing.
inline std::string remoteSettingsNow() {
  using namespace pellimar;
  std::ostringstream s;
  auto opt = [&](const char* name, const auto& v) {
    s << name << "=";
    if (v) s << *v;
    else s << "unset";
    s << " ";
  };
  opt("ad_type", revmob_ad_type);
  opt("min_time", revmob_min_time);
  opt("moreapps", revmob_chance_moreapps);
  opt("ratethis", revmob_chance_ratethis);
  opt("showhint", revmob_chance_showhint);
  opt("nextlevel", revmob_chance_nextlevel);
  opt("levelsucceeded", revmob_chance_levelsucceeded);
  opt("levelfailed", revmob_chance_levelfailed);
  opt("backtomap", revmob_chance_backtomap);
  opt("backtohome", revmob_chance_backtohome);
  opt("startup", revmob_chance_startup);
  opt("home_timer", revmob_chance_home_timer);
  s << "playtomic=" << _playtomic_enabled << " recorder=" << _recorder_max_events << " https=" << _useHTTPS
    << " rate=" << _showRateThis << " more=" << _showMoreApps << " s2s=" << _enableAppTrailersS2S << " ";
  opt("appid", _appTrailersAppId);
  opt("ssk", _appTrailersSSK);
  return s.str();
}

inline platform::HttpResponse answerWith(const std::string& body) {
  platform::HttpResponse r;
  r.networkError = false;
  r.status = 200;
  r.body = body;
  return r;
}

class RemoteSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"PELLIMAR_WEB_HOST", "PELLIMAR_WEB_SCHEME", "PELLIMAR_INSTALL_PING_HOST",
                          "PELLIMAR_INSTALL_PING_SCHEME", "PELLIMAR_GAME_SERVER_HOST", "PELLIMAR_EXTRA_CA_FILE",
                          "PELLIMAR_PLAYTOMIC_GAME_ID", "PELLIMAR_PLAYTOMIC_GUID", "PELLIMAR_PLAYTOMIC_API_KEY"})
      env_.set(v, nullptr);
    ASSERT_TRUE(cert_.ok());
    ASSERT_TRUE(cert_.writeAuthorityFile(caDir_.file("ca.pem")));
    ASSERT_TRUE(server_.start());
    platform::pendingAlerts().clear();
  }
  void TearDown() override {
    h_.reset();
    restoreConsoleServices();
    platform::pendingAlerts().clear();
    pellimar::dialog_check::requestLimits() = {};
    pellimar::_KINDLE = false;
    pellimar::_playtomic_enabled = false;
    pellimar::_useHTTPS = false;
    pellimar::_showRateThis = pellimar::_showMoreApps = true;
  }

  // The game-analytics ids.
  static std::string serviceIds() {
    return "playtomic_game_id=123456\nplaytomic_guid=0123456789abcdef\nplaytomic_api_key=k3y\n";
  }
  // Both hosts on the fake, over https, and the service ids.
  std::string fakeHosts() const {
    const std::string host = "127.0.0.1:" + std::to_string(server_.port());
    return "web_host=" + host + "\ninstall_ping_host=" + host + "\nextra_ca_file=" + caDir_.file("ca.pem") + "\n" +
           serviceIds();
  }
  // A new engine with these settings, and the game started on it (the dialog check is
  // sent; a headless engine receives its answer in the first frame).
  void start(const std::string& settings, std::vector<std::string> device = {}, const std::string& scene = "stand_in") {
    h_.reset();
    h_ = std::make_unique<HeadlessEngine>(std::move(device));
    ASSERT_TRUE(h_->ok()) << h_->error();
    ASSERT_TRUE(pellimar_test::writeSettings(settings));
    log_.calls.clear();
    startGame(h_->engine(), recordingServices(log_), scene);
  }
  platform::Engine& e() { return h_->engine(); }
  bool logged(const std::string& call) const {
    for (const auto& c : log_.calls)
      if (c == call) return true;
    return false;
  }
  // Requests the fake got for a path.
  std::vector<RecordedRequest> requestsFor(const std::string& path) const {
    std::vector<RecordedRequest> out;
    for (auto& r : server_.requests())
      if (r.path == path) out.push_back(r);
    return out;
  }

  ScopedEnvironment env_;
  TestCertificate cert_;
  TempDir caDir_;
  FakeServer server_{cert_};
  std::unique_ptr<HeadlessEngine> h_;
  ServiceLog log_;
};

}  // namespace pellimar_test
