#include "online/remote_settings.h"

#include <cmath>
#include <cstdio>

#include "app/device_profile.h"
#include "app/maker_hosts.h"
#include "app/outside_services.h"
#include "app/play_state.h"
#include "app/service_ids.h"
#include "app/startup_trace.h"
#include "app/utils_ad_chance.h"
#include "app/utils_server.h"
#include "online/install_ping.h"
#include "online/reply_fields.h"
#include "online/server_dialog.h"
#include "platform/engine.h"
#include "platform/http.h"

namespace pellimar::dialog_check {

namespace {

using nlohmann::json;

// The advertisement values in the order the reply sets them.
struct AdValue {
  const char* key;
  std::optional<double>* value;
};
// load() clears these values and applySettings() fills them from this one table, so a further
// value needs only a row here. Empty means no reply has been applied since load(); afterwards each
// holds a number.
const AdValue kAdValues[] = {
    {"revmob_ad_type", &revmob_ad_type},
    {"revmob_min_time", &revmob_min_time},
    {"revmob_chance_moreapps", &revmob_chance_moreapps},
    {"revmob_chance_ratethis", &revmob_chance_ratethis},
    {"revmob_chance_showhint", &revmob_chance_showhint},
    {"revmob_chance_nextlevel", &revmob_chance_nextlevel},
    {"revmob_chance_levelsucceeded", &revmob_chance_levelsucceeded},
    {"revmob_chance_levelfailed", &revmob_chance_levelfailed},
    {"revmob_chance_backtomap", &revmob_chance_backtomap},
    {"revmob_chance_backtohome", &revmob_chance_backtohome},
    {"revmob_chance_startup", &revmob_chance_startup},
    {"revmob_chance_home_timer", &revmob_chance_home_timer},
};

// A whole number in the recorder's range, else the default.
double recorderLimit(const json& reply) {
  auto n = reply::finiteNumber(reply, "recorder_max_events");
  // A limit of 0 is accepted. A fraction such as 12.5 differs from its floor, 12, and gives the
  // default, as do a negative number and one above the maximum; nothing is rounded or clamped.
  if (!n || *n != std::floor(*n) || *n < 0 || *n > kMostRecorderEvents) return kDefaultRecorderEvents;
  return *n;
}

void applySettings(const json& reply) {
  // Absent or not a finite number: 0, so that occasion never shows an advertisement.
  for (const AdValue& v : kAdValues) *v.value = reply::finiteNumber(reply, v.key).value_or(0);

  _playtomic_enabled = reply::isOn(reply, "playtomic");
  // The client is started only after the reply has switched it on; load() alone never starts it.
  if (_playtomic_enabled && playtomic) playtomic->start(playtomic_game_id, playtomic_guid, playtomic_api_key);

  _recorder_max_events = recorderLimit(reply);
  _useHTTPS = reply::isOn(reply, "useHTTPS");
  // Only a key that is present overrides the default from load(), which depends on the device. A
  // present null or string counts as off. The switches read without this test go off when their
  // key is absent.
  if (reply.contains("showRateThis")) _showRateThis = reply::isOn(reply, "showRateThis");
  if (reply.contains("showMoreApps")) _showMoreApps = reply::isOn(reply, "showMoreApps");

  _enableAppTrailersS2S = reply::isOn(reply, "enableAppTrailersS2S");
  // An id or token that fails its check is stored as nothing, and applyReply() then sends no ping.
  _appTrailersAppId = reply::digitsId(reply, "appTrailersAppId");
  _appTrailersSSK = reply::printableToken(reply, "appTrailersSSK", 256);
}

RequestLimits g_limits;

}  // namespace

// The caller gets the live object: a change counts from the next checkServerForDialog(), not for a
// request already sent.
RequestLimits& requestLimits() { return g_limits; }

void load() {
  traceStartup("load dialog_check");
  // A client set before load() is kept, not replaced.
  if (!playtomic) playtomic = makeConsoleGameAnalytics();
  for (const AdValue& v : kAdValues) v.value->reset();
  _useHTTPS = false;
  _showRateThis = !(_NOOK || _KINDLE);
  _showMoreApps = !(_NOOK || _KINDLE);
  _enableAppTrailersS2S = false;
  _appTrailersAppId.reset();
  _appTrailersSSK.reset();
}

void checkServerForDialog() {
  traceStartup("dialog_check request");
  auto url = makerUrl(MakerHost::Web, "/wq_dialog_check.jsp?" + utils::getParametersForServer());
  if (!url) {
    // No web host: the same road as a failed request, at once.
    applyReply(platform::HttpResponse{});
    return;
  }
  auto request = platform::HttpRequest::get(*url).header("Accept-Language", "en-US");
  request.connectTimeoutMs = g_limits.connectTimeoutMs;
  request.totalTimeoutMs = g_limits.totalTimeoutMs;
  request.maxAnswerBytes = g_limits.maxAnswerBytes;
  platform::Engine::get().http().send(std::move(request), applyReply);
}

// Also called directly when there is no web host. Its early returns come before any setting is
// touched, so a failed request leaves the earlier values whole.
void applyReply(const platform::HttpResponse& response) {
  if (response.networkError) {
    std::printf("dialog_check: Network error\n");
    return;
  }
  auto reply = reply::parseObject(response.body);
  if (!reply) return;
  applySettings(*reply);
  // Must follow applySettings(), which has just set this chance; before it the value could still
  // be empty.
  utils::revmob_show_chance(revmob_chance_startup);
  // Both values are dereferenced here, so the switch alone is not enough: the id and the token
  // must have passed their checks too.
  if (_enableAppTrailersS2S && _appTrailersAppId && _appTrailersSSK) sendInstallPing(*_appTrailersAppId, *_appTrailersSSK);
  if (auto dialog = readServerDialog(*reply)) showServerDialog(*dialog);
}

}  // namespace pellimar::dialog_check
