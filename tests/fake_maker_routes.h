#pragma once
// Canned answers of the maker's hosts (web host, game server, install endpoint) and of the
// social network's graph host (profile pictures), for
// the hand-run fake server and for tests that want a whole, well-behaved backend.
// Every host is a setting, so one fake on one port can stand in for all of them.
#include "fake_server.h"

namespace pellimar_test {

struct MakerRouteOptions {
  bool dialog = false;       // the dialog check asks for the server dialog
  bool installPing = false;  // the dialog check asks for the install ping
};

void addMakerRoutes(FakeServer& server, const MakerRouteOptions& options = {});

}  // namespace pellimar_test
