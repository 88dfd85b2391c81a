#pragma once
// A credential store in the desktop's Secret Service (GNOME Keyring, KWallet, ...)
// through libsecret, on the session bus.
//
// - Every call to the service is made by a thread of the store's own, one at a time in
//   the order asked; answers reach the callers from poll(), on the caller's thread.
//   Nothing the service does (or does not do) holds the caller up.
// - open() uses only a session bus named by $DBUS_SESSION_BUS_ADDRESS or found at
//   $XDG_RUNTIME_DIR/bus (never starting a bus of its own, nor one turned off for the
//   run: sessionBusAddress() of session_bus.h). A bus or service that has
//   not answered within the open wait, or a call that takes longer than the call wait,
//   makes the store unavailable for the run: what is on its way is cancelled and every
//   call fails from then on. The bus going away later makes the calls fail; it never
//   ends the game.
// - Items go to the default collection with the attributes "application" (the app
//   name) and "key". A locked keyring may ask the player to unlock it; that dialog is
//   the desktop's, and the call waits for it within the call wait.
// - A failed call reads as nothing stored, and its error text (which never holds a
//   value) is not printed either.
#include <memory>
#include <string>

#include "platform/credential_store.h"

namespace platform {

class SecretServiceStore : public CredentialStore {
 public:
  struct Waits {
    double openMs = 2000;
    double callMs = 30000;
  };
  // Starts looking for the service; nothing when no session bus is named at all.
  static std::unique_ptr<SecretServiceStore> open(const std::string& appName, Waits waits);
  ~SecretServiceStore() override;

  Kind kind() const override { return Kind::SecretService; }
  void lookup(const std::string& key, Found found) override;
  void store(const std::string& key, const std::string& value, Done done) override;
  void remove(const std::string& key, Done done) override;
  void poll() override;
  bool busy() const override;
  bool available() const override;
  void finish(double ms) override;

 private:
  struct Impl;
  explicit SecretServiceStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
