#pragma once
// Numbers typed on the command line or in a script: a whole text, plain decimal, finite
// and within the bounds the caller gives. Anything else ("nan", "inf", "1e400",
// "12junk", blanks) is refused, so a bad value stops the run before it starts.
#include <string>

namespace platform {

// Decimal with optional sign, fraction and exponent, within [lo, hi].
bool readNumberIn(const std::string& text, double lo, double hi, double& out);
// Digits only (no sign), within [lo, hi].
bool readWholeIn(const std::string& text, long long lo, long long hi, long long& out);

}  // namespace platform
