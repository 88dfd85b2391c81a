/*
 * Lists the device profile and the visible size as "label: value" lines in a fixed order, read
 * afresh from the globals at each call.
 */
#include "app/utils_device_facts.h"

#include "app/device_profile.h"
#include "app/layout.h"
#include "app/saved_record_format.h"

namespace pellimar::utils {

namespace {
std::string yesNo(bool b) { return b ? "true" : "false"; }
}  // namespace

std::vector<std::string> deviceFacts() {
  // formatNumber writes 320 as "320", where std::to_string of a double would give "320.000000".
  return {
      "platform: " + platform_.name,
      "model: " + _MODEL,
      "arch: " + _ARCH,
      "country: " + _COUNTRY,
      "language: " + _LANGUAGE,
      "fps: " + std::to_string(_FPS),
      "kindle: " + yesNo(_KINDLE),
      "nook: " + yesNo(_NOOK),
      "ipad: " + yesNo(_isIpad),
      "galaxy tab: " + yesNo(_isGalaxyTab),
      "tablet: " + yesNo(_isTablet),
      "visible: " + formatNumber(_W) + " x " + formatNumber(_H),
  };
}

}  // namespace pellimar::utils
