#pragma once
// The device profile: what the game knows of the device, set once at start-up.
#include <string>

namespace platform {
struct DeviceInfo;
}

namespace pellimar {

struct PlatformFlags {
  bool android = false, ios = false, win = false, mac = false;
  std::string name;  // the platform name in lower case
};

// Named `platform_` because `platform` is the engine layer's namespace.
extern PlatformFlags platform_;
extern std::string _MODEL, _ARCH, _COUNTRY, _LANGUAGE;
extern int _FPS;
extern bool _KINDLE, _NOOK;
extern bool _isIpad, _isGalaxyTab, _isTablet;

// From the system's report: platform flags, model, architecture, locale and frame rate.
void setDeviceProfile(const platform::DeviceInfo& d);
// The tablet flags (set when the shared helpers load), from the content scale in
// content units per pixel as the engine reports it (single precision).
void setTabletFlags(float contentScaleX);

int frameRateFor(const PlatformFlags& p, const std::string& model);

}  // namespace pellimar
