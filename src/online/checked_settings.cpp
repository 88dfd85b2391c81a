/*
 * Reads settings by name and returns only values of the form asked for. Each reader tests the raw
 * text itself and passes both the text and the result to checked, which warns when a set value
 * came to nothing.
 */
#include "online/checked_settings.h"

#include "app/maker_hosts.h"
#include "app/settings.h"
#include "online/https_address.h"
#include "online/user_id.h"
#include "platform/web_address.h"

namespace pellimar {

namespace {

// The value when `taken` is not empty; else, for a value that was set, the line that says why not.
template <typename Taken>
Taken checked(const std::string& name, const std::string& value, Taken taken, const std::string& notTaken) {
  // Taken{} is "" for a string and nullopt for an optional. A setting that is empty gives no
  // warning.
  if (!value.empty() && taken == Taken{}) warnAboutSetting(name + " is not " + notTaken + " and counts as missing");
  return taken;
}

// Plain ranges keep this to ASCII whatever the locale, unlike std::isalnum.
bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string httpsAddressSetting(const std::string& name) {
  std::string v = setting(name);
  return checked(name, v, httpsAddress(v), "an https address");
}

std::string webPageSetting(const std::string& name) {
  std::string v = setting(name);
  return checked(name, v, platform::isWebAddress(v) ? v : std::string(), "an http or https address");
}

std::string hostNameSetting(const std::string& name) {
  std::string v = setting(name);
  return checked(name, v, isHostName(v) ? v : std::string(), "a host name");
}

std::optional<std::string> digitsSetting(const std::string& name) {
  std::string v = setting(name);
  return checked(name, v, userIdOrNothing(v), "digits");
}

std::string lettersAndDigitsSetting(const std::string& name, std::size_t length) {
  std::string v = setting(name);
  // With a length of 4, "ab12" passes, while "ab1" and "ab-2" give "" and a warning.
  bool ok = v.size() == length;
  for (char c : v) ok = ok && isAlnum(c);
  return checked(name, v, ok ? v : std::string(), std::to_string(length) + " letters and digits");
}

}  // namespace pellimar
