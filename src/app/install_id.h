#pragma once
// A random id of this installation, made at its first use and kept in "install_id.txt"
// in the documents directory. It stands for the device where an outside service asks
// for a device id, so nothing of the device itself leaves it.
#include <string>

namespace pellimar {

// 32 decimal digits; a missing or damaged file gets a new id.
std::string installId();

}  // namespace pellimar
