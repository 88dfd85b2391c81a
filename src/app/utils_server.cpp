#include "app/utils_server.h"

#include <cctype>
#include <cmath>
#include <string>

#include "app/constants.h"
#include "app/device_profile.h"
#include "app/maker_hosts.h"
#include "app/outside_services.h"
#include "app/remote_setting_values.h"
#include "app/saved_data.h"
#include "platform/alerts.h"

namespace pellimar::utils {

std::optional<std::string> url_encode(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string crlf;
  for (char c : *text) {
    if (c == '\n') crlf += "\r\n";
    else crlf += c;
  }
  std::string out;
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : crlf) {
    if (std::isalnum(c) && c < 128) out += static_cast<char>(c);
    else if (c == ' ') out += '+';
    else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

namespace {
// A saved count or time as plain digits. The record may have been edited by hand: only
// a finite whole number from 0 up to where doubles stop counting exactly is sent as
// itself, anything else as 0.
std::string whole(double v) {
  constexpr double kMostExact = 9007199254740991;  // 2^53 - 1
  if (!(v >= 0 && v <= kMostExact) || v != std::floor(v)) return "0";
  return std::to_string(static_cast<long long>(v));
}
// Opens a page of the maker's web site with the device query string; without a web
// host set, nothing is opened.
void openMakerPage(const std::string& path) {
  if (auto url = makerUrl(MakerHost::Web, path + "?" + getParametersForServer())) platform::openURL(*url);
}
}  // namespace

std::string getParametersForServer() {
  std::string s;
  s += "platform=" + *url_encode(platform_.name);
  s += "&model=" + *url_encode(_MODEL);
  s += "&ndc=" + whole(savedData.num_dialog_checks);
  s += "&av=" + whole(APP_VERSION);
  s += "&ftu=" + whole(savedData.first_time_use);
  s += std::string("&kindle=") + (_KINDLE ? "true" : "false");
  s += std::string("&nook=") + (_NOOK ? "true" : "false");
  s += "&ctry=" + *url_encode(_COUNTRY);
  s += "&lang=" + *url_encode(_LANGUAGE);
  s += "&ldt=" + whole(savedData.last_dialog_time);
  s += "&fps=" + std::to_string(_FPS);
  return s;
}

std::string getServerURL() {
  // The remote switch may turn https on over a scheme setting of http, never off: a
  // reply changed on its way must not strip the protection of the access token.
  return makerUrl(MakerHost::GameServer, "/kd/s/CP", _useHTTPS).value_or("");
}

void rateApp() {
  logEventBoth("rateApp()");
  openMakerPage("/sarnovo_rate_this.jsp");
  savedData.already_rated = true;
  savedData.save();
}

void moreApps() {
  if (analytics) analytics->logEvent("moreApps()");
  openMakerPage("/sarnovo_more_apps.jsp");
}

}  // namespace pellimar::utils
