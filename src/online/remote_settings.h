#pragma once
// The remote-settings module: the start-up request to the maker's server and the
// defaults of the values its reply sets.
#include "app/remote_setting_values.h"

namespace pellimar::dialog_check {

// Loading the module: the game-analytics client and the defaults of the remote settings.
void load();
// Sends the start-up request; the reply (when one comes) is applied later.
void checkServerForDialog();

}  // namespace pellimar::dialog_check
