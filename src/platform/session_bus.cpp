/*
 * Finds the session bus from the environment and talks to it under absolute deadlines.
 * connectToBus() makes a connection and greets the bus through callTheBus(), both drawing on the
 * same deadline, and probeSessionBus() turns the outcome into one of four results.
 * turnOffSilentSessionBus() acts on that by changing the environment variable that
 * sessionBusAddress() reads first.
 */
#include "platform/session_bus.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* kTurnedOff = "disabled:";

// Never negative, since GLib takes -1 as its default time-out. Part milliseconds are cut off, so
// 0.9 ms left counts as none.
int msLeft(SteadyClock::time_point deadline) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return static_cast<int>(ms > 0 ? ms : 0);
}

void cancelToo(GCancellable*, gpointer other) { g_cancellable_cancel(G_CANCELLABLE(other)); }

}  // namespace

std::string sessionBusAddress() {
  const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (env && *env) {
    std::string address = env;
    if (address.rfind(kTurnedOff, 0) == 0) return {};
    // Searched for anywhere, because an address may list several choices parted by ";" and any of
    // them could launch a bus. A variable that is set decides alone: the socket below is not tried
    // when its address is rejected.
    return address.find("autolaunch:") == std::string::npos ? address : std::string{};
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') return {};
  std::string path = std::string(runtime) + "/bus";
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return {};
  // Some characters must be escaped in a D-Bus address: a space becomes %20.
  gchar* escaped = g_dbus_address_escape_value(path.c_str());
  std::string address = std::string("unix:path=") + escaped;
  g_free(escaped);
  return address;
}

GDBusConnection* connectToBus(const std::string& address, SteadyClock::time_point deadline, GCancellable* cancel,
                              bool* late) {
  if (late) *late = false;
  // The handshake waits for as long as the bus takes: a watch cancels it at the
  // deadline. GLib's greeting of a message bus would wait without a bound as well, so
  // the greeting is sent here, bounded, on a connection made without it.
  GCancellable* bounded = g_cancellable_new();
  // When cancel is already cancelled, the handler runs at once and the connection attempt below
  // fails straight away.
  gulong linked = cancel ? g_cancellable_connect(cancel, G_CALLBACK(cancelToo), bounded, nullptr) : 0;
  std::mutex mu;
  std::condition_variable ended;
  bool done = false, watchFired = false;
  std::thread watch([&] {
    std::unique_lock<std::mutex> lock(mu);
    // True when the work ended first; otherwise the deadline has passed and the blocked handshake
    // is cancelled.
    if (ended.wait_until(lock, deadline, [&] { return done; })) return;
    watchFired = true;
    g_cancellable_cancel(bounded);
  });

  GError* error = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address.c_str(), G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT, nullptr, bounded, &error);
  bool timedOut = false;
  if (bus) {
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    GVariant* hello = callTheBus(bus, "Hello", nullptr, "(s)", deadline, bounded, &error);
    // The greeting's own time-out can strike just before the watch does, so either one counts as
    // late.
    timedOut = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
    if (hello) {
      g_variant_unref(hello);
    } else {
      g_object_unref(bus);
      bus = nullptr;
    }
  }
  g_clear_error(&error);

  {
    std::lock_guard<std::mutex> lock(mu);
    done = true;
  }
  ended.notify_all();
  // The thread uses mu, ended and bounded, so it must end before they go. After the join
  // watchFired can be read without the lock.
  watch.join();
  if (cancel) g_cancellable_disconnect(cancel, linked);
  const bool cancelledByCaller = cancel && g_cancellable_is_cancelled(cancel);
  g_object_unref(bounded);
  if (late && !bus && !cancelledByCaller) *late = watchFired || timedOut;
  return bus;
}

GVariant* callTheBus(GDBusConnection* bus, const char* method, GVariant* args, const char* replyType,
                     SteadyClock::time_point deadline, GCancellable* cancel, GError** error) {
  const int ms = msLeft(deadline);
  if (ms == 0) {
    // The call below would consume a floating args; here it is sunk and released instead, so the
    // caller never frees it.
    if (args) g_variant_unref(g_variant_ref_sink(args));
    g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT, "no time left");
    return nullptr;
  }
  return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     method, args, G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, ms, cancel,
                                     error);
}

SessionBusProbe probeSessionBus(double ms) {
  const std::string address = sessionBusAddress();
  if (address.empty()) return SessionBusProbe::NoneNamed;
  bool late = false;
  auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                           std::chrono::duration<double, std::milli>(ms > 0 ? ms : 0));
  GDBusConnection* bus = connectToBus(address, deadline, nullptr, &late);
  // A bus that refuses quickly leaves late false; only one that let the time run out is Silent.
  if (!bus) return late ? SessionBusProbe::Silent : SessionBusProbe::Refuses;
  g_dbus_connection_close_sync(bus, nullptr, nullptr);
  g_object_unref(bus);
  return SessionBusProbe::Answers;
}

bool turnOffSilentSessionBus(double ms) {
  // Only silence can hold a library up; a bus that refuses fails at once and is left alone.
  if (probeSessionBus(ms) != SessionBusProbe::Silent) return false;
  ::setenv("DBUS_SESSION_BUS_ADDRESS", kTurnedOff, 1);
  std::fprintf(stderr,
               "The session bus did not answer within %.0f ms; this run goes on without it "
               "(DBUS_SESSION_BUS_ADDRESS=%s)\n",
               ms, kTurnedOff);
  return true;
}

}  // namespace platform
