/*
 * Carries each request to a worker thread and its answer back. lookup(), store() and remove()
 * check the key, then ask() files the callbacks under an id in waiting and queues a job; run()
 * performs the jobs one by one and leaves answers, which deliver() matches by id on the caller's
 * thread. The mutex mu guards state, jobs, callStarted and answers, while the libsecret objects
 * belong to the worker and waiting to the caller. Once the state is Unavailable it stays so, and
 * whatever still waits is failed.
 */
#include "platform/secret_service_store.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/session_bus.h"

namespace platform {

namespace {
constexpr const char* kServiceName = "org.freedesktop.secrets";

using SteadyClock = std::chrono::steady_clock;

// Negative values and NaN both fail the comparison and become 0.
SteadyClock::duration millis(double ms) {
  return std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double, std::milli>(ms > 0 ? ms : 0));
}

// Whether the Secret Service runs on the bus, starting it when the bus knows how.
bool serviceRuns(GDBusConnection* bus, SteadyClock::time_point deadline, GCancellable* cancel) {
  // All the calls here share one deadline, so together they cannot outlast the open wait.
  GVariant* reply = callTheBus(bus, "NameHasOwner", g_variant_new("(s)", kServiceName), "(b)", deadline, cancel);
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  if (owned) return true;
  reply = callTheBus(bus, "ListActivatableNames", nullptr, "(as)", deadline, cancel);
  if (!reply) return false;
  bool startable = false;
  GVariantIter* names = nullptr;
  const gchar* name = nullptr;
  // "as" hands out an iterator that must be freed, while "&s" only borrows each name, so the loop
  // frees nothing.
  g_variant_get(reply, "(as)", &names);
  while (g_variant_iter_loop(names, "&s", &name)) startable |= g_strcmp0(name, kServiceName) == 0;
  g_variant_iter_free(names);
  g_variant_unref(reply);
  if (!startable) return false;
  reply = callTheBus(bus, "StartServiceByName", g_variant_new("(su)", kServiceName, 0u), "(u)", deadline, cancel);
  if (!reply) return false;
  g_variant_unref(reply);
  return true;
}

enum class Op { Lookup, Store, Remove };
}  // namespace

struct SecretServiceStore::Impl {
  enum class State { Opening, Open, Unavailable };
  struct Job {
    std::uint64_t id = 0;
    Op op = Op::Lookup;
    std::string key, value;
  };
  // For a lookup, value is empty both when nothing is stored and when the call failed; found is
  // given only the value, so the two look alike to the caller.
  struct Answer {
    std::uint64_t id = 0;
    bool ok = false;
    std::optional<std::string> value;
  };
  // At most one of the two is set: found for a lookup, done for a store or removal.
  struct Waiting {
    Found found;
    Done done;
  };

  // Set before the thread starts, then only read.
  std::string appName, address;
  Waits waits;
  SteadyClock::time_point openDeadline;
  GCancellable* cancel = g_cancellable_new();  // cancelled once: when giving up or closing

  // The thread's own.
  GDBusConnection* bus = nullptr;
  SecretService* service = nullptr;
  SecretSchema* schema = nullptr;

  // Shared with the thread.
  mutable std::mutex mu;
  std::condition_variable wake;
  // Moves from Opening to Open or Unavailable, and from Open to Unavailable, never back.
  State state = State::Opening;
  bool stopping = false;
  std::deque<Job> jobs;
  // Empty between calls, so time spent idle or in the queue never counts as lateness.
  std::optional<SteadyClock::time_point> callStarted;  // of the call under way
  std::vector<Answer> answers;

  // The caller's thread only.
  std::map<std::uint64_t, Waiting> waiting;
  std::uint64_t nextId = 1;

  std::thread thread;

  // Cancelling breaks off a blocking call so that the join can end, and the join comes before the
  // unref because the worker uses cancel. Jobs still queued are not performed and callbacks still
  // waiting are not called; finish() is the way to settle them first.
  ~Impl() {
    {
      std::lock_guard<std::mutex> lock(mu);
      stopping = true;
    }
    g_cancellable_cancel(cancel);
    wake.notify_all();
    if (thread.joinable()) thread.join();
    g_object_unref(cancel);
  }

  // The attributes naming one item; the strings must outlive the table.
  GHashTable* attributes(const std::string& key) const {
    // Made without free functions, so the table only borrows the strings behind the casts.
    GHashTable* t = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(t, const_cast<char*>("application"), const_cast<char*>(appName.c_str()));
    g_hash_table_insert(t, const_cast<char*>("key"), const_cast<char*>(key.c_str()));
    return t;
  }

  // --- The store's thread ---

