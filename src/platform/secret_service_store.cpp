/*
 * Stores credentials through libsecret once a Secret Service is known to answer. open() finds a
 * bus address, probes it on a private connection for a running or startable service, and only then
 * makes the shared connection, the service proxy and the schema. The asynchronous connects run on
 * a main context of their own, so they can be given up after a time limit. After that, get(),
 * set() and erase() are blocking calls that find an item by application name and key. GLib and
 * libsecret objects are reference counted by hand, so each path must release what it took.
 */
#include "platform/secret_service_store.h"

#include <gio/gio.h>
#include <libsecret/secret.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>

namespace platform {

namespace {
constexpr const char* kServiceName = "org.freedesktop.secrets";
constexpr int kCallTimeoutMs = 10000;

using SteadyClock = std::chrono::steady_clock;

// The session bus's address, only when one has been started for us: GLib would
// otherwise try to launch one.
std::string sessionBusAddress() {
  const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (env && *env) {
    std::string address = env;
    // An address that would launch a bus counts as no bus at all; the runtime folder is not tried
    // instead.
    return address.find("autolaunch:") == std::string::npos ? address : std::string{};
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') return {};
  std::string path = std::string(runtime) + "/bus";
  struct stat st {};
  // Only an existing socket will do, so a stale plain file or folder of that name is turned down
  // early.
  if (::stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return {};
  // Characters with a meaning in D-Bus addresses, such as a comma or semicolon, must be escaped in
  // the path. A plain one passes unchanged: /run/user/1000/bus gives unix:path=/run/user/1000/bus.
  gchar* escaped = g_dbus_address_escape_value(path.c_str());
  std::string address = std::string("unix:path=") + escaped;
  g_free(escaped);
  return address;
}

// State shared between connectWithin() and its callback. It lives on the heap because the callback
// may come after connectWithin() has returned.
struct Connecting {
  bool shared = false;
  GDBusConnection* connection = nullptr;
  bool done = false;
};

void connected(GObject*, GAsyncResult* result, gpointer data) {
  auto* c = static_cast<Connecting*>(data);
  // The finish call must match the function that started the attempt. Failure or cancellation
  // leaves the connection null.
  c->connection = c->shared ? g_bus_get_finish(result, nullptr) : g_dbus_connection_new_for_address_finish(result, nullptr);
  c->done = true;
}

gboolean timeIsUp(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

// Runs ctx until done or ms have passed; true when done.
bool iterateUntil(GMainContext* ctx, const bool& done, unsigned ms) {
  bool late = false;
  GSource* timer = g_timeout_source_new(ms);
  g_source_set_callback(timer, timeIsUp, &late, nullptr);
  // The timer has to sit on the same context: each iteration blocks until something happens there,
  // and the timer is what wakes it when the bus stays silent.
  g_source_attach(timer, ctx);
  while (!done && !late) g_main_context_iteration(ctx, TRUE);
  // Destroyed before returning, since its callback writes to the local variable late.
  g_source_destroy(timer);
  g_source_unref(timer);
  return done;
}

// A connection to the bus at address (shared: the process-wide session bus, which
// libsecret uses), or nothing when the bus has not answered within ms.
GDBusConnection* connectWithin(const std::string& address, bool shared, unsigned ms) {
  GMainContext* ctx = g_main_context_new();
  // GLib delivers an asynchronous result to the context that was the thread's default when the
  // call began. Pushing ours first lets the loop below receive it without running the game's other
  // sources.
  g_main_context_push_thread_default(ctx);
  GCancellable* cancellable = g_cancellable_new();
  auto* c = new Connecting;
  c->shared = shared;
  if (shared) {
    // GLib picks the session bus itself here, so address is not used in this branch.
    g_bus_get(G_BUS_TYPE_SESSION, cancellable, connected, c);
  } else {
    // Being a client of a message bus means authenticating and then saying Hello to get a unique
    // name. g_bus_get() does this by itself, but a connection made from an address needs both
    // flags.
    auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    g_dbus_connection_new_for_address(address.c_str(), flags, nullptr, cancellable, connected, c);
  }
  bool inTime = iterateUntil(ctx, c->done, ms);
  if (!inTime) {
    // Cancelling does not end the attempt on the spot; the callback still has to run, so the loop
    // is given up to another second for it.
    g_cancellable_cancel(cancellable);
    iterateUntil(ctx, c->done, 1000);  // a cancelled attempt reports back at once
  }
  g_main_context_pop_thread_default(ctx);
  g_object_unref(cancellable);
  GDBusConnection* connection = nullptr;
  if (c->done) {
    // A connection that arrives after the limit is released, not returned, so the caller sees a
    // plain timeout.
    if (inTime) connection = c->connection;
    else if (c->connection) g_object_unref(c->connection);
    delete c;
    g_main_context_unref(ctx);
  }
  // Otherwise the attempt is still out there: its callback may come, so c and ctx stay.
  return connection;
}

// Calls one method of the bus itself. On true the caller owns *reply and must unref it; on false
// it is null. A floating args variant is consumed by the call, so callers do not free it.
bool busCall(GDBusConnection* bus, const char* method, GVariant* args, const char* replyType, int ms,
             GVariant** reply) {
  GError* error = nullptr;
  *reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                       method, args, G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, ms, nullptr,
                                       &error);
  g_clear_error(&error);
  return *reply != nullptr;
}

// Whether the Secret Service runs on the bus, starting it when the bus knows how.
bool serviceRuns(GDBusConnection* bus, SteadyClock::time_point deadline) {
  // The calls share one deadline: if connecting took 500 of 2000 ms, the first call gets at most
  // 1500. The result stops at 0 because GDBus takes -1 to mean its default timeout.
  auto left = [&] {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return static_cast<int>(ms > 0 ? ms : 0);
  };
  GVariant* reply = nullptr;
  if (left() == 0 || !busCall(bus, "NameHasOwner", g_variant_new("(s)", kServiceName), "(b)", left(), &reply))
    return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  // A running service needs no start, so the two further calls are skipped.
  if (owned) return true;
  if (left() == 0 || !busCall(bus, "ListActivatableNames", nullptr, "(as)", left(), &reply)) return false;
  bool startable = false;
  GVariantIter* names = nullptr;
  const gchar* name = nullptr;
  // The iterator is allocated here and freed below. The names are borrowed from reply through
  // "&s", so reply must outlive the loop.
  g_variant_get(reply, "(as)", &names);
  while (g_variant_iter_loop(names, "&s", &name)) startable |= g_strcmp0(name, kServiceName) == 0;
  g_variant_iter_free(names);
  g_variant_unref(reply);
  if (!startable || left() == 0) return false;
  if (!busCall(bus, "StartServiceByName", g_variant_new("(su)", kServiceName, 0u), "(u)", left(), &reply))
    return false;
  // The code in the reply is not looked at: it says either that the service was started or that it
  // was already running, and both will do.
  g_variant_unref(reply);
  return true;
}
}  // namespace

// Owns one reference to each object. open() may give up half-way, so the destructor accepts
// members that are still null.
struct SecretServiceStore::Impl {
  GDBusConnection* bus = nullptr;
  SecretService* service = nullptr;
  SecretSchema* schema = nullptr;
  std::string appName;

  ~Impl() {
    if (schema) secret_schema_unref(schema);
    if (service) g_object_unref(service);
    if (bus) g_object_unref(bus);
  }
  // The attributes naming one item; the strings must outlive the table.
  GHashTable* attributes(const std::string& key) const {
    // Made without free functions, so unreferencing the table leaves the strings alone. The caller
    // releases the table after its call.
    GHashTable* t = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(t, const_cast<char*>("application"), const_cast<char*>(appName.c_str()));
    g_hash_table_insert(t, const_cast<char*>("key"), const_cast<char*>(key.c_str()));
    return t;
  }
};

std::unique_ptr<SecretServiceStore> SecretServiceStore::open(const std::string& appName, double waitMs) {
  std::string address = sessionBusAddress();
  if (address.empty() || appName.empty() || waitMs <= 0) return nullptr;
  // Taken before the probe connects, so the time spent connecting counts against serviceRuns().
  auto deadline = SteadyClock::now() + std::chrono::milliseconds(static_cast<long>(waitMs));
  // Look on a connection of our own first: the process-wide one cannot be abandoned
  // half-made, and it would end the game when the bus goes away.
  GDBusConnection* probe = connectWithin(address, false, static_cast<unsigned>(waitMs));
  if (!probe) return nullptr;
  bool runs = serviceRuns(probe, deadline);
  g_object_unref(probe);
  if (!runs) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->appName = appName;
  impl->bus = connectWithin(address, true, static_cast<unsigned>(waitMs));
  if (!impl->bus) return nullptr;
  // GLib turns exit-on-close on for the connection it shares, so it is switched off before
  // libsecret starts using it.
  g_dbus_connection_set_exit_on_close(impl->bus, FALSE);
  GError* error = nullptr;
  impl->service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_NONE, nullptr, &error);
  g_clear_error(&error);
  if (!impl->service) return nullptr;
  g_dbus_proxy_set_default_timeout(G_DBUS_PROXY(impl->service), kCallTimeoutMs);
  // The schema's name takes part in matching, since no flag turns that off: with another appName,
  // items stored earlier are no longer found.
  std::string schemaName = appName + ".Credential";
  impl->schema = secret_schema_new(schemaName.c_str(), SECRET_SCHEMA_NONE, "application", SECRET_SCHEMA_ATTRIBUTE_STRING,
                                   "key", SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr);
  // The constructor is private, which rules out std::make_unique.
  return std::unique_ptr<SecretServiceStore>(new SecretServiceStore(std::move(impl)));
}

SecretServiceStore::SecretServiceStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SecretServiceStore::~SecretServiceStore() = default;

std::optional<std::string> SecretServiceStore::get(const std::string& key) {
  GHashTable* attrs = impl_->attributes(key);
  GError* error = nullptr;
  SecretValue* value = secret_service_lookup_sync(impl_->service, impl_->schema, attrs, nullptr, &error);
  g_hash_table_unref(attrs);
  g_clear_error(&error);
  // Null covers both an absent item and a failed call.
  if (!value) return std::nullopt;
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  std::optional<std::string> out;
  // The bytes belong to value, so they are copied before it is released. The explicit length keeps
  // embedded zero bytes, and an oversized item, which another program may have written, reads as
  // nothing.
  if (bytes && length <= kMaxValueBytes) out = std::string(bytes, length);
  secret_value_unref(value);
  return out;
}

bool SecretServiceStore::set(const std::string& key, const std::string& value) {
  if (!acceptable(key, value)) return false;
  GHashTable* attrs = impl_->attributes(key);
  // The length is passed explicitly, so the value need not be free of zero bytes.
  SecretValue* secret = secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain");
  // The label is what a keyring manager shows; lookups go by the attributes.
  std::string label = impl_->appName + ": " + key;
  GError* error = nullptr;
  // An item in the collection with the same attributes is replaced, so setting a key twice leaves
  // one item.
  gboolean ok = secret_service_store_sync(impl_->service, impl_->schema, attrs, SECRET_COLLECTION_DEFAULT,
                                          label.c_str(), secret, nullptr, &error);
  secret_value_unref(secret);
  g_hash_table_unref(attrs);
  g_clear_error(&error);
  return ok;
}

bool SecretServiceStore::erase(const std::string& key) {
  GHashTable* attrs = impl_->attributes(key);
  GError* error = nullptr;
  secret_service_clear_sync(impl_->service, impl_->schema, attrs, nullptr, &error);
  g_hash_table_unref(attrs);
  bool ok = error == nullptr;  // false without an error only means there was nothing to clear
  g_clear_error(&error);
  return ok;
}

}  // namespace platform
