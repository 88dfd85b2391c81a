#pragma once
// Fakes of the outside services that write down every call, for tests that check what
// the game tells those services.
#include <memory>
#include <string>
#include <vector>

#include "app/outside_services.h"
#include "startup.h"

namespace pellimar_test {

// What the recording services saw: one text per call.
struct ServiceLog {
  std::vector<std::string> calls;
};

class RecordingAnalytics : public pellimar::AnalyticsService {
 public:
  explicit RecordingAnalytics(ServiceLog& l) : log_(l) {}
  void init(const std::string& key) override { log_.calls.push_back("analytics.init " + key); }
  void logEvent(const std::string& name) override { log_.calls.push_back("analytics " + name); }

 private:
  ServiceLog& log_;
};

class RecordingGameAnalytics : public pellimar::GameAnalytics {
 public:
  explicit RecordingGameAnalytics(ServiceLog& l) : log_(l) {}
  void start(const std::string& id, const std::string& g, const std::string& k) override {
    log_.calls.push_back("playtomic.start " + id + " " + g + " " + k);
  }
  void logCustom(const std::string& n) override { log_.calls.push_back("playtomic " + n); }
  void levelCounter(const std::string& n, const std::string& l) override {
    log_.calls.push_back("playtomic counter " + n + " | " + l);
  }
  void levelAverage(const std::string& n, const std::string& l, double v) override {
    log_.calls.push_back("playtomic average " + n + " | " + l + " | " + std::to_string(v));
  }
  void levelRanged(const std::string& n, const std::string& l, double v) override {
    log_.calls.push_back("playtomic ranged " + n + " | " + l + " | " + std::to_string(v));
  }

 private:
  ServiceLog& log_;
};

class RecordingAdClient : public pellimar::AdClient {
 public:
  explicit RecordingAdClient(ServiceLog& l) : log_(l) {}
  void startSession(const std::string& a, const std::string& i) override {
    log_.calls.push_back("revmob.start " + a + " " + i);
  }
  void showPopup() override { log_.calls.push_back("revmob.popup"); }
  void showFullscreen() override { log_.calls.push_back("revmob.fullscreen"); }

 private:
  ServiceLog& log_;
};

// Start-up services that all record into log.
inline pellimar::StartupServices recordingServices(ServiceLog& log) {
  pellimar::StartupServices s;
  s.analytics = [&log] { return std::make_unique<RecordingAnalytics>(log); };
  s.gameAnalytics = [&log] { return std::make_unique<RecordingGameAnalytics>(log); };
  s.ads = [&log] { return std::make_unique<RecordingAdClient>(log); };
  return s;
}

// Puts the console stand-ins back: the game's service handles outlive a test's log.
inline void restoreConsoleServices() {
  pellimar::analytics = pellimar::makeConsoleAnalytics();
  pellimar::playtomic = pellimar::makeConsoleGameAnalytics();
  pellimar::revmob = pellimar::makeConsoleAdClient();
}

}  // namespace pellimar_test
