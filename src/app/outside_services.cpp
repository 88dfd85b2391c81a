#include "app/outside_services.h"

#include <cstdio>

#include "app/play_state.h"

namespace pellimar {

// These stay null until something assigns them; the log functions below skip a null handle, so
// logging before that drops the event instead of crashing.
std::unique_ptr<AnalyticsService> analytics;
std::unique_ptr<GameAnalytics> playtomic;
std::unique_ptr<AdClient> revmob;

namespace {

#ifdef NDEBUG
constexpr bool kDebugPrints = false;
#else
constexpr bool kDebugPrints = true;
#endif

void debugPrint(const std::string& s) {
  // The condition is a compile-time constant: with NDEBUG defined nothing is printed, yet the call
  // still has to compile.
  if (kDebugPrints) std::printf("[services] %s\n", s.c_str());
}

// An empty id leaves a service inert.
class ConsoleAnalytics : public AnalyticsService {
 public:
  void init(const std::string& key) override { on_ = !key.empty(); }
  void logEvent(const std::string& name) override {
    if (on_) debugPrint("analytics event: " + name);
  }

 private:
  bool on_ = false;
};

class ConsoleGameAnalytics : public GameAnalytics {
 public:
  // The game id alone decides; the other two arguments are ignored, and a later start with an
  // empty id turns the output off again.
  void start(const std::string& id, const std::string&, const std::string&) override { on_ = !id.empty(); }
  void logCustom(const std::string& n) override {
    if (on_) debugPrint("game-analytics: " + n);
  }
  void levelCounter(const std::string& n, const std::string& l) override {
    if (on_) debugPrint("game-analytics counter: " + n + " / " + l);
  }
  void levelAverage(const std::string& n, const std::string& l, double v) override {
    if (on_) debugPrint("game-analytics average: " + n + " / " + l + " = " + std::to_string(v));
  }
  void levelRanged(const std::string& n, const std::string& l, double v) override {
    if (on_) debugPrint("game-analytics ranged: " + n + " / " + l + " = " + std::to_string(v));
  }

 private:
  bool on_ = false;
};

class ConsoleAdClient : public AdClient {
 public:
  // Either id is enough to switch the client on; it stays inert when both are empty.
  void startSession(const std::string& a, const std::string& i) override { on_ = !a.empty() || !i.empty(); }
  void showPopup() override {
    if (on_) debugPrint("advertisement: pop-up");
  }
  void showFullscreen() override {
    if (on_) debugPrint("advertisement: full screen");
  }

 private:
  bool on_ = false;
};

}  // namespace

std::unique_ptr<AnalyticsService> makeConsoleAnalytics() { return std::make_unique<ConsoleAnalytics>(); }
std::unique_ptr<GameAnalytics> makeConsoleGameAnalytics() { return std::make_unique<ConsoleGameAnalytics>(); }
std::unique_ptr<AdClient> makeConsoleAdClient() { return std::make_unique<ConsoleAdClient>(); }

void logEventBoth(const std::string& name) {
  // The remote switch does not govern this service: while _playtomic_enabled is false the event
  // still goes here, and logGameEvent drops it.
  if (analytics) analytics->logEvent(name);
  logGameEvent(name);
}

void logGameEvent(const std::string& name) {
  // The flag is read at each call, so a change applies from the next event on without restarting
  // the client.
  if (playtomic && _playtomic_enabled) playtomic->logCustom(name);
}

void logLevelCounter(const std::string& name, const std::string& level) {
  if (playtomic && _playtomic_enabled) playtomic->levelCounter(name, level);
}

void logLevelAverage(const std::string& name, const std::string& level, double value) {
  if (playtomic && _playtomic_enabled) playtomic->levelAverage(name, level, value);
}

void logLevelRanged(const std::string& name, const std::string& level, double value) {
  if (playtomic && _playtomic_enabled) playtomic->levelRanged(name, level, value);
}

}  // namespace pellimar
