#pragma once
// A credential store in one file of our own, sealed with libsodium's crypto_secretbox
// (XSalsa20-Poly1305) under a random key kept in a second file.
//
// - Both files are mode 0600, written through a new file and a rename (a crash leaves
//   the old file whole), never through a symbolic link; a missing folder is made 0700.
// - Every write seals the whole store again with a fresh random nonce.
// - A store file that is missing, damaged, sealed under another key, too large, not a
//   regular file or not ours holds nothing; so does a store whose key file is such. The
//   next set() then starts afresh (with a new key when the old is unusable).
// - A key or store file of ours that others may read is not thrown away: at the next
//   call its entries are sealed again under a fresh key, and both files are replaced by
//   private ones. The store says so once on the console.
// - The files are read on every call, so two runs see each other's changes.
#include <map>
#include <optional>
#include <string>

#include "platform/credential_store.h"

namespace platform {

class SealedFileStore : public ImmediateCredentialStore {
 public:
  static constexpr std::size_t kMaxFileBytes = 256 * 1024;

  SealedFileStore(std::string storePath, std::string keyPath);
  Kind kind() const override { return Kind::SealedFile; }
  std::optional<std::string> get(const std::string& key) override;
  bool set(const std::string& key, const std::string& value) override;
  bool erase(const std::string& key) override;

  const std::string& storePath() const { return storePath_; }
  const std::string& keyPath() const { return keyPath_; }

 private:
  using Entries = std::map<std::string, std::string>;
  // The key and the entries it opens; nothing when there is no usable key.
  std::optional<std::string> unlock(Entries& entries);
  std::optional<std::string> readKey(bool& open) const;
  std::optional<std::string> makeKey() const;
  Entries load(const std::string& sealKey, bool& open) const;
  bool save(const std::string& sealKey, const Entries& entries) const;
  bool sealAgain(std::string& sealKey, const Entries& entries);

  std::string storePath_, keyPath_;
  bool sodiumReady_ = false;
  bool toldOpen_ = false;
};

}  // namespace platform
