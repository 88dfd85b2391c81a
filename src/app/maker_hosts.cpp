/*
 * Builds the address of a service from two settings, a host and a scheme. makerHostBase takes a
 * host only if isHostName accepts it, and makerUrl appends the path to that base or passes the
 * nullopt on.
 */
#include "app/maker_hosts.h"

#include <cctype>

#include "app/settings.h"
#include "platform/strict_numbers.h"

namespace pellimar {

namespace {

struct HostSettings {
  const char* host;
  const char* scheme;
};

HostSettings settingsOf(MakerHost h) {
  switch (h) {
    case MakerHost::Web: return {"web_host", "web_scheme"};
    case MakerHost::GameServer: return {"game_server_host", "game_server_scheme"};
    case MakerHost::InstallPing: return {"install_ping_host", "install_ping_scheme"};
  }
  return {"", ""};
}

}  // namespace

bool isHostName(const std::string& text) {
  std::string name = text;
  auto colon = text.find(':');
  if (colon != std::string::npos) {
    long long port = 0;
    if (!platform::readWholeIn(text.substr(colon + 1), 1, 65535, port)) return false;
    name = text.substr(0, colon);
  }
  // The port is already cut off here, so it does not count towards 253, the longest a DNS name can
  // be in text form.
  if (name.empty() || name.size() > 253 || name.front() == '.' || name.front() == '-') return false;
  // unsigned char is needed because std::isalnum is undefined for the negative values a plain char
  // can hold.
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '.' && c != '-') return false;
  return true;
}

std::optional<std::string> makerHostBase(MakerHost which, bool forceHttps) {
  HostSettings names = settingsOf(which);
  std::string host = setting(names.host);
  // A host that is not set turns the service off without a warning; a malformed one is reported
  // below.
  if (host.empty()) return std::nullopt;
  if (!isHostName(host)) {
    warnAboutSetting(std::string(names.host) + " '" + host + "' is not a host name; that service stays off");
    return std::nullopt;
  }
  std::string scheme = setting(names.scheme);
  if (!scheme.empty() && scheme != "http" && scheme != "https")
    warnAboutSetting(std::string(names.scheme) + " '" + scheme + "' is neither http nor https; https it is");
  // Only the exact text "http" can give plain http: an empty scheme becomes https silently, and
  // "HTTP" does so after the warning.
  bool http = scheme == "http" && !forceHttps;
  return std::string(http ? "http" : "https") + "://" + host;
}

std::optional<std::string> makerUrl(MakerHost which, const std::string& pathAndQuery, bool forceHttps) {
  auto base = makerHostBase(which, forceHttps);
  if (!base) return std::nullopt;
  return *base + pathAndQuery;
}

}  // namespace pellimar
