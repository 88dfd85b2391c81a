#pragma once
// The social-network record kept in "fb.txt": the player's identity and profile, the
// counters and one pending command. The token is never part of it.
#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "app/saved_record_format.h"

namespace pellimar::fb_utils {

enum Command : int { NO_COMMAND = 0, PHOTO_UPLOAD = 1, SHOW_DIALOG = 2, POST_INSTANT = 3, INVITE_FRIENDS = 4 };

using CommandParams = std::map<std::string, std::string>;

struct FbSavedData {
  Command fbCurrentCommand = NO_COMMAND;
  CommandParams fbCurrentParams;
  std::string fbCurrentDialogMethod = "feed";
  std::optional<double> fbLastCommandSetTime;  // wall-clock seconds
  double fbNumStartup = 0, fbNumLogin = 0, fbNumDialogFeed = 0, fbNumPostInstant = 0, fbNumPhotoUpload = 0;
  bool fbUploadedToServer = false;
  std::optional<std::string> fb_id;  // digits only
  std::optional<std::string> fb_name, fb_first_name, fb_last_name, fb_username, fb_locale, fb_gender;
};

constexpr const char* kRecordFile = "fb.txt";
constexpr const char* kTokenKey = "fb_access_token";

// The record as a file holds it, every missing or unusable entry at its default. What a
// changed file could turn dangerous counts as absent: an id that is not digits, an
// unknown command code, a dialog method other than "feed" or "apprequests" (which drops
// the command), parameters the command does not take.
FbSavedData fromRecord(const Record& record);
Record toRecord(const FbSavedData& data);

constexpr std::size_t kMaxParamBytes = 4096;
constexpr std::size_t kMaxProfileBytes = 256;  // each profile text

// The parameters a command takes, checked: unknown keys are dropped, and so are a `to`
// that is not a user id and a value longer than kMaxParamBytes.
CommandParams checkedParams(Command command, CommandParams params);
bool isDialogMethod(const std::string& method);

}  // namespace pellimar::fb_utils
