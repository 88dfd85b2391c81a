/*
 * Builds a dialog from a server reply and shows it as an alert. readServerDialog() does the
 * checking and yields nothing unless the reply switches the dialog on; showServerDialog() records
 * the showing in the saved data, logs it, and opens the address of the chosen button.
 */
#include "online/server_dialog.h"

#include <cmath>

#include "app/outside_services.h"
#include "app/saved_data.h"
#include "online/reply_fields.h"
#include "platform/alerts.h"
#include "platform/engine.h"
#include "platform/web_address.h"

namespace pellimar {

namespace {
constexpr size_t kTitleBytes = 200, kDescriptionBytes = 2000, kLabelBytes = 60;

// Without a label there is no button, whatever its address. A bad address only loses the address:
// the button stays and opens nothing.
void addButton(ServerDialog& d, const nlohmann::json& reply, const char* labelKey, const char* urlKey) {
  std::string label = reply::displayText(reply, labelKey, kLabelBytes).value_or("");
  if (label.empty()) return;
  ServerDialog::Button b{label, std::nullopt};
  if (auto url = reply::printableToken(reply, urlKey, 2048); url && platform::isWebAddress(*url)) b.url = url;
  d.buttons.push_back(std::move(b));
}
}  // namespace

std::optional<ServerDialog> readServerDialog(const nlohmann::json& reply) {
  if (!reply::isOn(reply, "dialog")) return std::nullopt;
  ServerDialog d;
  d.title = reply::displayText(reply, "title", kTitleBytes).value_or("");
  d.description = reply::displayText(reply, "description", kDescriptionBytes, /*keepLineBreaks=*/true).value_or("");
  addButton(d, reply, "positiveButton", "positiveURL");
  addButton(d, reply, "negativeButton", "negativeURL");
  // Leaves at least one button, so that the alert can be answered.
  if (d.buttons.empty()) d.buttons.push_back({"OK", std::nullopt});
  return d;
}

void showServerDialog(const ServerDialog& dialog) {
  savedData.num_dialog_checks += 1;
  savedData.last_dialog_time = std::floor(platform::Engine::get().wallClock());
  savedData.save();
  logEventBoth("showDialog - " + dialog.title);

  platform::Alert a;
  a.title = dialog.title;
  a.message = dialog.description;
  // Runs in step with a.buttons, with an empty entry for a button without an address, so one index
  // serves both.
  std::vector<std::optional<std::string>> urls;
  for (const auto& b : dialog.buttons) {
    a.buttons.push_back(b.label);
    urls.push_back(b.url);
  }
  // The addresses are captured by copy, since dialog is a reference that may be gone when the
  // player answers. Buttons count from 1: index 2 opens urls[1], and an index outside the list
  // opens nothing.
  a.onComplete = [urls](int index) {
    if (index < 1 || index > static_cast<int>(urls.size())) return;
    if (const auto& url = urls[static_cast<size_t>(index - 1)]) platform::openURL(*url);
  };
  platform::showAlert(std::move(a));
}

}  // namespace pellimar
