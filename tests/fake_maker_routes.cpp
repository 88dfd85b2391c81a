#include "fake_maker_routes.h"

#include "fake_game_server.h"

namespace pellimar_test {

namespace {

// Remote settings that let a few advertisements through and keep the defaults else.
constexpr const char* kRemoteSettings =
    R"("revmob_ad_type":0,"revmob_min_time":60,"revmob_chance_moreapps":0,"revmob_chance_ratethis":0,)"
    R"("revmob_chance_showhint":0,"revmob_chance_nextlevel":25,"revmob_chance_levelsucceeded":0,)"
    R"("revmob_chance_levelfailed":0,"revmob_chance_backtomap":10,"revmob_chance_backtohome":10,)"
    R"("revmob_chance_startup":0,"revmob_chance_home_timer":0,"playtomic":false,"recorder_max_events":5000,)"
    R"("useHTTPS":false,"showRateThis":true,"showMoreApps":true)";

// The dialog's first button leads to a page of the fake itself.
std::string dialog(const FakeServer& server, const RecordedRequest& r) {
  std::string page = std::string(server.isHttps() ? "https" : "http") + "://" + r.header("Host") + "/universal_download.jsp";
  return R"(,"dialog":true,"title":"A message from the test server","description":"Nothing is real here.",)"
         R"("positiveButton":"Open","negativeButton":"Later","positiveURL":")" + page + R"(")";
}

constexpr const char* kInstallPing = R"(,"enableAppTrailersS2S":true,"appTrailersAppId":"4711","appTrailersSSK":"fake")";

FakeAnswer page(const char* title) {
  FakeAnswer a = FakeAnswer::text(std::string("<html><body><h1>") + title + "</h1></body></html>");
  a.contentType = "text/html";
  return a;
}

}  // namespace

void addMakerRoutes(FakeServer& server, const MakerRouteOptions& options) {
  // The maker's web host.
  server.route("GET", "/wq_dialog_check.jsp", [&server, options](const RecordedRequest& r) {
    return FakeAnswer::json(std::string("{") + kRemoteSettings + (options.dialog ? dialog(server, r) : "") +
                            (options.installPing ? kInstallPing : "") + "}");
  });
  server.route("GET", "/sarnovo_rate_this.jsp", page("Rate Pellimar"));
  server.route("GET", "/sarnovo_more_apps.jsp", page("More apps"));
  server.route("GET", "/universal_download.jsp", page("Get Pellimar"));

  // The game server: one address, the command in the form body; a fresh board.
  resetFakeGameServer();
  server.route("POST", "/kd/s/CP", [](const RecordedRequest& r) {
    const std::string command = r.param("Command");
    if (command == "Games_NewUser") return FakeAnswer::json(R"({"status":0})");
    if (auto game = gameServerAnswer(r)) return *game;
    return FakeAnswer::json(R"({"status":1})");
  });
  server.route("POST", "/kd/s/Ctrl", replayUploadAnswer);
  // The social network's graph host: the players' pictures.
  addProfilePictureRoutes(server);

  // The advertising network's install endpoint: its answer is not read.
  server.route("GET", "/redeem.php", FakeAnswer::text("OK"));
  server.route("GET", "/redeem_android.php", FakeAnswer::text("OK"));
}

}  // namespace pellimar_test
