#pragma once
// The remote-settings module: the start-up request to the maker's web host (the
// dialog check), the defaults of the values its reply sets, and applying the reply.
#include <cstddef>

#include "app/remote_setting_values.h"

namespace platform {
struct HttpResponse;
}

namespace pellimar::dialog_check {

// Loading the module: the game-analytics client and the defaults of the remote settings.
void load();
// Sends the start-up request and returns at once; the reply (when one comes) is applied
// later. Without a web host set nothing is sent and the defaults stay.
void checkServerForDialog();
// The request's callback: applies a reply that is a JSON object, then tries the
// start-up advertisement, sends the install ping and shows the server dialog when the
// reply asks for them. A network error, or any other body, changes nothing.
void applyReply(const platform::HttpResponse& response);

// What the dialog check may take; tests shorten the time-outs.
struct RequestLimits {
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 10000;
  std::size_t maxAnswerBytes = 64 * 1024;
};
RequestLimits& requestLimits();

}  // namespace pellimar::dialog_check
