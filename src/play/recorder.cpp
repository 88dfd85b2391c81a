#include "play/recorder.h"

#include "app/constants.h"
#include "app/device_profile.h"
#include "app/layout.h"
#include "app/startup_trace.h"

namespace pellimar {

double _recorder_max_events = 5000;

namespace recorder {

nlohmann::json replay = nlohmann::json::object();
std::weak_ptr<platform::Group> all_static_jewels;
std::weak_ptr<platform::Group> all_icons;
std::weak_ptr<platform::Group> all_dynamic_jewels;

void load() {
  traceStartup("load recorder");
  replay = nlohmann::json::object();
  replay["sw"] = screenWidth;
  replay["sh"] = screenHeight;
  replay["platform"] = platform_.name;
  replay["model"] = _MODEL;
  replay["av"] = APP_VERSION;
  _recorder_max_events = 5000;
}

void startRecording(double) {}
std::optional<nlohmann::json> stopRecording() { return std::nullopt; }
bool isRecording() { return false; }
void createNewObject(platform::DisplayObject&, double, double, const std::string&) {}
void eraseObject(platform::DisplayObject&) {}
void updateBubble(double) {}

void forgetTrackedGroups() {
  all_static_jewels.reset();
  all_icons.reset();
  all_dynamic_jewels.reset();
}

}  // namespace recorder
}  // namespace pellimar
