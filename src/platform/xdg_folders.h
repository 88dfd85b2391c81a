#pragma once
// The XDG base folders of the user: where programs keep their data and their settings.
#include <optional>
#include <string>

namespace platform {

// $<variable> when it names an absolute folder, else $HOME/<underHome> when HOME does;
// an empty or relative value counts as unset (it would put files at the filesystem root
// or in whatever folder the program was started from). Trailing slashes are dropped.
std::optional<std::string> xdgBaseFolder(const char* variable, const char* underHome);

// $XDG_DATA_HOME, else ~/.local/share.
std::optional<std::string> xdgDataHome();
// $XDG_CONFIG_HOME, else ~/.config.
std::optional<std::string> xdgConfigHome();

}  // namespace platform
