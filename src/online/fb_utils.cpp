#include "online/fb_utils.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <iostream>
#include <utility>

#include "app/maker_hosts.h"
#include "app/outside_services.h"
#include "app/saved_record_format.h"
#include "app/startup_trace.h"
#include "app/utils_message.h"
#include "app/utils_server.h"
#include "online/game_server_command.h"
#include "online/outside_text.h"
#include "online/reply_fields.h"
#include "online/server_replies.h"
#include "online/social_network.h"
#include "online/user_id.h"
#include "platform/credential_store.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/picture_file.h"
#include "platform/scenes.h"

namespace pellimar::fb_utils {

namespace {

using platform::Engine;
using platform::HttpMethod;

constexpr double kStaleCommandSeconds = 180;
constexpr std::size_t kMaxEventTextBytes = 160;
constexpr const char* kUploadFile = "fb_upload.jpg";  // .jpg: the capture encodes by extension
// The capture is at most as large as the widest screen the game runs on (8192 pixels a
// side); anything beyond this is none of ours.
const platform::PictureLimits kUploadLimits{32 * 1024 * 1024, 8192};

const std::string DEFAULT_POST_NAME = "Pellimar";
const std::string DEFAULT_POST_CAPTION = "Unique 5-star physics game for Android and iOS.";
const std::string DEFAULT_POST_DESCRIPTION =
    "Pellimar is a simple but challenging physics-based game where the object is to stack sets of jewels without "
    "letting them fall.";
// Built from DEFAULT_POST_DESCRIPTION, so it must stay below it: constants of one source file are
// initialised in the order they are defined.
const std::string DEFAULT_INVITE_MESSAGE = "Play Pellimar with me! " + DEFAULT_POST_DESCRIPTION;

// Empty when makerUrl has no address to give; postParams then leaves the link out.
std::string defaultPostLink() { return makerUrl(MakerHost::Web, "/universal_download.jsp?id=zq").value_or(""); }

// The command an answer belongs to: its code and which setting of the pending command
// it was (a command set later is another one, even with the same code).
struct CommandRef {
  Command code = NO_COMMAND;
  // Two uploads in a row share the code PHOTO_UPLOAD but have serials such as 4 and 5, so the
  // first one's answer cannot end the second.
  unsigned serial = 0;
};

struct Module {
  FbSavedData data;
  SocialNetwork network;
  std::optional<std::string> token;  // the stored token, read once at load
  bool tokenLookup = false;          // the store has not said yet which token it holds
  // A token an older build left in "fb.txt": it stays there until the store has it.
  std::optional<std::string> tokenInFile;
  bool toldTokenStaysInFile = false;
  // A start-up login asked for while the store was still looking, and the scene change
  // it was asked in.
  std::optional<unsigned long> startupLoginAsked;
  // Keeps the greeting and the login count to once per load, and turns StartupLogin into a no-op
  // after a success.
  bool loggedInThisRun = false;
  // True from the sending of a profile request until onProfile runs.
  bool gettingUserInfo = false;
  // Shared by all dialogs, since only load sets it back to 0.
  int dialogRetries = 0;
  unsigned commandSerial = 0;
  unsigned generation = 0;  // answers of the game server from before a load are ignored
};

// A local static is built at the first call, so it does not depend on the order in which global
// objects of other source files are initialised.
Module& m() {
  static Module module;
  return module;
}

bool usable() { return m().network.settings().usable(); }

std::string defaultPostPicture() {
  const std::string& host = m().network.settings().contentHost;
  return host.empty() ? "" : "https://" + host + "/zq_icon_128x128_FB.png";
}
double nowSeconds() { return std::floor(Engine::get().wallClock()); }
void save() {
  Record r = toRecord(m().data);
  if (m().tokenInFile) r.set(kTokenKey, Value(*m().tokenInFile));
  Save(r, kRecordFile);
}

// The file's token leaves it (the store has it, or it is no good any more).
void dropTokenFromFile() {
  if (!m().tokenInFile) return;
  m().tokenInFile.reset();
  save();
}

void moveTokenFromFile(const std::string& token) {
  Engine::get().credentials().store(kTokenKey, token, [generation = m().generation, token](bool kept) {
    if (generation != m().generation || m().tokenInFile != token) return;
    if (kept) return dropTokenFromFile();
    if (m().toldTokenStaysInFile) return;
    m().toldTokenStaysInFile = true;
    std::cerr << "No credential store took the social-network sign-in found in " << kRecordFile
              << "; it stays there\n";
  });
}

void storeToken(const std::string& token) {
  m().token = token;
  m().tokenLookup = false;  // this one is newer than whatever the store answers
  Engine::get().credentials().store(kTokenKey, token, [generation = m().generation](bool kept) {
    if (generation != m().generation) return;
    if (kept) dropTokenFromFile();
    else std::cerr << "The social-network sign-in could not be kept for the next start\n";
  });
}

void forgetToken() {
  m().token.reset();
  m().tokenLookup = false;
  dropTokenFromFile();
  Engine::get().credentials().remove(kTokenKey, nullptr);
}

void lookUpToken() {
  m().tokenLookup = true;
  Engine::get().credentials().lookup(kTokenKey, [generation = m().generation](std::optional<std::string> found) {
    if (generation != m().generation || !m().tokenLookup) return;
    m().tokenLookup = false;
    if (found && !found->empty()) m().token = std::move(found);
    auto asked = std::exchange(m().startupLoginAsked, std::nullopt);
    if (asked && *asked == Engine::get().scenes().changes()) StartupLogin();
  });
}

CommandRef pending() { return {m().data.fbCurrentCommand, m().commandSerial}; }
// The serial alone decides, because every setting and every drop of a command raises it.
bool stillPending(const CommandRef& c) { return c.serial == m().commandSerial; }

// Replaces whatever was pending. The parameters are checked before they are stored, the new serial
// makes answers to the previous command outdated, and the save comes last so that the file holds
// the complete command.
void setCurrentCommand(Command code, CommandParams params, const std::string& method = "feed") {
  auto& d = m().data;
  d.fbCurrentCommand = code;
  d.fbCurrentParams = checkedParams(code, std::move(params));
  d.fbCurrentDialogMethod = method;
  d.fbLastCommandSetTime = nowSeconds();
  ++m().commandSerial;
  save();
}

// Goes through setCurrentCommand so that the serial moves too: dropping the command with serial 4
// makes it 5, and a late answer to 4 no longer matches.
void dropCommand() { setCurrentCommand(NO_COMMAND, {}); }

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Declared early because login and onLogin reach each other: login passes onLogin as its callback,
// and onLogin can lead to another login through the profile request.
void onLogin(const LoginOutcome& outcome);

// The first argument says whether a token is already stored.
void login() { m().network.login(m().token.has_value(), onLogin); }

// Sends the player's identity to the game server and marks the record once the server confirms it.
// It runs after a profile answer and at each successful login with a known id; a failure changes
// nothing and waits for the next such occasion.
void uploadInfoToServer() {
  const auto& d = m().data;
  WireParams params{{"faid", GetAppId()}};
  if (d.fb_id) params.emplace_back("fid", *d.fb_id);
  // An absent value leaves its key out of the request instead of sending it empty.
  auto encoded = [&](const char* key, const std::optional<std::string>& v) {
    if (v) params.emplace_back(key, *utils::url_encode(*v));
  };
  encoded("fn", d.fb_name);
  encoded("fun", d.fb_username);
  encoded("floc", d.fb_locale);
  encoded("fgen", d.fb_gender);
  // The token proves the id to the server; it never travels in the clear.
  if (gameServerIsHttps()) encoded("ftok", m().token);
  auto request = gameServerCommand("Games_NewUser", params);
  if (!request) return;
  // The generation is copied at sending. A load in between raises the module's own, so the late
  // answer cannot mark the freshly read record as uploaded.
  Engine::get().http().send(std::move(*request), [generation = m().generation](const platform::HttpResponse& r) {
    if (generation != m().generation) return;
    if (r.networkError) {
      std::cout << "uploadInfoToServerListener: Network error" << std::endl;
      return;
    }
    auto reply = reply::parseObject(r.body);
    if (!reply || !statusIsSuccess(*reply)) return;
    m().data.fbUploadedToServer = true;
    save();
  });
}

// --- Profile -------------------------------------------------------------------------

std::optional<std::string> profileField(const nlohmann::json& j, const char* key) {
  // A missing key, a value that is not a text and a text that is empty after cleaning all give
  // nothing, so a stored profile field is never an empty text.
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  std::string clean = cleanedOutsideText(it->get<std::string>(), kMaxProfileBytes);
  if (clean.empty()) return std::nullopt;
  return clean;
}

// The id of a profile answer: digits as a text, or a whole number that JSON held exactly.
std::optional<std::string> profileId(const nlohmann::json& j) {
  auto it = j.find("id");
  if (it == j.end()) return std::nullopt;
  if (it->is_string()) return userIdOrNothing(it->get<std::string>());
  // Negative and fractional numbers fail this test, and so does an integer beyond 64 bits, which
  // the parser turns into a floating-point value: 12345 gives "12345", while -5 and 1.5 give
  // nothing.
  if (it->is_number_unsigned()) return std::to_string(it->get<unsigned long long>());
  return std::nullopt;
}

// The common end of a failed request. The command is dropped only if no later one has taken its
// place.
void onGraphFailure(const CommandRef& command) {
  // The saving notice is shown for up to 30 seconds and would otherwise outlast the failure.
  if (command.code == PHOTO_UPLOAD) utils::simple_message_delete();
  logEventBoth("FB API call failure. fbCurrentCommand = " + std::to_string(static_cast<int>(command.code)));
  if (stillPending(command)) dropCommand();
}

void onProfile(const GraphAnswer& a) {
  m().gettingUserInfo = false;
  if (a.tokenRefused) forgetToken();
  auto j = a.error ? std::nullopt : reply::parseObject(a.text);
  auto id = j ? profileId(*j) : std::nullopt;
  if (!id) {
    // Judged by the command waiting for the profile, which is the one pending now.
    onGraphFailure(pending());
    return;
  }
  auto& d = m().data;
  d.fb_id = id;
  d.fb_name = profileField(*j, "name");
  d.fb_first_name = profileField(*j, "first_name");
  d.fb_last_name = profileField(*j, "last_name");
  d.fb_username = profileField(*j, "username");
  d.fb_locale = profileField(*j, "locale");
  d.fb_gender = profileField(*j, "gender");
  save();
  uploadInfoToServer();
  logEventBoth("fbCalledMe successful");
  if (d.fbCurrentCommand != NO_COMMAND) login();
}

// A skipped call loses no command while a request is under way: onProfile logs in again for
// whichever command is pending by then.
void requestProfile() {
  // One profile request at a time: a second login while it is on its way waits for it.
  if (m().gettingUserInfo || !m().token) return;
  m().gettingUserInfo = true;
  m().network.graphRequest(*m().token, "me", HttpMethod::Get,
                           {{"fields", "id,name,first_name,last_name,username,locale,gender"}}, std::nullopt,
                           onProfile);
}

// --- Commands ------------------------------------------------------------------------

void onCommandAnswer(const CommandRef& command, const GraphAnswer& a) {
  // Done before the error check, so that a refused token is gone before the next login whatever
  // else the answer says.
  if (a.tokenRefused) forgetToken();
  if (a.error) {
    onGraphFailure(command);
    return;
  }
  auto& d = m().data;
  // Success is read from the presence of this key in the raw text; the answer is not parsed.
  const bool posted = contains(a.text, "post_id");
  if (command.code == PHOTO_UPLOAD) {
    utils::simple_message_delete();
    if (posted) {
      utils::simple_message_show("Picture saved to Facebook", 3000, "blue");
      logEventBoth("FB PHOTO_UPLOAD successful");
      d.fbNumPhotoUpload += 1;
      save();
    } else {
      logEventBoth("FB PHOTO_UPLOAD failed");
    }
  } else if (command.code == POST_INSTANT) {
    if (posted) {
      logEventBoth("FB POST_INSTANT successful");
      d.fbNumPostInstant += 1;
      save();
    } else {
      logEventBoth("FB POST_INSTANT failed");
    }
  }
  // An answer without a post id ends the command as well, so a failed post is not sent again by a
  // later login.
  if (stillPending(command)) dropCommand();
}

void sendCommandRequest(const CommandRef& command, const std::string& path, const SocialParams& params,
                        const std::optional<GraphFile>& file) {
  // A login outcome need not bring a token. With none stored either, the command ends as a failed
  // request.
  if (!m().token) return onGraphFailure(command);
  // The command reference is copied into the callback, so the answer is judged by the command that
  // sent it and not by the one pending when it arrives.
  m().network.graphRequest(*m().token, path, HttpMethod::Post, params, file,
                           [command](const GraphAnswer& a) { onCommandAnswer(command, a); });
}

// Declared early because onDialogAnswer reopens a dialog and openDialog passes its answers to
// onDialogAnswer.
void openDialog(const CommandRef& command, const std::string& method, const CommandParams& params);

// Sorts the answer by the words found in its text. A post id counts as a feed dialog for
// invitations too, but only SHOW_DIALOG shows the success notice.
void onDialogAnswer(const CommandRef& command, const std::string& method, const CommandParams& params,
                    const std::string& text) {
  auto& d = m().data;
  if (contains(text, "post_id")) {
    if (command.code == SHOW_DIALOG) {
      utils::simple_message_show("Posted successfully to Facebook", 3000, "blue");
      logEventBoth("FB SHOW_DIALOG successful");
    }
    d.fbNumDialogFeed += 1;
    save();
  } else if (contains(text, "cancelled")) {
    if (command.code == SHOW_DIALOG) utils::simple_message_show("Post not made", 2000, "red");
    else if (command.code == INVITE_FRIENDS) utils::simple_message_show("Invites canceled", 2000, "red");
  } else {
    logEventBoth("FB SHOW_DIALOG unknown response: " + cleanedOutsideText(text, kMaxEventTextBytes));
  }
  if (contains(text, "NSURLErrorDomain") && contains(text, "-999")) {
    // The page load was cancelled: try again, twice in a run at most.
    m().dialogRetries += 1;
    // The first two cancelled loads raise the count to 1 and 2 and reopen the dialog; the third
    // makes it 3 and shows the error instead.
    if (m().dialogRetries <= 2) {
      if (stillPending(command)) openDialog(command, method, params);
    } else {
      utils::simple_message_show("Post error; please try again", 3000, "red");
    }
    // Leaves before dropCommand: a reopened dialog needs its command to be pending still when its
    // own answer comes.
    return;
  }
  if (stillPending(command)) dropCommand();
}

// The callback holds its own copies of method and parameters, because a later action may overwrite
// those in the record while the dialog is open.
void openDialog(const CommandRef& command, const std::string& method, const CommandParams& params) {
  SocialParams list(params.begin(), params.end());
  m().network.dialog(method, list, [command, method, params](const std::string& text) {
    onDialogAnswer(command, method, params, text);
  });
}

void runPendingCommand() {
  const auto& d = m().data;
  CommandRef command = pending();
  SocialParams params(d.fbCurrentParams.begin(), d.fbCurrentParams.end());
  switch (d.fbCurrentCommand) {
    case NO_COMMAND: break;
    case PHOTO_UPLOAD: {
      utils::simple_message_show("Saving picture to Facebook...", 30000, "yellow");
      // Read once and sent as read: only the picture the game saved, never what a link
      // or another file put in its place points at.
      auto picture = platform::readAcceptablePicture(platform::documentsPath(kUploadFile), kUploadLimits,
                                                     platform::PictureKind::Jpeg);
      if (!picture) {
        std::cerr << "Not posting " << kUploadFile << ": it is not a JPEG picture the game saved\n";
        return onGraphFailure(command);
      }
      sendCommandRequest(command, "me/photos", params,
                         GraphFile{"source", std::move(*picture), kUploadFile, "image/jpeg"});
      break;
    }
    case POST_INSTANT: sendCommandRequest(command, "me/feed", params, std::nullopt); break;
    case SHOW_DIALOG:
    case INVITE_FRIENDS:
      utils::simple_message_delete();
      openDialog(command, d.fbCurrentDialogMethod, d.fbCurrentParams);
      break;
  }
}

// The one continuation of every login. A failed login leaves the command pending, so the next
// successful one runs it unless it has been replaced or dropped.
void onLogin(const LoginOutcome& outcome) {
  if (!outcome.succeeded) {
    logEventBoth("FB login failed or canceled");
    return;
  }
  auto& d = m().data;
  if (!m().loggedInThisRun) {
    utils::simple_message_show(d.fb_first_name ? "Logged in to FB as " + *d.fb_first_name : "Logged in to FB", 3000,
                               "blue");
    logEventBoth("FB login successful");
    d.fbNumLogin += 1;
    save();
  }
  m().loggedInThisRun = true;
  // Must come before requestProfile, which does nothing without a token.
  if (outcome.token) storeToken(*outcome.token);
  if (!d.fb_id) {
    requestProfile();
    return;
  }
  uploadInfoToServer();
  runPendingCommand();
}

// Starts a public action: its event, and whether the client can do anything at all.
bool startAction(const char* name) {
  if (!usable()) return false;
  logEventBoth(std::string("Called fb_utils.") + name + "()");
  return true;
}

// The pointer to member lets one function serve every field. The fallback covers absent options
// and an absent field, but an empty text that was given is returned as it is.
std::string optionOr(const std::optional<PostOptions>& o, std::optional<std::string> PostOptions::*field,
                     const std::string& fallback) {
  return o && (*o).*field ? *((*o).*field) : fallback;
}

// Fills the five parameters that both kinds of post share; the message is left to
// PostToFeedInstantly. Empty values are erased, so a caller can suppress a default by giving an
// empty text.
CommandParams postParams(const std::optional<PostOptions>& o) {
  CommandParams p{{"link", optionOr(o, &PostOptions::link, defaultPostLink())},
                  {"picture", optionOr(o, &PostOptions::picture, defaultPostPicture())},
                  {"name", optionOr(o, &PostOptions::name, DEFAULT_POST_NAME)},
                  {"caption", optionOr(o, &PostOptions::caption, DEFAULT_POST_CAPTION)},
                  {"description", optionOr(o, &PostOptions::description, DEFAULT_POST_DESCRIPTION)}};
  // Without the maker's hosts set there is no default link or picture to send.
  for (auto it = p.begin(); it != p.end();) it = it->second.empty() ? p.erase(it) : std::next(it);
  return p;
}

}  // namespace

void load() {
  traceStartup("load fb_utils");
  Module& mod = m();
  mod.network.reset();
  mod.network.configure(readSocialSettings());
  mod.loggedInThisRun = mod.gettingUserInfo = false;
  mod.dialogRetries = 0;
  ++mod.generation;

  platform::removeLeftoverTemporaries(platform::documentsPath(kUploadFile));  // of a capture cut short
  Record record = Load(kRecordFile).value_or(Record{});
  mod.data = fromRecord(record);
  mod.token.reset();
  mod.tokenInFile.reset();
  mod.tokenLookup = false;
  mod.toldTokenStaysInFile = false;
  mod.startupLoginAsked.reset();
  // A token left in the file from before is the one to use; it moves to the credential
  // store, and the file keeps it until the store has it.
  if (const Value* plain = record.find(kTokenKey)) {
    std::string token = plain->isText() ? plain->text() : plain->isNumber() ? plain->number().text() : "";
    if (!token.empty() && token.size() <= SocialNetwork::kMaxTokenBytes) mod.token = mod.tokenInFile = token;
  }

  mod.data.fbNumStartup += 1;
  save();
  if (mod.tokenInFile) moveTokenFromFile(*mod.tokenInFile);
  else lookUpToken();
  auto& d = mod.data;
  // A command set long before this start is not what the player wants now; one that
  // has no time of its own cannot be judged and goes too.
  if (d.fbCurrentCommand != NO_COMMAND &&
      (!d.fbLastCommandSetTime || nowSeconds() - *d.fbLastCommandSetTime > kStaleCommandSeconds))
    dropCommand();
}

std::string GetAppId() { return m().network.settings().appId; }

// In the simulator the test id wins even over a saved fb_id.
std::optional<std::string> GetUserId() {
  if (Engine::get().device().simulator) return m().network.settings().testUserId;
  return m().data.fb_id;
}

const FbSavedData& GetfbSavedData() { return m().data; }

// fbNumLogin is saved, so a login of an earlier run counts, but only while a token is stored.
bool IsLoggedIn() { return usable() && m().token && m().data.fbNumLogin > 0; }

void StartupLogin() {
  if (!usable() || m().loggedInThisRun) return;
  if (m().tokenLookup) {
    // It starts when the store answers, if this scene still shows then.
    m().startupLoginAsked = Engine::get().scenes().changes();
    return;
  }
  if (!m().token) return;
  logEventBoth("Called fb_utils.StartupLogin()");
  login();
}

void LoginOnly() {
  if (!startAction("LoginOnly")) return;
  // Without this the login would run whatever command was still pending.
  dropCommand();
  login();
}

void UploadScreenShot(platform::Group& view, const std::string& message) {
  if (!startAction("UploadScreenShot")) return;
  // The capture replaces the picture only when whole, so a failed capture never sends
  // an older picture.
  if (!Engine::get().captureToFile(view, platform::documentsPath(kUploadFile))) {
    std::cerr << "Could not capture the picture to post\n";
    return;
  }
  setCurrentCommand(PHOTO_UPLOAD, {{"message", message}});
  login();
}

void RequestsDialog(const std::optional<RequestsOptions>& options) {
  if (!startAction("RequestsDialog")) return;
  utils::simple_message_show("Connecting to Facebook...", 3000, "yellow");
  CommandParams params{{"message", options && options->message ? *options->message : DEFAULT_INVITE_MESSAGE}};
  if (options && options->to) params["to"] = *options->to;  // checked with the rest: digits only
  setCurrentCommand(INVITE_FRIENDS, std::move(params), "apprequests");
  login();
}

void PostToFeedViaDialog(const std::optional<PostOptions>& options) {
  if (!startAction("PostToFeedViaDialog")) return;
  utils::simple_message_show("Connecting to Facebook...", 3000, "yellow");
  setCurrentCommand(SHOW_DIALOG, postParams(options), "feed");
  login();
}

void PostToFeedInstantly(const std::optional<PostOptions>& options) {
  if (!startAction("PostToFeedInstantly")) return;
  CommandParams params = postParams(options);
  if (options && options->message) params["message"] = *options->message;
  setCurrentCommand(POST_INSTANT, std::move(params));
  login();
}

// The live object, not a copy: changes made through it affect the running client.
SocialNetwork& network() { return m().network; }

}  // namespace pellimar::fb_utils
