#pragma once
// The game as the platform must know it before the engine starts: its name, the prefix
// of its environment variables, its design size and the fonts its faces fall back to.
#include "platform/app_identity.h"

namespace pellimar {

platform::AppIdentity gameIdentity();

}  // namespace pellimar
