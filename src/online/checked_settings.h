#pragma once
// Service settings read for what the service takes. A value that is set but not taken is
// said once on the console and counts as unset, so that a typo is seen.
#include <cstddef>
#include <optional>
#include <string>

namespace pellimar {

// https://host[:port][/path] without its trailing "/" (see httpsAddress), else "".
std::string httpsAddressSetting(const std::string& name);
// A plain http or https page the browser may open, else "".
std::string webPageSetting(const std::string& name);
// A host name, optionally with ":port", else "".
std::string hostNameSetting(const std::string& name);
// Decimal digits, as ids are, else nothing.
std::optional<std::string> digitsSetting(const std::string& name);
// Exactly `length` ASCII letters and digits, else "".
std::string lettersAndDigitsSetting(const std::string& name, std::size_t length);

}  // namespace pellimar
