#pragma once
// The game's settings (hosts, service ids and keys, development aids): an environment
// variable PELLIMAR_<NAME> (the name in upper case), else a line "name=value" in
// settings.txt in the documents folder, blanks around the name and the value dropped.
// Both are read once per start of the game, not at each look-up.
#include <string>

namespace pellimar {

// The value, or empty when it is not set.
std::string setting(const std::string& name);
// Reads the environment and settings.txt anew; every start of the game does. A look-up
// before the first start, or after the documents folder changed, reads them first.
void loadSettings();
// Says on the console, once per start, that a setting is not taken and why.
void warnAboutSetting(const std::string& text);

}  // namespace pellimar
