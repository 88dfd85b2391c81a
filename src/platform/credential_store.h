#pragma once
// Where sign-in tokens live: text values by key.
//
// - A store that cannot be read (missing, damaged, wrong key, loose permissions, no
//   keyring) holds nothing: the player is signed out. No call throws or crashes.
// - Values are never printed or logged, by the stores or by openCredentialStore.
// - Keys are 1 to kMaxKeyBytes bytes, values at most kMaxValueBytes; set() refuses others.
#include <cstddef>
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

  virtual ~CredentialStore() = default;
  virtual Kind kind() const = 0;
  // The value stored under key; nothing when there is none or the store cannot be read.
  virtual std::optional<std::string> get(const std::string& key) = 0;
  // False when the value could not be stored (the old one, if any, may remain).
  virtual bool set(const std::string& key, const std::string& value) = 0;
  // False when the key could not be removed; a key that was not there is removed.
  virtual bool erase(const std::string& key) = 0;

  static bool acceptable(const std::string& key, const std::string& value) {
    return !key.empty() && key.size() <= kMaxKeyBytes && value.size() <= kMaxValueBytes;
  }
};

// Kept in memory only, for tests and for runs that must leave nothing behind.
class MemoryCredentialStore : public CredentialStore {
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
  double secretServiceWaitMs = 2000;  // how long to look for the Secret Service
};

// The store a run uses:
// - hermetic (headless runs): a sealed file with its key, both in documentsDir, so
//   that tests never reach the user's keyring or ~/.config;
// - else the desktop's Secret Service (libsecret) when a session bus answers within
//   secretServiceWaitMs and has the service running or startable;
// - else a sealed file in documentsDir whose key lies apart from it, in
//   <XDG config directory>/<appName>/ (a copy of the documents alone opens nothing);
// - else (no home folder at all) a memory store.
std::unique_ptr<CredentialStore> openCredentialStore(const CredentialStorePlace& place);

}  // namespace platform
