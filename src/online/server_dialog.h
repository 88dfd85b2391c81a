#pragma once
// The message dialog the maker's server may ask for in its start-up reply, shown as a
// native alert whose buttons can open web pages.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pellimar {

struct ServerDialog {
  struct Button {
    std::string label;
    std::optional<std::string> url;  // only a plain web address
  };
  std::string title, description;
  std::vector<Button> buttons;  // never empty
};

// The dialog a reply asks for, or nothing when its `dialog` is not on. Texts are
// bounded, an address that is no plain http or https address is dropped, and a reply
// without button labels gets one "OK" button that only closes the alert.
std::optional<ServerDialog> readServerDialog(const nlohmann::json& reply);

// Counts the dialog in the saved game (num_dialog_checks, last_dialog_time), logs
// "showDialog - " and its title, and shows the alert.
void showServerDialog(const ServerDialog& dialog);

}  // namespace pellimar
