#include "platform/device.h"

#include <SDL.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace platform {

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

DeviceInfo detectDevice() {
  DeviceInfo d;
  d.platformName = SDL_GetPlatform();
  struct utsname u;
  if (uname(&u) == 0) d.arch = u.machine;
  std::ifstream f("/sys/class/dmi/id/product_name");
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
  auto eq = kv.find('=');
  if (eq == std::string::npos) return "expected KEY=VALUE, got '" + kv + "'";
  std::string k = kv.substr(0, eq), v = kv.substr(eq + 1);
  if (k == "platform") d.platformName = v;
  else if (k == "model") d.model = v;
  else if (k == "arch") d.arch = v;
  else if (k == "country") d.country = v;
  else if (k == "language") d.language = v;
  else if (k == "screen") {
    int w = 0, h = 0;
    char x = 0;
    if (std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w <= 0 || h <= 0)
      return "bad screen size '" + v + "' (expected WxH)";
    d.screenW = w;
    d.screenH = h;
  } else if (k == "scale") {
    char* end = nullptr;
    double s = std::strtod(v.c_str(), &end);
    if (!end || *end || s <= 0) return "bad scale '" + v + "'";
    d.scale = s;
  } else {
    return "unknown device key '" + k + "'";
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
