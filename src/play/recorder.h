#pragma once
// The replay recorder of online-challenge plays. The level registers every object it
// wants in the replay and hands over the three groups whose children are sampled; a
// running recording samples them on the game clock and writes a key event for every
// object that comes or goes. Stopping returns the finished document.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/remote_setting_values.h"

namespace platform {
class DisplayObject;
class Group;
}  // namespace platform

namespace pellimar {

namespace recorder {

// The document: its header (screen size, platform, model, app version) is set when the
// module loads; the rest belongs to the current or last recording.
extern nlohmann::json replay;
// The groups whose children are sampled, set by the level at every set-up. Weak: the
// level owns them, and the recorder must never reach into a level that has ended.
extern std::weak_ptr<platform::Group> all_static_jewels;
extern std::weak_ptr<platform::Group> all_icons;
extern std::weak_ptr<platform::Group> all_dynamic_jewels;

void load();
// Starts sampling every intervalMs of game time (a recording still running is ended).
void startRecording(double intervalMs = 100);
// The finished document, which shares nothing with the recorder, pruned so that every
// replay player takes it; nothing when no recording runs.
std::optional<nlohmann::json> stopRecording();
bool isRecording();

// These do nothing while no recording runs.
// Registers obj, to be drawn w x h with imageFile, and writes its creation. Once the
// replay holds as many objects as a replay may, the recording writes nothing more.
void createNewObject(platform::DisplayObject& obj, double w, double h, const std::string& imageFile);
// Writes that a registered object is gone.
void eraseObject(platform::DisplayObject& obj);
// The tilt widget's bubble offset.
void updateBubble(double offset);

// Drops the three tracked groups (the level that owned them has ended).
void forgetTrackedGroups();

}  // namespace recorder
}  // namespace pellimar