  bool openService() {
    // Look on a connection of our own first: the process-wide one, which libsecret
    // uses, cannot be abandoned half-made, and it would end the game when the bus goes away.
    GDBusConnection* probe = connectToBus(address, openDeadline, cancel);
    if (!probe) return false;
    bool runs = serviceRuns(probe, openDeadline, cancel);
    g_object_unref(probe);
    // An early return may leave bus or service set; run() releases whatever there is.
    if (!runs) return false;
    GError* error = nullptr;
    bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancel, &error);
    g_clear_error(&error);
    if (!bus) return false;
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_NONE, cancel, &error);
    g_clear_error(&error);
    if (!service) return false;
    // The same bound that giveUpWhenLate() applies from the caller's side.
    g_dbus_proxy_set_default_timeout(G_DBUS_PROXY(service), static_cast<gint>(waits.callMs));
    std::string schemaName = appName + ".Credential";
    // libsecret matches the schema name as well as the attributes, so another appName or suffix
    // would no longer find the items already stored. The attribute names must agree with those in
    // attributes().
    schema = secret_schema_new(schemaName.c_str(), SECRET_SCHEMA_NONE, "application", SECRET_SCHEMA_ATTRIBUTE_STRING,
                               "key", SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr);
    return true;
  }

  Answer perform(const Job& job) {
    Answer a{job.id, false, std::nullopt};
    GHashTable* attrs = attributes(job.key);
    GError* error = nullptr;
    switch (job.op) {
      case Op::Lookup: {
        SecretValue* value = secret_service_lookup_sync(service, schema, attrs, cancel, &error);
        if (value) {
          gsize length = 0;
          const gchar* bytes = secret_value_get(value, &length);
          // An oversized value is dropped and reads as nothing stored. The bytes are copied
          // because they belong to value, which is released next.
          if (bytes && length <= kMaxValueBytes) a.value = std::string(bytes, length);
          secret_value_unref(value);
        }
        // No value and no error means that nothing is stored, which is a successful lookup.
        a.ok = error == nullptr;
        break;
      }
      case Op::Store: {
        SecretValue* secret = secret_value_new(job.value.data(), static_cast<gssize>(job.value.size()), "text/plain");
        std::string label = appName + ": " + job.key;
        // An item in the collection with the same attributes is updated, so storing a key again
        // replaces its value.
        a.ok = secret_service_store_sync(service, schema, attrs, SECRET_COLLECTION_DEFAULT, label.c_str(), secret,
                                         cancel, &error);
        secret_value_unref(secret);
        break;
      }
      case Op::Remove:
        secret_service_clear_sync(service, schema, attrs, cancel, &error);
        a.ok = error == nullptr;  // false without an error only means there was nothing to clear
        break;
    }
    g_hash_table_unref(attrs);
    g_clear_error(&error);
    return a;
  }

  void run() {
    bool opened = openService();
    {
      std::lock_guard<std::mutex> lock(mu);
      // The caller may have given up while the service was being opened; that decision must stand.
      if (state == State::Opening) state = opened ? State::Open : State::Unavailable;
    }
    wake.notify_all();
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(mu);
        // Jobs may be queued while the service is still opening; they are taken from here on.
        wake.wait(lock, [&] { return stopping || state != State::Open || !jobs.empty(); });
        if (stopping || state != State::Open) break;
        job = std::move(jobs.front());
        jobs.pop_front();
        callStarted = SteadyClock::now();
      }
      // Runs without mu, so the caller can go on asking and polling while the service is slow.
      Answer a = perform(job);
      {
        std::lock_guard<std::mutex> lock(mu);
        callStarted.reset();
        // After giving up, deliver() fails the request itself, so a late answer is dropped.
        if (state == State::Open) answers.push_back(std::move(a));
      }
      wake.notify_all();
    }
    if (schema) secret_schema_unref(schema);
    if (service) g_object_unref(service);
    if (bus) g_object_unref(bus);
  }

  // --- The caller's thread ---

  // Under mu. What is on its way is cancelled; every call fails from now on.
  void giveUp() {
    // A cancelled cancellable stays cancelled, so there is no way back to Open. Cancelling runs
    // the connected handlers right here with mu held, so no such handler may take mu.
    state = State::Unavailable;
    jobs.clear();
    g_cancellable_cancel(cancel);
    wake.notify_all();
  }

  void ask(Job job, Waiting w) {
    {
      std::lock_guard<std::mutex> lock(mu);
      if (state != State::Unavailable) {
        job.id = nextId++;
        waiting.emplace(job.id, std::move(w));
        jobs.push_back(std::move(job));
        wake.notify_all();
        return;
      }
    }
    // Outside the lock: the callback may ask again, which locks mu, and a std::mutex cannot be
    // locked twice by one thread. It runs before ask() returns, not from poll().
    fail(w);
  }

  static void fail(const Waiting& w) {
    if (w.found) w.found(std::nullopt);
    if (w.done) w.done(false);
  }

  void answer(std::uint64_t id, bool ok, std::optional<std::string> value) {
    auto it = waiting.find(id);
    // An id is removed before its callback runs, so no callback can run twice, even when one of
    // them polls again.
    if (it == waiting.end()) return;
    Waiting w = std::move(it->second);
    waiting.erase(it);  // before the callback, which may ask again
    if (w.found) w.found(std::move(value));
    if (w.done) w.done(ok);
  }

  // Gives up on a service that has kept the run waiting too long; true when it did now.
  bool giveUpWhenLate() {
    // Call with mu held. Lateness is noticed only when deliver() runs: with callMs at 30000, a
    // call begun at second 5 is given up at the first poll from second 35 on.
    auto now = SteadyClock::now();
    bool late = (state == State::Opening && now >= openDeadline) ||
                (state == State::Open && callStarted && now - *callStarted >= millis(waits.callMs));
    if (late) giveUp();
    return late;
  }

  void deliver() {
    std::vector<Answer> got;
    bool unavailable = false, late = false;
    {
      std::lock_guard<std::mutex> lock(mu);
      late = giveUpWhenLate();
      // Answers are taken out under the lock and handed over after it, since callbacks may call
      // back into the store. Those that came in before giving up are still delivered; only the
      // rest fail below.
      got.swap(answers);
      unavailable = state == State::Unavailable;
    }
    if (late)
      std::fprintf(stderr, "The desktop's keyring did not answer in time; it is not asked again in this run\n");
    for (auto& a : got) answer(a.id, a.ok, std::move(a.value));
    while (unavailable && !waiting.empty()) {
      // Starts from the beginning each time because a callback may change the map. Ids rise, so
      // requests fail in the order asked, and new ones made here fail in ask() without joining the
      // map.
      auto it = waiting.begin();
      Waiting w = std::move(it->second);
      waiting.erase(it);
      fail(w);
    }
  }
};

