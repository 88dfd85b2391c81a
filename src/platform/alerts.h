#pragma once
// Native alerts with up to three buttons, and opening a URL in the browser. In headless
// runs an alert is recorded, written to stderr and drawn over screenshots, and stays
// unanswered unless a test or a script's "alert N" answers it; an address to open is
// recorded and written to stderr.
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct Alert {
  std::string title, message;
  std::vector<std::string> buttons;
  std::function<void(int index)> onComplete;  // 1-based button index; 0 = dismissed
};

void showAlert(Alert a);
// Alerts shown in a headless run and not answered yet.
std::vector<Alert>& pendingAlerts();
void answerAlert(size_t i, int buttonIndex);

// Headless runs open nothing, unless the headless browser aid is on (engine.h).
bool openURL(const std::string& url);
// URLs opened so far.
const std::vector<std::string>& openedURLs();

}  // namespace platform
