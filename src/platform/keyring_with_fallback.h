#pragma once
// The desktop's keyring, with a store of our own for what the keyring does not keep.
//
// - A write the keyring refuses (a locked or read-only keyring) or does not answer in
//   time goes to the fallback; so does every write once the keyring is unavailable.
// - A write the keyring takes clears the key in the fallback: an entry there is always
//   newer than the keyring's, and is what a lookup finds.
// - A removal removes the key from both.
// - Destroyed with calls on their way, it lets the keyring answer for finishMs at most;
//   the writes it has not taken by then go to the fallback, so none is lost.
#include <memory>

#include "platform/credential_store.h"

namespace platform {

class KeyringWithFallback : public CredentialStore {
 public:
  KeyringWithFallback(std::unique_ptr<CredentialStore> keyring, std::unique_ptr<ImmediateCredentialStore> fallback,
                      double finishMs);
  ~KeyringWithFallback() override;

  // The keyring's while it can serve, then the fallback's.
  Kind kind() const override;
  void lookup(const std::string& key, Found found) override;
  void store(const std::string& key, const std::string& value, Done done) override;
  void remove(const std::string& key, Done done) override;
  void poll() override { keyring_->poll(); }
  bool busy() const override { return keyring_->busy(); }
  void finish(double ms) override { keyring_->finish(ms); }

 private:
  std::unique_ptr<CredentialStore> keyring_;
  std::unique_ptr<ImmediateCredentialStore> fallback_;
  double finishMs_;
  bool closing_ = false;  // answers then reach the fallback, never the callers
  bool toldFallback_ = false;
};

}  // namespace platform
