#pragma once
// The desktop's session bus, reached only when one has been started for us and never
// waited on without a bound. GLib's own handshake with a bus has no time-out, and
// neither has libdbus's inside SDL's video start-up: a bus that takes the connection
// and then says nothing would hold either up for good.
#include <chrono>
#include <string>

typedef struct _GCancellable GCancellable;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GError GError;
typedef struct _GVariant GVariant;

namespace platform {

// The session bus's address: $DBUS_SESSION_BUS_ADDRESS, or the socket at
// $XDG_RUNTIME_DIR/bus. Empty when neither names one, when the address would have a bus
// launched ("autolaunch:"), and when the bus is turned off for this process ("disabled:").
std::string sessionBusAddress();

// A connection of our own to the bus at address, authenticated and greeted by the bus
// before deadline; nothing when the bus refused it, did not finish by then (late is then
// set, when given) or cancel was cancelled. Never the process-wide connection, which
// cannot be abandoned half-made. The caller unrefs it.
GDBusConnection* connectToBus(const std::string& address, std::chrono::steady_clock::time_point deadline,
                              GCancellable* cancel, bool* late = nullptr);

// The bus's own answer to method (of org.freedesktop.DBus) with args, of replyType, given
// before deadline; nothing when it did not come by then (error G_IO_ERROR_TIMED_OUT), was
// an error or cancel was cancelled. The caller unrefs the answer.
GVariant* callTheBus(GDBusConnection* bus, const char* method, GVariant* args, const char* replyType,
                     std::chrono::steady_clock::time_point deadline, GCancellable* cancel, GError** error = nullptr);

// What the session bus did when asked within a bound.
enum class SessionBusProbe { NoneNamed, Answers, Refuses, Silent };
SessionBusProbe probeSessionBus(double ms);

// For a start that lets a library reach the bus without a bound: when the session bus
// is silent for ms, it is turned off for this process (DBUS_SESSION_BUS_ADDRESS becomes
// "disabled:", so that nothing here or in the libraries waits on it) and that is said on
// the console. True when it was turned off.
bool turnOffSilentSessionBus(double ms);

}  // namespace platform
