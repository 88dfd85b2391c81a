#pragma once
// A credential store in the desktop's Secret Service (GNOME Keyring, KWallet, ...)
// through libsecret, on the session bus.
//
// - open() looks for the service without hanging: it uses only a session bus named by
//   $DBUS_SESSION_BUS_ADDRESS or found at $XDG_RUNTIME_DIR/bus (never starting a bus of
//   its own), and gives up when the bus or the service has not answered in waitMs.
//   The bus going away later makes the calls fail; it never ends the game.
// - Items go to the default collection with the attributes "application" (the app
//   name) and "key". A locked keyring may ask the player to unlock it; that dialog is
//   the desktop's, and the call waits for it.
// - A failed call reads as nothing stored, and its error text (which never holds a
//   value) is not printed either.
#include <memory>
#include <string>

#include "platform/credential_store.h"

namespace platform {

class SecretServiceStore : public CredentialStore {
 public:
  // Nothing when no session bus or no Secret Service answers within waitMs.
  static std::unique_ptr<SecretServiceStore> open(const std::string& appName, double waitMs);
  ~SecretServiceStore() override;

  Kind kind() const override { return Kind::SecretService; }
  std::optional<std::string> get(const std::string& key) override;
  bool set(const std::string& key, const std::string& value) override;
  bool erase(const std::string& key) override;

 private:
  struct Impl;
  explicit SecretServiceStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
