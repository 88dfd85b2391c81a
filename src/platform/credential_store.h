#pragma once
// Where sign-in tokens live: text values by key.
//
// - Every call answers once, through its callback: a store on disk or in memory before
//   the call returns, the desktop's keyring from a later poll() (the engine polls every
//   frame). No call holds a frame up waiting for another process.
// - A store that cannot be read (missing, damaged, wrong key, no keyring) holds
//   nothing: the player is signed out. No call throws or crashes.
// - Values are never printed or logged, by the stores or by openCredentialStore.
// - Keys are 1 to kMaxKeyBytes bytes, values at most kMaxValueBytes; others are refused.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class CredentialStore {
 public:
  static constexpr std::size_t kMaxKeyBytes = 256;
  static constexpr std::size_t kMaxValueBytes = 16 * 1024;
  enum class Kind { SecretService, SealedFile, Memory };
  using Found = std::function<void(std::optional<std::string>)>;
  using Done = std::function<void(bool)>;

  virtual ~CredentialStore() = default;
  virtual Kind kind() const = 0;
  // The value stored under key; nothing when there is none or the store cannot be read.
  virtual void lookup(const std::string& key, Found found) = 0;
  // False when the value could not be stored (the old one, if any, may remain).
  virtual void store(const std::string& key, const std::string& value, Done done) = 0;
  // False when the key could not be removed; a key that was not there is removed.
  virtual void remove(const std::string& key, Done done) = 0;

  // Hands over the answers that have come in.
  virtual void poll() {}
  // Some call still waits for its answer.
  virtual bool busy() const { return false; }
  // False once the store cannot serve this run (no service there, or one that did not
  // answer in time); every call then fails at once.
  virtual bool available() const { return true; }
  // Gives the calls on their way at most ms to be answered, then fails the rest.
  virtual void finish(double ms) { (void)ms; }

  static bool acceptable(const std::string& key, const std::string& value) {
    return !key.empty() && key.size() <= kMaxKeyBytes && value.size() <= kMaxValueBytes;
  }
};

// A store that answers every call at once, and so also offers them plainly.
class ImmediateCredentialStore : public CredentialStore {
 public:
  virtual std::optional<std::string> get(const std::string& key) = 0;
  virtual bool set(const std::string& key, const std::string& value) = 0;
  virtual bool erase(const std::string& key) = 0;

  void lookup(const std::string& key, Found found) override;
  void store(const std::string& key, const std::string& value, Done done) override;
  void remove(const std::string& key, Done done) override;
};

// Kept in memory only, for tests and for runs that must leave nothing behind.
class MemoryCredentialStore : public ImmediateCredentialStore {
 public:
  Kind kind() const override { return Kind::Memory; }
  std::optional<std::string> get(const std::string& key) override;
  bool set(const std::string& key, const std::string& value) override;
  bool erase(const std::string& key) override;

 private:
  std::map<std::string, std::string> values_;
};

struct CredentialStorePlace {
  std::string appName;       // the folder under the XDG config directory; the keyring's label
  std::string documentsDir;  // the player's documents directory
  bool hermetic = false;     // headless runs: touch nothing outside documentsDir
  double secretServiceWaitMs = 2000;   // how long the Secret Service may take to be found
  double secretServiceCallMs = 30000;  // how long each of its calls may take (an unlock prompt)
};

// The store a run uses:
// - hermetic (headless runs): a sealed file with its key, both in documentsDir, so
//   that tests never reach the user's keyring or ~/.config;
// - else, with a session bus named, the desktop's Secret Service (libsecret), looked for
//   in the background: until it is found calls wait (frames go on), and a service that
//   is not there or does not answer within secretServiceWaitMs, or a call of it that
//   takes longer than secretServiceCallMs, leaves the run to the fallback below;
//   whatever the service will not keep goes to the fallback too;
// - the fallback: a sealed file in documentsDir whose key lies apart from it, in
//   <XDG config directory>/<appName>/ (a copy of the documents alone opens nothing);
//   with no home folder at all, a memory store.
std::unique_ptr<CredentialStore> openCredentialStore(const CredentialStorePlace& place);

}  // namespace platform
