#pragma once
// Stores for tests of what the game does with the desktop's keyring.
//
// A desktop keyring in memory for tests, kept by the test so that every "run" it opens
// sees the same items. Like the real one it answers at a later poll(), in the order
// asked, and it can refuse writes (a locked or read-only keyring), hold its answers (one
// that is slow), or stop serving (one that did not answer in time).
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/credential_store.h"
#include "platform/keyring_with_fallback.h"
#include "platform/sealed_file_store.h"

namespace pellimar_test {

struct FakeKeyringState {
  std::map<std::string, std::string> items;
  bool refusesWrites = false;
  bool holdsAnswers = false;  // until released; finish() then gives up on them
  bool unavailable = false;
};

class FakeKeyring : public platform::CredentialStore {
 public:
  explicit FakeKeyring(std::shared_ptr<FakeKeyringState> state) : state_(std::move(state)) {}
  Kind kind() const override { return Kind::SecretService; }

  void lookup(const std::string& key, Found found) override {
    ask([this, key, found] {
      auto it = state_->items.find(key);
      if (found) found(it == state_->items.end() ? std::nullopt : std::optional<std::string>(it->second));
    }, [found] { if (found) found(std::nullopt); });
  }
  void store(const std::string& key, const std::string& value, Done done) override {
    ask([this, key, value, done] {
      bool ok = !state_->refusesWrites && acceptable(key, value);
      if (ok) state_->items[key] = value;
      if (done) done(ok);
    }, [done] { if (done) done(false); });
  }
  void remove(const std::string& key, Done done) override {
    ask([this, key, done] {
      bool ok = !state_->refusesWrites || !state_->items.count(key);  // nothing to clear is no write
      if (ok) state_->items.erase(key);
      if (done) done(ok);
    }, [done] { if (done) done(false); });
  }

  void poll() override {
    if (state_->holdsAnswers && !state_->unavailable) return;
    while (!queue_.empty()) {
      auto call = std::move(queue_.front());
      queue_.pop_front();
      if (state_->unavailable) call.fail();
      else call.answer();
    }
  }
  bool busy() const override { return !queue_.empty(); }
  bool available() const override { return !state_->unavailable; }
  void finish(double) override {
    if (state_->holdsAnswers) state_->unavailable = true;
    poll();
  }

 private:
  struct Call {
    std::function<void()> answer, fail;
  };
  void ask(std::function<void()> answer, std::function<void()> fail) {
    if (state_->unavailable) return fail();
    queue_.push_back({std::move(answer), std::move(fail)});
  }
  std::shared_ptr<FakeKeyringState> state_;
  std::deque<Call> queue_;
};

// A store that keeps nothing new: a locked keyring with no file of our own behind it.
class RefusingCredentialStore : public platform::MemoryCredentialStore {
 public:
  bool set(const std::string&, const std::string&) override { return false; }
};

// The store a desktop run gets, with this fake for the keyring and the sealed file in dir.
inline std::unique_ptr<platform::CredentialStore> desktopStoreWith(const std::shared_ptr<FakeKeyringState>& keyring,
                                                                   const std::string& dir) {
  return std::make_unique<platform::KeyringWithFallback>(
      std::make_unique<FakeKeyring>(keyring),
      std::make_unique<platform::SealedFileStore>(dir + "/credentials.sealed", dir + "/cfg/credentials.key"), 0);
}

}  // namespace pellimar_test
