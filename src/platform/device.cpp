/*
 * Gathers device values from SDL, uname and the DMI product name, lets key=value overrides replace
 * them one at a time, and derives the pixel scale and the picture suffixes. Detection comes first,
 * because detectDevice() returns a fresh DeviceInfo that would undo earlier overrides. An override
 * is parsed in full before it is written, so a refused one leaves the DeviceInfo as it was.
 */
#include "platform/device.h"

#include <SDL.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "platform/strict_numbers.h"

namespace platform {

namespace {
constexpr long long kWidestScreen = 8192;  // pixels on either side
constexpr double kLargestScale = 64;       // pixels per content unit
}  // namespace

// The smaller ratio lets the whole design fit, and the spare pixels on the other axis become extra
// visible content, half on each side. A 640x1136 screen with a 320x480 design gives s = 2 and oy =
// (1136 - 960) / 2 = 88, so top is -44 and height is 568. Both design sides must be above zero,
// since they divide.
Letterbox letterbox(int pw, int ph, const ContentSize& design) {
  double s = std::min(pw / design.width, ph / design.height);
  double ox = (pw - design.width * s) / 2, oy = (ph - design.height * s) / 2;
  Letterbox l;
  l.scale = s;
  l.left = -ox / s;
  l.top = -oy / s;
  l.width = design.width - 2 * l.left;
  l.height = design.height - 2 * l.top;
  return l;
}

const char* imageSuffix(double scale) {
  if (scale >= 4) return "@4x";
  if (scale >= 2) return "@2x";
  return "";
}

std::vector<std::string> imageSuffixesToTry(double scale) {
  static const char* const largestFirst[] = {"@4x", "@2x", ""};
  const std::string chosen = imageSuffix(scale);
  std::vector<std::string> out;
  // Copying starts at the chosen suffix and goes on to the end: a scale of 2 skips "@4x" and gives
  // "@2x", then "".
  for (const char* s : largestFirst)
    if (!out.empty() || chosen == s) out.push_back(s);
  return out;
}

DeviceInfo detectDevice() {
  DeviceInfo d;
  d.platformName = SDL_GetPlatform();
  struct utsname u;
  if (uname(&u) == 0) d.arch = u.machine;
  std::ifstream f("/sys/class/dmi/id/product_name");
  // When the file cannot be read the model stays empty and becomes "PC" below.
  std::getline(f, d.model);
  while (!d.model.empty() && std::isspace(static_cast<unsigned char>(d.model.back()))) d.model.pop_back();
  if (d.model.empty()) d.model = "PC";
  if (SDL_Locale* loc = SDL_GetPreferredLocales()) {
    if (loc[0].language) d.language = loc[0].language;
    if (loc[0].country) d.country = loc[0].country;
    SDL_free(loc);
  }
  return d;
}

std::string applyDeviceOverride(DeviceInfo& d, const std::string& kv) {
  static const std::string keys = "platform, model, arch, country, language, screen, scale, simulator";
  auto eq = kv.find('=');
  if (eq == std::string::npos) return "expected KEY=VALUE, got '" + kv + "' (keys: " + keys + ")";
  std::string k = kv.substr(0, eq), v = kv.substr(eq + 1);
  if (k == "platform") d.platformName = v;
  else if (k == "model") d.model = v;
  else if (k == "arch") d.arch = v;
  else if (k == "country") d.country = v;
  else if (k == "language") d.language = v;
  else if (k == "screen") {
    auto x = v.find_first_of("xX");
    long long w = 0, h = 0;
    if (x == std::string::npos || !readWholeIn(v.substr(0, x), 1, kWidestScreen, w) ||
        !readWholeIn(v.substr(x + 1), 1, kWidestScreen, h))
      return "bad screen size '" + v + "' (expected WxH, each 1 to " + std::to_string(kWidestScreen) + ")";
    d.screenW = static_cast<int>(w);
    d.screenH = static_cast<int>(h);
  } else if (k == "scale") {
    double s = 0;
    // Zero is refused although the range starts there, because a scale of 0 means "take the
    // letterbox scale" in pixelScale().
    if (!readNumberIn(v, 0, kLargestScale, s) || s <= 0)
      return "bad scale '" + v + "' (a number above 0, up to " + std::to_string(static_cast<int>(kLargestScale)) + ")";
    d.scale = s;
  } else if (k == "simulator") {
    if (v != "true" && v != "false") return "bad simulator value '" + v + "' (expected true or false)";
    d.simulator = v == "true";
  } else {
    return "unknown device key '" + k + "' (keys: " + keys + ")";
  }
  return {};
}

double pixelScale(const DeviceInfo& d, const ContentSize& design) {
  return d.scale > 0 ? d.scale : letterbox(d.screenW, d.screenH, design).scale;
}

float contentScaleX(const DeviceInfo& d, const ContentSize& design) {
  return static_cast<float>(1.0 / pixelScale(d, design));
}

}  // namespace platform
