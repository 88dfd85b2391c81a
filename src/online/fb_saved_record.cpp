/*
 * Converts the saved state between a Record and FbSavedData. Reading checks fields one by one and
 * lets a bad value fall back to a default, so one bad field does not cost the rest of the record.
 * The pending command is the exception, since its number, parameters and dialog method depend on
 * one another and are read in that order. The two key tables drive both directions, so a field
 * added there is read and written alike.
 */
#include "online/fb_saved_record.h"

#include <cmath>
#include <set>

#include "online/outside_text.h"
#include "online/user_id.h"

namespace pellimar::fb_utils {

namespace {

// Below 2^53, so a double holds every whole count up to it exactly.
constexpr double kLargestCounter = 1e15;

// A scalar as the text it was written as: digit texts come back as numbers that keep
// their text, so an id keeps every digit.
std::optional<std::string> textOf(const Value* v) {
  if (!v || v->isTable()) return std::nullopt;
  if (v->isText()) return v->text();
  if (v->isNumber()) return v->number().text();
  return std::string(v->boolean() ? "true" : "false");
}

std::optional<double> numberOf(const Value* v) {
  if (!v || !v->isNumber() || !std::isfinite(v->number().value())) return std::nullopt;
  return v->number().value();
}

// Negative, too large or non-numeric values count as 0, and 3.7 becomes 3.
double counterOf(const Value* v) {
  auto n = numberOf(v);
  return n && *n >= 0 && *n <= kLargestCounter ? std::floor(*n) : 0;
}

// Text that is empty after cleaning counts as missing.
std::optional<std::string> profileText(const Value* v) {
  auto t = textOf(v);
  if (!t) return std::nullopt;
  std::string clean = cleanedOutsideText(*t, kMaxProfileBytes);
  if (clean.empty()) return std::nullopt;
  return clean;
}

// INVITE_FRIENDS is the upper bound: a command numbered above it would be read as NO_COMMAND, and
// so is 1.5.
Command commandOf(const Value* v) {
  auto n = numberOf(v);
  if (!n || *n != std::floor(*n) || *n < 0 || *n > static_cast<double>(INVITE_FRIENDS)) return NO_COMMAND;
  return static_cast<Command>(static_cast<int>(*n));
}

// Returns references to static sets, so they stay valid after the call. NO_COMMAND takes no
// parameters.
const std::set<std::string>& paramsOf(Command command) {
  static const std::set<std::string> none, photo{"message"},
      dialog{"link", "picture", "name", "caption", "description"},
      instant{"message", "link", "picture", "name", "caption", "description"}, invite{"message", "to"};
  switch (command) {
    case PHOTO_UPLOAD: return photo;
    case SHOW_DIALOG: return dialog;
    case POST_INSTANT: return instant;
    case INVITE_FRIENDS: return invite;
    case NO_COMMAND: break;
  }
  return none;
}

// The fields kept the same way, by their key in the file.
constexpr std::pair<const char*, double FbSavedData::*> kCounters[] = {
    {"fbNumStartup", &FbSavedData::fbNumStartup},         {"fbNumLogin", &FbSavedData::fbNumLogin},
    {"fbNumDialogFeed", &FbSavedData::fbNumDialogFeed},   {"fbNumPostInstant", &FbSavedData::fbNumPostInstant},
    {"fbNumPhotoUpload", &FbSavedData::fbNumPhotoUpload},
};
constexpr std::pair<const char*, std::optional<std::string> FbSavedData::*> kProfile[] = {
    {"fb_name", &FbSavedData::fb_name},         {"fb_first_name", &FbSavedData::fb_first_name},
    {"fb_last_name", &FbSavedData::fb_last_name}, {"fb_username", &FbSavedData::fb_username},
    {"fb_locale", &FbSavedData::fb_locale},     {"fb_gender", &FbSavedData::fb_gender},
};

}  // namespace

bool isDialogMethod(const std::string& method) { return method == "feed" || method == "apprequests"; }

// Drops what the command does not take instead of failing: PHOTO_UPLOAD keeps message and loses
// link. A value for "to" also has to be a user id.
CommandParams checkedParams(Command command, CommandParams params) {
  const auto& allowed = paramsOf(command);
  for (auto it = params.begin(); it != params.end();) {
    bool keep = allowed.count(it->first) && it->second.size() <= kMaxParamBytes && (it->first != "to" || isUserId(it->second));
    // erase() invalidates its iterator, so the loop goes on from the one it returns.
    it = keep ? std::next(it) : params.erase(it);
  }
  return params;
}

FbSavedData fromRecord(const Record& r) {
  FbSavedData d;
  d.fbCurrentCommand = commandOf(r.find("fbCurrentCommand"));
  if (const Value* p = r.find("fbCurrentParams"); p && p->isTable()) {
    CommandParams params;
    for (const auto& [key, value] : p->table()) {
      const auto* name = std::get_if<std::string>(&key);
      auto text = textOf(&value);
      // A numeric "to" is taken over with its digits as text; entries with a non-text key or a
      // table as value are skipped.
      if (name && text) params[*name] = *text;
    }
    d.fbCurrentParams = checkedParams(d.fbCurrentCommand, std::move(params));
  }
  if (auto method = textOf(r.find("fbCurrentDialogMethod"))) d.fbCurrentDialogMethod = *method;
  // An unknown method cancels the command with its parameters; falling back to feed alone would
  // leave the command pending under another method.
  if (!isDialogMethod(d.fbCurrentDialogMethod)) {
    d.fbCurrentCommand = NO_COMMAND;
    d.fbCurrentParams.clear();
    d.fbCurrentDialogMethod = "feed";
  }
  d.fbLastCommandSetTime = numberOf(r.find("fbLastCommandSetTime"));
  for (const auto& [key, field] : kCounters) d.*field = counterOf(r.find(key));
  if (const Value* up = r.find("fbUploadedToServer"); up && up->isBool()) d.fbUploadedToServer = up->boolean();
  if (auto id = textOf(r.find("fb_id"))) d.fb_id = userIdOrNothing(*id);
  for (const auto& [key, field] : kProfile) d.*field = profileText(r.find(key));
  return d;
}

// Unset optionals get no key, and fromRecord reads a missing key as unset again.
Record toRecord(const FbSavedData& d) {
  Record r;
  r.set("fbCurrentCommand", Value(static_cast<int>(d.fbCurrentCommand)));
  Table params;
  for (const auto& [key, value] : d.fbCurrentParams) params.set(key, Value(value));
  r.set("fbCurrentParams", Value(std::move(params)));
  r.set("fbCurrentDialogMethod", Value(d.fbCurrentDialogMethod));
  if (d.fbLastCommandSetTime) r.set("fbLastCommandSetTime", Value(*d.fbLastCommandSetTime));
  for (const auto& [key, field] : kCounters) r.set(key, Value(d.*field));
  r.set("fbUploadedToServer", Value(d.fbUploadedToServer));
  if (d.fb_id) r.set("fb_id", Value(*d.fb_id));
  for (const auto& [key, field] : kProfile)
    if (d.*field) r.set(key, Value(*(d.*field)));
  return r;
}

}  // namespace pellimar::fb_utils
