/*
 * Keeps named credentials in one encrypted file. Each public call reads the key file, decrypts the
 * whole store into a map and works on that; a change encrypts the map again and replaces the file.
 * The layout is the 4-byte magic, the nonce, then libsodium's box, which is the authentication tag
 * followed by the ciphertext. Only set() may create a key; get() and erase() take a missing one to
 * mean an empty store. Guards declared right after the secrets wipe them on the way out.
 */
#include "platform/sealed_file_store.h"

#include <sodium.h>

#include <cstdint>
#include <string_view>

#include "platform/private_files.h"

namespace platform {

namespace {
constexpr std::string_view kMagic = "PCS1";

// Wipe secrets when they go out of scope.
struct Wiped {
  // Holds a reference, so declare the guard after the string: locals are destroyed in reverse
  // order, and the wipe must come while the string still exists.
  std::string& s;
  ~Wiped() { sodium_memzero(s.data(), s.size()); }
};
struct WipedEntries {
  std::map<std::string, std::string>& entries;
  ~WipedEntries() {
    for (auto& [k, v] : entries) sodium_memzero(v.data(), v.size());
  }
};

void putLength(std::string& out, size_t n) {
  // Four bytes, highest first: 300 becomes 00 00 01 2c.
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((n >> shift) & 0xff);
}

bool takeLength(std::string_view& in, size_t& n) {
  if (in.size() < 4) return false;
  n = 0;
  // The cast keeps bytes above 127 from being sign-extended into the upper bits of n.
  for (int i = 0; i < 4; ++i) n = n << 8 | static_cast<unsigned char>(in[i]);
  in.remove_prefix(4);
  // Checked against what remains after the prefix, so parse() can take n bytes without running
  // past the end.
  return n <= in.size();
}

std::string serialise(const std::map<std::string, std::string>& entries) {
  std::string out;
  for (const auto& [k, v] : entries) {
    putLength(out, k.size());
    out += k;
    putLength(out, v.size());
    out += v;
  }
  return out;
}

bool parse(std::string_view in, std::map<std::string, std::string>& out) {
  while (!in.empty()) {
    size_t kn = 0, vn = 0;
    if (!takeLength(in, kn)) return false;
    std::string k(in.substr(0, kn));
    in.remove_prefix(kn);
    if (!takeLength(in, vn)) return false;
    // An empty value is valid, and a repeated name keeps its last value.
    out[k] = std::string(in.substr(0, vn));
    in.remove_prefix(vn);
  }
  return true;
}
}  // namespace

// sodium_init() gives 0 the first time, 1 when it was already done and -1 on failure, so both
// non-negative results count as ready.
SealedFileStore::SealedFileStore(std::string storePath, std::string keyPath)
    : storePath_(std::move(storePath)), keyPath_(std::move(keyPath)), sodiumReady_(sodium_init() >= 0) {}

std::optional<std::string> SealedFileStore::readKey() const {
  auto k = readPrivateFile(keyPath_, crypto_secretbox_KEYBYTES);
  // libsodium reads exactly this many bytes through a bare pointer, so a shorter key must never
  // reach it.
  if (k && k->size() != crypto_secretbox_KEYBYTES) {
    sodium_memzero(k->data(), k->size());
    return std::nullopt;
  }
  return k;
}

std::optional<std::string> SealedFileStore::readOrMakeKey() const {
  if (auto k = readKey()) return k;
  std::string k(crypto_secretbox_KEYBYTES, '\0');
  randombytes_buf(k.data(), k.size());
  // The key is handed out only once it is on disk; otherwise the store would be sealed under a key
  // no later call could find.
  if (!writePrivateFileAtomic(keyPath_, k)) {
    sodium_memzero(k.data(), k.size());
    return std::nullopt;
  }
  return k;
}

SealedFileStore::Entries SealedFileStore::load(const std::string& sealKey) const {
  Entries entries;
  auto file = readPrivateFile(storePath_, kMaxFileBytes);
  size_t head = kMagic.size() + crypto_secretbox_NONCEBYTES;
  // The size test also keeps the subtraction below from wrapping round. With a 24-byte nonce and a
  // 16-byte tag, the shortest valid file is 4 + 24 + 16 = 44 bytes, an empty store.
  if (!file || file->size() < head + crypto_secretbox_MACBYTES || std::string_view(*file).substr(0, 4) != kMagic)
    return entries;
  std::string plain(file->size() - head - crypto_secretbox_MACBYTES, '\0');
  Wiped wipe{plain};
  auto* box = reinterpret_cast<const unsigned char*>(file->data() + head);
  auto* nonce = reinterpret_cast<const unsigned char*>(file->data() + kMagic.size());
  // The tag is verified before anything is decrypted, so a changed file or a different key ends
  // here with no entries.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), box, file->size() - head, nonce,
                                 reinterpret_cast<const unsigned char*>(sealKey.data())) != 0)
    return entries;
  // A half-read map is dropped rather than returned.
  if (!parse(plain, entries)) entries.clear();
  return entries;
}

bool SealedFileStore::save(const std::string& sealKey, const Entries& entries) const {
  std::string plain = serialise(entries);
  Wiped wipe{plain};
  size_t head = kMagic.size() + crypto_secretbox_NONCEBYTES;
  // The same limit is used when loading, so a store that could not be read back is never written:
  // 262144 - 44 leaves 262100 bytes for the entries.
  if (head + crypto_secretbox_MACBYTES + plain.size() > kMaxFileBytes) return false;
  std::string file(head + crypto_secretbox_MACBYTES + plain.size(), '\0');
  file.replace(0, kMagic.size(), kMagic);
  auto* nonce = reinterpret_cast<unsigned char*>(file.data() + kMagic.size());
  // A nonce must not repeat under one key. It is not secret and is stored in front of the box for
  // load().
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(reinterpret_cast<unsigned char*>(file.data() + head),
                        reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                        reinterpret_cast<const unsigned char*>(sealKey.data()));
  return writePrivateFileAtomic(storePath_, file);
}

std::optional<std::string> SealedFileStore::get(const std::string& key) {
  if (!sodiumReady_) return std::nullopt;
  auto sealKey = readKey();
  if (!sealKey) return std::nullopt;
  Wiped wipeKey{*sealKey};
  Entries entries = load(*sealKey);
  WipedEntries wipeEntries{entries};
  auto it = entries.find(key);
  if (it == entries.end()) return std::nullopt;
  // The result is copied before the guards run, so the caller gets the value and the map's own
  // copy is wiped.
  return it->second;
}

bool SealedFileStore::set(const std::string& key, const std::string& value) {
  if (!sodiumReady_ || !acceptable(key, value)) return false;
  auto sealKey = readOrMakeKey();
  if (!sealKey) return false;
  Wiped wipeKey{*sealKey};
  // A store that cannot be opened loads as empty, so the save below replaces it with just this
  // entry.
  Entries entries = load(*sealKey);
  WipedEntries wipeEntries{entries};
  entries[key] = value;
  return save(*sealKey, entries);
}

bool SealedFileStore::erase(const std::string& key) {
  if (!sodiumReady_) return false;
  auto sealKey = readKey();
  if (!sealKey) return true;  // nothing can be read, so nothing is stored
  Wiped wipeKey{*sealKey};
  Entries entries = load(*sealKey);
  WipedEntries wipeEntries{entries};
  // Erasing an absent name succeeds without rewriting the file.
  if (entries.erase(key) == 0) return true;
  return save(*sealKey, entries);
}

}  // namespace platform
