#include "app/utils.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "app/constants.h"
#include "app/device_profile.h"
#include "app/layout.h"
#include "app/outside_services.h"
#include "app/remote_setting_values.h"
#include "app/saved_data.h"
#include "app/service_ids.h"
#include "app/stash.h"
#include "app/startup_trace.h"
#include "platform/alerts.h"
#include "platform/bitmap_text.h"
#include "platform/engine.h"

namespace pellimar::utils {

using platform::Engine;
using platform::ObjectPtr;
using platform::Prop;
using platform::TweenParams;

void load() {
  traceStartup("load utils");
  timerStash.clear();
  transitionStash.clear();
  setTabletFlags(platform::contentScaleX(Engine::get().device(), Engine::get().options().app.designSize));
}

// ---- images

bool isSafeImageName(const std::string& file) {
  if (file.empty() || file[0] == '/' || file.find('\\') != std::string::npos ||
      file.find('\0') != std::string::npos)
    return false;
  // No ".." path segment anywhere.
  size_t pos = 0;
  while (pos <= file.size()) {
    size_t slash = file.find('/', pos);
    std::string seg = file.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    if (seg == "..") return false;
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  return true;
}

std::string resolveImage(const std::string& file) {
  if (!isSafeImageName(file)) return {};
  auto& images = Engine::get().images();
  std::string skin = "images/" + SKIN + "/" + file;
  if (images.exists(skin)) return skin;
  std::string def = "images/default/" + file;
  if (images.exists(def)) return def;
  return {};
}

std::shared_ptr<platform::Image> newImageRectNoGroup(const std::string& file, double w, double h) {
  if (!isSafeImageName(file)) return nullptr;
  std::string path = resolveImage(file);
  auto img = Engine::get().images().image(path.empty() ? "images/default/" + file : path, w, h);
  if (img) Engine::get().stage().insert(img);
  return img;
}

std::shared_ptr<platform::Image> newImageRect(platform::Group& parent, const std::string& file, double w, double h) {
  auto img = newImageRectNoGroup(file, w, h);
  if (img) parent.insert(img);
  return img;
}

std::shared_ptr<platform::BitmapText> newText(platform::Group& parent, const char* charset, const std::string& text,
                                              const std::string& colour, double scale, double x, double y,
                                              const platform::BitmapTextOptions& opts) {
  RGB c = text_colors[colour];
  auto t = std::make_shared<platform::BitmapText>(charset, text, c.r, c.g, c.b, 255, opts);
  t->setScale(scale, scale);
  t->setPosition(x, y);
  parent.insert(t);
  return t;
}

// ---- the on-screen message

namespace {
struct Message {
  std::shared_ptr<platform::BitmapText> text;
  platform::TimerHandle deleteTimer;
  TransitionHandle fade;
};
Message g_message;

void removeMessageNow() {
  g_message.deleteTimer.cancel();
  cancelTracked(g_message.fade);
  if (g_message.text) g_message.text->removeSelf();
  g_message = {};
}
}  // namespace

void simple_message_show(const std::string& text, std::optional<double> durationMs, const std::string& color) {
  removeMessageNow();
  auto it = text_colors.find(color);
  RGB c = it != text_colors.end() ? it->second : text_colors["yellow"];
  platform::BitmapTextOptions o;
  o.align = "CENTER";
  o.lineAlign = "CENTER";
  o.wrapWidth = 840;
  o.background = platform::TextBackground{0, 0, 0, 0.8, 30, 30, 30, 30};
  auto t = std::make_shared<platform::BitmapText>("ZORP_FONT2", text, c.r, c.g, c.b, 255, o);
  t->setReferencePoint(platform::RefPoint::TopCenter);
  t->setScale(0.33, 0.33);
  t->setPosition(_W2, screenTop + 18);
  // Above every scene: it belongs to none and survives scene changes.
  Engine::get().stage().insert(t);
  g_message.text = t;
  if (durationMs) g_message.deleteTimer = Engine::get().timers().performWithDelay(*durationMs, [] { simple_message_delete(); });
}

void simple_message_delete() {
  if (!g_message.text) return;
  TweenParams p;
  p.to(Prop::Alpha, 0);
  p.time = 200;
  p.onComplete = [](platform::DisplayObject&) { removeMessageNow(); };
  g_message.fade = trackedTo(g_message.text, p);
}

bool messageShowing() { return g_message.text != nullptr; }

// ---- pulses

namespace {
struct PulseEntry {
  std::weak_ptr<platform::DisplayObject> obj;
  pulse_options opts;
};
std::unordered_map<const platform::DisplayObject*, PulseEntry>& pulses() {
  static std::unordered_map<const platform::DisplayObject*, PulseEntry> t;
  return t;
}
}  // namespace

pulse_options& pulseOptions(const ObjectPtr& obj) {
  auto& e = pulses()[obj.get()];
  if (e.obj.lock() != obj) e = PulseEntry{obj, {}};
  // Drop the entries of objects that are gone now and then.
  if (pulses().size() > 256)
    for (auto it = pulses().begin(); it != pulses().end();)
      it = it->second.obj.expired() ? pulses().erase(it) : std::next(it);
  return pulses()[obj.get()].opts;
}

namespace {
// One half of an endless pulse: tween to the targets, then hand over to the other half.
TransitionHandle pulseHalf(const ObjectPtr& obj, TweenParams p, void (*next)(const ObjectPtr&)) {
  std::weak_ptr<platform::DisplayObject> w = obj;
  p.onComplete = [w, next](platform::DisplayObject&) {
    if (auto s = w.lock()) next(s);
  };
  return trackedTo(obj, p);
}

TweenParams scaleTo(double scale, double alpha, double time, double delay) {
  TweenParams p;
  p.to(Prop::XScale, scale).to(Prop::YScale, scale).to(Prop::Alpha, alpha);
  p.time = time;
  p.delay = delay;
  return p;
}

TweenParams moveTo(const pulse_options& o, double dx, double dy, double drot, double time, double delay) {
  TweenParams p;
  p.to(Prop::X, o.origX + dx).to(Prop::Y, o.origY + dy).to(Prop::Rotation, o.origRotation + drot);
  p.time = time;
  p.delay = delay;
  return p;
}
}  // namespace

void pulseToBigger(const ObjectPtr& obj) {
  if (!obj || obj->isRemoved()) return;
  auto& o = pulseOptions(obj);
  o.pulse = pulseHalf(obj, scaleTo(o.scaleBigger, o.alphaBigger.value_or(obj->alpha()), o.pulseTimeBigger, o.delayBigger),
                      pulseToSmaller);
}

void pulseToSmaller(const ObjectPtr& obj) {
  if (!obj || obj->isRemoved()) return;
  auto& o = pulseOptions(obj);
  o.pulse = pulseHalf(obj,
                      scaleTo(o.scaleSmaller, o.alphaSmaller.value_or(obj->alpha()), o.pulseTimeSmaller, o.delaySmaller),
                      pulseToBigger);
}

void pulseMove1(const ObjectPtr& obj) {
  if (!obj || obj->isRemoved()) return;
  auto& o = pulseOptions(obj);
  o.pulseMove = pulseHalf(obj, moveTo(o, o.xDiff1, o.yDiff1, o.rotDiff1, o.pulseTime1, o.delay1), pulseMove2);
}

void pulseMove2(const ObjectPtr& obj) {
  if (!obj || obj->isRemoved()) return;
  auto& o = pulseOptions(obj);
  o.pulseMove = pulseHalf(obj, moveTo(o, o.xDiff2, o.yDiff2, o.rotDiff2, o.pulseTime2, o.delay2), pulseMove1);
}

void cancelPulse(const ObjectPtr& obj) {
  if (!obj) return;
  auto it = pulses().find(obj.get());
  if (it == pulses().end() || it->second.obj.lock() != obj) return;
  cancelTracked(it->second.opts.pulse);
  it->second.opts.pulse = {};
}

// ---- values

double round(double x, std::optional<int> places) {
  int n = places.value_or(0);
  if (n == 0) return std::floor(x + 0.5);
  double m = std::pow(10.0, n);
  return std::floor(x * m + 0.5) / m;
}

std::vector<std::string> split(const std::string& text, const std::string& sep) {
  std::vector<std::string> out;
  if (text.empty() || sep.empty()) return out;
  size_t pos = 0;
  bool first = true;
  while (true) {
    size_t next = text.find(sep, pos);
    if (next == std::string::npos) {
      if (pos < text.size()) out.push_back(text.substr(pos));
      break;
    }
    std::string piece = text.substr(pos, next - pos);
    if (!(first && piece.empty() && next == 0)) out.push_back(piece);
    first = false;
    pos = next + sep.size();
  }
  return out;
}

bool containsNonAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c > 127) return true;
  return false;
}

