/*
 * Builds one GET from the install id and the two given values and sends it without waiting; when
 * no base address comes back for the ping, it returns before building anything.
 */
#include "online/install_ping.h"

#include "app/device_profile.h"
#include "app/install_id.h"
#include "app/maker_hosts.h"
#include "app/utils_server.h"
#include "platform/engine.h"
#include "platform/http.h"

namespace pellimar {

void sendInstallPing(const std::string& appId, const std::string& ssk) {
  auto base = makerHostBase(MakerHost::InstallPing);
  if (!base) return;
  // Encoded: a value holding "&uuid=" must stay one value.
  auto enc = [](const std::string& v) { return *utils::url_encode(v); };
  std::string path = platform_.android ? "/redeem_android.php" : "/redeem.php";
  std::string url = *base + path + "?uuid=" + enc(installId()) + "&appid=" + enc(appId) + "&ssk=" + enc(ssk);
  auto request = platform::HttpRequest::get(std::move(url)).header("Accept-Language", "en-US");
  // The empty handler drops the answer, so a small cap is enough.
  request.maxAnswerBytes = 4096;
  platform::Engine::get().http().send(std::move(request), [](const platform::HttpResponse&) {});
}

}  // namespace pellimar
