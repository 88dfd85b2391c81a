/*
 * Turns the system's report into global flags that other code reads. setDeviceProfile comes first
 * and fills platform_, _MODEL and _isIpad, from which it also derives the frame rate.
 * setTabletFlags builds on those values once the content scale is known.
 */
#include "app/device_profile.h"

#include <algorithm>
#include <cctype>

#include "platform/device.h"

namespace pellimar {

PlatformFlags platform_;
std::string _MODEL, _ARCH, _COUNTRY, _LANGUAGE;
int _FPS = 30;
bool _KINDLE = false, _NOOK = false;
bool _isIpad = false, _isGalaxyTab = false, _isTablet = false;

namespace {
std::string lower(std::string s) {
  // Taken as unsigned char because std::tolower is undefined for negative values other than EOF.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Substring search where a blank in the pattern stands for any one whitespace character.
bool containsModel(const std::string& text, const std::string& pattern) {
  if (pattern.size() > text.size()) return false;
  for (size_t i = 0; i + pattern.size() <= text.size(); ++i) {
    bool ok = true;
    for (size_t k = 0; k < pattern.size() && ok; ++k) {
      char p = pattern[k], t = text[i + k];
      // "Nexus 7" thus matches "Nexus", a tab and "7", and also a longer name that contains it.
      // Letter case must agree.
      ok = p == ' ' ? std::isspace(static_cast<unsigned char>(t)) != 0 : p == t;
    }
    if (ok) return true;
  }
  return false;
}

const char* kFastAndroidModels[] = {"DROID RAZR", "Galaxy Nexus", "Nexus S",  "SPH-D710",  "GT-I9100",  "SGH-T989",
                                    "SGH-I777",   "SGH-I727",     "SCH-R760", "GT-I9103",  "SHW-M250L", "SGH-I717",
                                    "GT-N7000",   "GT-I9300",     "SGH-I747", "SGH-T999",  "Kindle Fire", "GT-P3113",
                                    "MB860",      "SCH-I405",     "BNTV250A", "Nexus 7",   "HTC One X"};
}  // namespace

// Also reads the globals _KINDLE and _NOOK, so the result does not depend on the arguments alone.
int frameRateFor(const PlatformFlags& p, const std::string& model) {
  if (p.ios || p.win || p.mac) return 60;
  if (p.android) {
    if (_KINDLE || _NOOK) return 60;
    for (const char* m : kFastAndroidModels)
      if (containsModel(model, m)) return 60;
  }
  return 30;
}

void setDeviceProfile(const platform::DeviceInfo& d) {
  // Starting from a fresh value keeps a second call from leaving two platforms set.
  platform_ = PlatformFlags{};
  platform_.name = lower(d.platformName);
  platform_.android = platform_.name == "android";
  platform_.ios = platform_.name == "iphone os";
  platform_.win = platform_.name == "win";
  platform_.mac = platform_.name == "mac os x";
  _MODEL = d.model;
  _ARCH = d.arch;
  _COUNTRY = d.country.empty() ? "none" : d.country;
  _LANGUAGE = d.language.empty() ? "none" : d.language;
  _isIpad = _MODEL == "iPad";
  _FPS = frameRateFor(platform_, _MODEL);
}

void setTabletFlags(float contentScaleX) {
  double s = contentScaleX;
  // The windows fit single-precision values widened to double: 0.4f becomes about
  // 0.400000005960464, which lies inside the first, while the double 0.4 does not.
  _isGalaxyTab = platform_.android && ((s >= 0.40000000596045 && s <= 0.40000000596047) ||
                                       (s >= 0.42553192377 && s <= 0.425531923771));
  static const char* tabletModels[] = {"GT-P7510", "GT-P7100", "GT-P3113", "Kindle Fire", "BNTV250A"};
  // The whole model name must be equal here, unlike the substring search used for the frame rate.
  bool model = std::any_of(std::begin(tabletModels), std::end(tabletModels), [](const char* m) { return _MODEL == m; });
  _isTablet = _isGalaxyTab || _isIpad || model || _NOOK || _KINDLE;
}

}  // namespace pellimar