namespace {
int g_logRow = 0, g_logLine = 0;
constexpr int kLogRows = 8;
}  // namespace

void logdisplay(const std::string& text, const std::string& color, std::optional<int> restart) {
  if (restart) {
    g_logRow = g_logLine = *restart;
  } else {
    ++g_logRow;
    ++g_logLine;
  }
  if (g_logRow > kLogRows) g_logRow = 1;
  auto it = text_colors.find(color);
  RGB c = it != text_colors.end() ? it->second : RGB{255, 128, 128};
  platform::BitmapTextOptions o;
  o.background = platform::TextBackground{0, 0, 0, 0.8, 30, 30, 30, 30};
  auto t = std::make_shared<platform::BitmapText>("ZORP_FONT2", std::to_string(g_logLine) + ". " + text, c.r, c.g, c.b,
                                                   255, o);
  t->setScale(0.33, 0.33);
  t->setPosition(_W2, _H * g_logRow / 9);
  std::weak_ptr<platform::BitmapText> weak = t;
  t->touch = [weak](platform::TouchEvent&) {
    if (auto s = weak.lock()) s->removeSelf();
    return true;
  };
  Engine::get().stage().insert(t);
}

// ---- server parameters, links, rating, advertisements

std::optional<std::string> url_encode(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string crlf;
  for (char c : *text) {
    if (c == '\n') crlf += "\r\n";
    else crlf += c;
  }
  std::string out;
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : crlf) {
    if (std::isalnum(c) && c < 128) out += static_cast<char>(c);
    else if (c == ' ') out += '+';
    else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

namespace {
std::string whole(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.0f", std::floor(v));
  return b;
}
std::string webHost() {
  std::string h = setting("web_host");
  return h.empty() ? "localhost" : h;
}
double lastAdTime = 0;
bool adSessionStarted = false;

void showAdNow() {
  lastAdTime = std::floor(Engine::get().wallClock());
  if (revmob_ad_type.value_or(0) == 0) {
    if (revmob) revmob->showPopup();
    logEventBoth("RevMob.showPopup");
  } else {
    if (revmob) revmob->showFullscreen();
    logEventBoth("RevMob.showFullscreen");
  }
}
}  // namespace

std::string getParametersForServer() {
  std::string s;
  s += "platform=" + *url_encode(platform_.name);
  s += "&model=" + *url_encode(_MODEL);
  s += "&ndc=" + whole(savedData.num_dialog_checks);
  s += "&av=" + whole(APP_VERSION);
  s += "&ftu=" + whole(savedData.first_time_use);
  s += std::string("&kindle=") + (_KINDLE ? "true" : "false");
  s += std::string("&nook=") + (_NOOK ? "true" : "false");
  s += "&ctry=" + *url_encode(_COUNTRY);
  s += "&lang=" + *url_encode(_LANGUAGE);
  s += "&ldt=" + whole(savedData.last_dialog_time);
  s += "&fps=" + std::to_string(_FPS);
  return s;
}

std::string getServerURL() {
  std::string host = setting("game_server_host");
  if (host.empty()) host = "localhost";
  return std::string(_useHTTPS ? "https" : "http") + "://" + host + "/kd/s/CP";
}

void rateApp() {
  logEventBoth("rateApp()");
  platform::openURL("http://" + webHost() + "/sarnovo_rate_this.jsp?" + getParametersForServer());
  savedData.already_rated = true;
  savedData.save();
}

void moreApps() {
  if (analytics) analytics->logEvent("moreApps()");
  platform::openURL("http://" + webHost() + "/sarnovo_more_apps.jsp?" + getParametersForServer());
}

void checkforRatingPopup() {
  savedData.num_rating_checks += 1;
  savedData.save();
  if (savedData.already_rated || savedData.stop_asking_about_rating) return;
  if (!_showRateThis) return;
  long n = static_cast<long>(savedData.num_rating_checks);
  if (n % THRESHOLD_FOR_ASKING_FOR_RATING != 0) return;
  platform::Alert a;
  a.title = "If you like " + APP_NAME + ", please rate it.";
  a.message = "Thanks for your support!";
  a.buttons = {"Rate Now", "No Thanks", "Don't ask again"};
  a.onComplete = onShowRatingClick;
  platform::showAlert(std::move(a));
}

void onShowRatingClick(int index) {
  if (index == 1) {
    rateApp();
  } else if (index == 3) {
    savedData.stop_asking_about_rating = true;
    savedData.save();
  }
}

void revmob_show_chance(std::optional<double> percentage) {
  if (!percentage) return;
  double elapsed = std::floor(Engine::get().wallClock()) - lastAdTime;
  if (_KINDLE || _NOOK) return;
  if (!(elapsed > revmob_min_time.value_or(0))) return;
  std::uniform_int_distribution<int> d(1, 100);
  if (d(Engine::get().random()) > *percentage) return;
  if (!adSessionStarted) {
    if (revmob) revmob->startSession(revmob_android_id, revmob_ios_id);
    adSessionStarted = true;
    Engine::get().timers().performWithDelay(1000, [] { showAdNow(); });
  } else {
    showAdNow();
  }
}

}  // namespace pellimar::utils
