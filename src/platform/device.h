#pragma once
// What the system says about the device, each value overridable from the command line,
// and how the program's content area is letterboxed onto its screen.
#include <map>
#include <string>
#include <vector>

namespace platform {

struct DeviceInfo {
  std::string platformName;  // as the system names it, e.g. "Linux"
  std::string model, arch;
  std::string country, language;  // empty when the system gives none
  int screenW = 640, screenH = 960;  // pixels, portrait
  double scale = 0;  // pixels per content unit for choosing "@2x"/"@4x"; 0 = from the letterbox
  bool simulator = false;  // the development simulator
};

// The size of the content area in content units.
struct ContentSize {
  double width = 0, height = 0;
};

struct Letterbox {
  double scale;  // pixels per content unit
  double left, top, width, height;  // visible area in content coordinates
};

Letterbox letterbox(int pixelW, int pixelH, const ContentSize& design);
// "@4x" at a scale of at least 4, "@2x" at least 2, else "".
const char* imageSuffix(double scale);
// The suffixes to try for a picture file at a scale, best first: the one the scale
// picks, then each smaller one down to the plain file (not every picture comes in
// every size).
std::vector<std::string> imageSuffixesToTry(double scale);

DeviceInfo detectDevice();
// Applies "key=value" overrides (platform, model, arch, country, language, screen=WxH,
// scale, simulator=true|false); returns an error text for a bad one.
std::string applyDeviceOverride(DeviceInfo& d, const std::string& keyValue);

// Content units per screen pixel, as the engine reports it: single precision.
float contentScaleX(const DeviceInfo& d, const ContentSize& design);
double pixelScale(const DeviceInfo& d, const ContentSize& design);

}  // namespace platform
