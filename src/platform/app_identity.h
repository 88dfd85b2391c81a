#pragma once
// What the program tells the platform about itself when the engine starts; the
// platform names nothing of its own.
#include <string>
#include <vector>

#include "platform/device.h"

namespace platform {

struct AppIdentity {
  std::string title;      // the window's title, and the name of the per-user data folder
  std::string envPrefix;  // the folders may be given as <prefix>USERDIR and <prefix>RESOURCES
  ContentSize designSize;  // the content area the program draws in, letterboxed onto the screen
  std::string builtResources;  // the resource folder when none lies beside the binary
  std::vector<std::string> fallbackFonts;  // font files for a face that has no file of its own
  // The manifest in the resource folder listing every file the program's build put
  // there: a folder without them would run on, showing nothing or missing pieces.
  std::string resourceManifest;
};

// The identity of the running engine (installed by Engine::init).
const AppIdentity& appIdentity();
void setAppIdentity(AppIdentity identity);

}  // namespace platform
