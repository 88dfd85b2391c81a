#pragma once
// Start-up: brings the game up in its fixed order and enters the first scene.
#include <functional>
#include <memory>
#include <string>

#include "app/outside_services.h"

namespace platform {
class Engine;
}

namespace pellimar {

struct StartupServices {
  std::function<std::unique_ptr<AnalyticsService>()> analytics = makeConsoleAnalytics;
  std::function<std::unique_ptr<GameAnalytics>()> gameAnalytics = makeConsoleGameAnalytics;
  std::function<std::unique_ptr<AdClient>()> ads = makeConsoleAdClient;
};

// Sets the device profile and the content area's frame rate (runs before main).
void config(platform::Engine& engine);
// Registers every scene of the game with the scene manager.
void registerScenes(platform::Engine& engine);
// The start-up script; firstScene is the scene it ends in.
void main(platform::Engine& engine, const StartupServices& services = {},
          const std::string& firstScene = "title_screen");

}  // namespace pellimar
