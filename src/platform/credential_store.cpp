/*
 * Turns the plain get, set and erase of a local store into the callback calls of CredentialStore,
 * keeps a map-backed store, and picks the store for a run. The callbacks run before lookup, store
 * or remove returns, so an immediate store needs no poll(). openCredentialStore builds the
 * fallback first and hands it to the keyring wrapper once a keyring was opened; otherwise the
 * fallback itself is the store.
 */
#include "platform/credential_store.h"

#include "platform/keyring_with_fallback.h"
#include "platform/sealed_file_store.h"
#include "platform/secret_service_store.h"
#include "platform/xdg_folders.h"

namespace platform {

void ImmediateCredentialStore::lookup(const std::string& key, Found found) {
  auto value = get(key);
  if (found) found(std::move(value));
}

void ImmediateCredentialStore::store(const std::string& key, const std::string& value, Done done) {
  bool kept = set(key, value);
  if (done) done(kept);
}

void ImmediateCredentialStore::remove(const std::string& key, Done done) {
  bool removed = erase(key);
  if (done) done(removed);
}

std::optional<std::string> MemoryCredentialStore::get(const std::string& key) {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool MemoryCredentialStore::set(const std::string& key, const std::string& value) {
  // Checked before the map is touched, so a refused value leaves the old entry in place.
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
  if (place.hermetic) return std::make_unique<SealedFileStore>(sealed, place.documentsDir + "/" + kKeyFileName);
  std::unique_ptr<ImmediateCredentialStore> own;
  auto config = xdgConfigHome();
  // The key file needs a folder apart from the sealed file; without a config folder or an app name
  // there is no path for it.
  if (!config || place.appName.empty()) own = std::make_unique<MemoryCredentialStore>();
  else own = std::make_unique<SealedFileStore>(sealed, *config + "/" + place.appName + "/" + kKeyFileName);
  auto keyring = SecretServiceStore::open(place.appName, {place.secretServiceWaitMs, place.secretServiceCallMs});
  if (!keyring) return own;
  return std::make_unique<KeyringWithFallback>(std::move(keyring), std::move(own), place.secretServiceWaitMs);
}

}  // namespace platform
