#include "platform/credential_store.h"

#include <cstdlib>

#include "platform/sealed_file_store.h"
#include "platform/secret_service_store.h"

namespace platform {

std::optional<std::string> MemoryCredentialStore::get(const std::string& key) {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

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

std::string absoluteVariable(const char* name) {
  const char* v = std::getenv(name);
  if (!v || v[0] != '/') return {};
  std::string dir = v;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}
}  // namespace

std::string xdgConfigDir() {
  std::string xdg = absoluteVariable("XDG_CONFIG_HOME");
  if (!xdg.empty()) return xdg;
  std::string home = absoluteVariable("HOME");
  return home.empty() ? std::string{} : home + "/.config";
}

std::unique_ptr<CredentialStore> openCredentialStore(const CredentialStorePlace& place) {
  std::string sealed = place.documentsDir + "/" + kSealedFileName;
  if (place.hermetic) return std::make_unique<SealedFileStore>(sealed, place.documentsDir + "/" + kKeyFileName);
  if (auto keyring = SecretServiceStore::open(place.appName, place.secretServiceWaitMs)) return keyring;
  std::string config = xdgConfigDir();
  if (config.empty() || place.appName.empty()) return std::make_unique<MemoryCredentialStore>();
  return std::make_unique<SealedFileStore>(sealed, config + "/" + place.appName + "/" + kKeyFileName);
}

}  // namespace platform