std::unique_ptr<SecretServiceStore> SecretServiceStore::open(const std::string& appName, Waits waits) {
  std::string address = sessionBusAddress();
  if (address.empty() || appName.empty() || waits.openMs <= 0) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->appName = appName;
  impl->address = address;
  impl->waits = waits;
  impl->openDeadline = SteadyClock::now() + millis(waits.openMs);
  // The Impl stays at the same heap address when its unique_ptr moves into the store, so the
  // thread can keep this pointer. The thread starts last, once every field it reads is set.
  Impl* i = impl.get();
  impl->thread = std::thread([i] { i->run(); });
  return std::unique_ptr<SecretServiceStore>(new SecretServiceStore(std::move(impl)));
}

SecretServiceStore::SecretServiceStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Impl is complete only in here, so the destructor must be defined here. It waits for the worker
// to end.
SecretServiceStore::~SecretServiceStore() = default;

void SecretServiceStore::lookup(const std::string& key, Found found) {
  if (!acceptable(key, {})) {
    if (found) found(std::nullopt);
    return;
  }
  // The id 0 is filled in by ask().
  impl_->ask({0, Op::Lookup, key, {}}, {std::move(found), nullptr});
}

void SecretServiceStore::store(const std::string& key, const std::string& value, Done done) {
  if (!acceptable(key, value)) {
    if (done) done(false);
    return;
  }
  impl_->ask({0, Op::Store, key, value}, {nullptr, std::move(done)});
}

void SecretServiceStore::remove(const std::string& key, Done done) {
  if (!acceptable(key, {})) {
    if (done) done(true);  // no such key can be stored
    return;
  }
  impl_->ask({0, Op::Remove, key, {}}, {nullptr, std::move(done)});
}

void SecretServiceStore::poll() { impl_->deliver(); }

// True while opening even with nothing asked, so that a caller who polls while busy also brings
// the open deadline to bear. Reads waiting, so it belongs on the caller's thread.
bool SecretServiceStore::busy() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->state == Impl::State::Opening || !impl_->waiting.empty();
}

bool SecretServiceStore::available() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->state != Impl::State::Unavailable;
}

// Waits for requests, not for the opening as such: with none waiting it returns at once. When ms
// runs out the store is given up for good and what remains is failed.
void SecretServiceStore::finish(double ms) {
  Impl& i = *impl_;
  auto deadline = SteadyClock::now() + millis(ms);
  for (;;) {
    i.deliver();
    if (i.waiting.empty()) return;
    std::unique_lock<std::mutex> lock(i.mu);
    if (SteadyClock::now() >= deadline) {
      i.giveUp();
      // deliver() takes mu itself.
      lock.unlock();
      i.deliver();
      return;
    }
    // A wake-up can fall between deliver() and this lock, and lateness has to be checked again, so
    // no sleep exceeds 20 ms. With 50 ms to go it wakes at about 20, 40 and 50 at the latest.
    i.wake.wait_until(lock, std::min(deadline, SteadyClock::now() + std::chrono::milliseconds(20)));
  }
}

}  // namespace platform
