#pragma once
// The replay recorder of online-challenge plays. Its header is set when the module
// loads; recording itself comes with the online challenge, and until then every
// operation but the header does nothing.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace platform {
class DisplayObject;
class Group;
}  // namespace platform

namespace pellimar {

extern double _recorder_max_events;

namespace recorder {

extern nlohmann::json replay;
// The groups whose children are sampled, set by the level at every set-up. Weak: the
// level owns them, and the recorder must never reach into a level that has ended.
extern std::weak_ptr<platform::Group> all_static_jewels;
extern std::weak_ptr<platform::Group> all_icons;
extern std::weak_ptr<platform::Group> all_dynamic_jewels;

void load();  // copies the screen size, platform, model and app version into the header
void startRecording(double intervalMs = 100);
std::optional<nlohmann::json> stopRecording();
bool isRecording();
void createNewObject(platform::DisplayObject& obj, double w, double h, const std::string& imageFile);
void eraseObject(platform::DisplayObject& obj);
void updateBubble(double offset);
// Drops the three tracked groups (the level that owned them has ended).
void forgetTrackedGroups();

}  // namespace recorder
}  // namespace pellimar
