#include "platform/keyring_with_fallback.h"

#include <cstdio>

namespace platform {

KeyringWithFallback::KeyringWithFallback(std::unique_ptr<CredentialStore> keyring,
                                         std::unique_ptr<ImmediateCredentialStore> fallback, double finishMs)
    : keyring_(std::move(keyring)), fallback_(std::move(fallback)), finishMs_(finishMs) {}

KeyringWithFallback::~KeyringWithFallback() {
  closing_ = true;
  keyring_->finish(finishMs_);
  keyring_.reset();
}

CredentialStore::Kind KeyringWithFallback::kind() const {
  return keyring_->available() ? keyring_->kind() : fallback_->kind();
}

void KeyringWithFallback::lookup(const std::string& key, Found found) {
  // Asked after the keyring has answered every call before this one, the fallback
  // holds whatever those calls left there.
  keyring_->lookup(key, [this, key, found = std::move(found)](std::optional<std::string> value) {
    if (closing_) return;
    if (auto newer = fallback_->get(key)) value = std::move(newer);
    if (found) found(std::move(value));
  });
}

void KeyringWithFallback::store(const std::string& key, const std::string& value, Done done) {
  keyring_->store(key, value, [this, key, value, done = std::move(done)](bool kept) {
    if (kept) {
      fallback_->erase(key);
    } else {
      kept = fallback_->set(key, value);
      if (kept && keyring_->available() && !toldFallback_) {
        toldFallback_ = true;
        std::fprintf(stderr, "The desktop's keyring did not take a sign-in; %s\n",
                     fallback_->kind() == Kind::Memory ? "it lasts for this run" : "the game's sealed file keeps it");
      }
    }
    if (!closing_ && done) done(kept);
  });
}

void KeyringWithFallback::remove(const std::string& key, Done done) {
  // Cleared once the keyring has answered the calls before this one: a write of theirs
  // that it did not keep has reached the fallback by then.
  keyring_->remove(key, [this, key, done = std::move(done)](bool gone) {
    bool removed = fallback_->erase(key);
    // A keyring that cannot serve this run holds nothing it could give back in it.
    if (!closing_ && done) done(removed && (gone || !keyring_->available()));
  });
}

}  // namespace platform
