// The session bus asked within a bound, as a windowed start asks it before the video
// start-up: a bus that answers, one that is not there, and one that takes the
// connection and never answers (from the start, or once it has let us in), which is
// turned off for the process so that nothing after it waits on the bus. The user's own
// session bus is never used.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/secret_service_store.h"
#include "platform/session_bus.h"
#include "private_session_bus.h"
#include "test_support.h"

namespace {

using platform::SessionBusProbe;

constexpr double kWaitMs = 300;

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(SessionBus, ASilentBusIsTurnedOffForTheProcessAndSaidOnce) {
  pellimar_test::PrivateSessionBus answering;
  ASSERT_FALSE(answering.address().empty()) << "dbus-daemon is needed (scripts/install-deps.sh installs it)";
  pellimar_test::SilentSessionBus silent, greetless(pellimar_test::SilentSessionBus::Silence::AfterTheHandshake);
  ASSERT_FALSE(silent.address().empty());
  ASSERT_FALSE(greetless.address().empty());
  const std::string gone = "unix:path=" + silent.folder() + "/gone";
  struct Row {
    const char* what;
    const char* address;     // DBUS_SESSION_BUS_ADDRESS; nullptr: unset
    const char* runtimeDir;  // XDG_RUNTIME_DIR; nullptr: unset
    SessionBusProbe probe;
  };
  const Row rows[] = {
      {"no bus named", nullptr, nullptr, SessionBusProbe::NoneNamed},
      {"a bus that answers", answering.address().c_str(), nullptr, SessionBusProbe::Answers},
      {"a bus whose socket is gone", gone.c_str(), nullptr, SessionBusProbe::Refuses},
      {"a bus that would be launched", "autolaunch:", nullptr, SessionBusProbe::NoneNamed},
      {"a bus turned off, a silent one in the runtime folder", "disabled:", silent.folder().c_str(),
       SessionBusProbe::NoneNamed},
      {"a silent bus by its address", silent.address().c_str(), nullptr, SessionBusProbe::Silent},
      {"a silent bus in the runtime folder", nullptr, silent.folder().c_str(), SessionBusProbe::Silent},
      {"a bus that lets us in and never greets back", greetless.address().c_str(), nullptr, SessionBusProbe::Silent},
      {"an answering address, a silent bus in the runtime folder", answering.address().c_str(),
       silent.folder().c_str(), SessionBusProbe::Answers},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    pellimar_test::ScopedEnvironment env;
    env.set("DBUS_SESSION_BUS_ADDRESS", r.address);
    env.set("XDG_RUNTIME_DIR", r.runtimeDir);
    EXPECT_EQ(platform::probeSessionBus(kWaitMs), r.probe);

    testing::internal::CaptureStderr();
    const bool turnedOff = platform::turnOffSilentSessionBus(kWaitMs);
    const bool again = platform::turnOffSilentSessionBus(kWaitMs);
    const std::string said = testing::internal::GetCapturedStderr();
    const bool silentBus = r.probe == SessionBusProbe::Silent;
    EXPECT_EQ(turnedOff, silentBus);
    EXPECT_FALSE(again) << "a bus turned off is not asked again";
    const char* now = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (silentBus) {
      EXPECT_STREQ(now, "disabled:");
      EXPECT_EQ(count(said, "session bus"), 1u) << said;
      // Nothing later in the run waits on it: the keyring is not looked for there.
      EXPECT_EQ(platform::SecretServiceStore::open("someapp", {2000, 2000}), nullptr);
    } else {
      EXPECT_EQ(now ? std::string(now) : "(unset)", r.address ? r.address : "(unset)");
      EXPECT_TRUE(said.empty()) << said;
    }
  }
}

}  // namespace
