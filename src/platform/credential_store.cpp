/*
 * Implements the in-memory store and chooses which store a run uses. The choice goes from hermetic
 * file to keyring to sealed file to memory, and the first that applies is returned.
 */
#include "platform/credential_store.h"

#include "platform/sealed_file_store.h"
#include "platform/secret_service_store.h"
#include "platform/xdg_folders.h"

namespace platform {

std::optional<std::string> MemoryCredentialStore::get(const std::string& key) {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

// A refused key or value leaves the old entry in place.
bool MemoryCredentialStore::set(const std::string& key, const std::string& value) {
  if (!acceptable(key, value)) return false;
  values_[key] = value;
  return true;
}

bool MemoryCredentialStore::erase(const std::string& key) {
  values_.erase(key);
  return true;
}

namespace {
constexpr const char* kSealedFileName = "credentials.sealed";
constexpr const char* kKeyFileName = "credentials.key";
}  // namespace

std::unique_ptr<CredentialStore> openCredentialStore(const CredentialStorePlace& place) {
  std::string sealed = place.documentsDir + "/" + kSealedFileName;
  // Tested before the keyring, so a hermetic run never contacts it.
  if (place.hermetic) return std::make_unique<SealedFileStore>(sealed, place.documentsDir + "/" + kKeyFileName);
  if (auto keyring = SecretServiceStore::open(place.appName, place.secretServiceWaitMs)) return keyring;
  auto config = xdgConfigHome();
  // An empty appName also ends here, since the key file's folder is named after it.
  if (!config || place.appName.empty()) return std::make_unique<MemoryCredentialStore>();
  return std::make_unique<SealedFileStore>(sealed, *config + "/" + place.appName + "/" + kKeyFileName);
}

}  // namespace platform
