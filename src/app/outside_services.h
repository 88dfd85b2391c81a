#pragma once
// The outside services start-up talks to: the analytics service, the game-analytics
// client and the advertising client. None can be reached from a desktop build, so the
// shipped implementations only print (in debug builds) what they would send.
#include <memory>
#include <string>

namespace pellimar {

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual void init(const std::string& apiKey) = 0;
  virtual void logEvent(const std::string& name) = 0;
};

class GameAnalytics {
 public:
  virtual ~GameAnalytics() = default;
  virtual void start(const std::string& gameId, const std::string& guid, const std::string& apiKey) = 0;
  virtual void logCustom(const std::string& name) = 0;
  virtual void levelCounter(const std::string& name, const std::string& level) = 0;
  virtual void levelAverage(const std::string& name, const std::string& level, double value) = 0;
  virtual void levelRanged(const std::string& name, const std::string& level, double value) = 0;
};

class AdClient {
 public:
  virtual ~AdClient() = default;
  virtual void startSession(const std::string& androidId, const std::string& iosId) = 0;
  virtual void showPopup() = 0;
  virtual void showFullscreen() = 0;
};

std::unique_ptr<AnalyticsService> makeConsoleAnalytics();
std::unique_ptr<GameAnalytics> makeConsoleGameAnalytics();
std::unique_ptr<AdClient> makeConsoleAdClient();

// The module handles of the running game.
extern std::unique_ptr<AnalyticsService> analytics;
extern std::unique_ptr<GameAnalytics> playtomic;
extern std::unique_ptr<AdClient> revmob;

// Logs to the analytics service, and to the game-analytics service while the remote
// settings switch it on.
void logEventBoth(const std::string& name);
void logGameEvent(const std::string& name);
void logLevelCounter(const std::string& name, const std::string& level);
void logLevelAverage(const std::string& name, const std::string& level, double value);
void logLevelRanged(const std::string& name, const std::string& level, double value);

}  // namespace pellimar
