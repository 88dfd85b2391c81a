/*
 * Keeps credentials as a map that is sealed whole into one file, with the key in another. Each
 * get(), set() and erase() goes through unlock(), which reads the key, opens the store and, when
 * either file was open to others, seals everything again under a new key. Changes are made on the
 * map in memory and then written back by save(). No entries or key stay in the object between
 * calls, and the local copies are zeroed as each call ends.
 */
#include "platform/sealed_file_store.h"

#include <sodium.h>

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/private_files.h"

namespace platform {

namespace {
// These four bytes start the file, ahead of the nonce and outside the sealed part. load() compares
// a literal four bytes, so a tag of another length needs that check changed too.
constexpr std::string_view kMagic = "PCS1";

// Wipe secrets when they go out of scope.
struct Wiped {
  // A reference, so what is wiped is whatever the string holds at scope end, even after a swap.
  // Declare the guard after its string: destructors run in reverse order, and the string must
  // still be alive.
  std::string& s;
  ~Wiped() { sodium_memzero(s.data(), s.size()); }
};
struct WipedEntries {
  std::map<std::string, std::string>& entries;
  ~WipedEntries() {
    for (auto& [k, v] : entries) sodium_memzero(v.data(), v.size());
  }
};

// Four bytes, highest first: 300 becomes 0, 0, 1, 44.
void putLength(std::string& out, size_t n) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((n >> shift) & 0xff);
}

bool takeLength(std::string_view& in, size_t& n) {
  if (in.size() < 4) return false;
  n = 0;
  // The cast matters: a plain char of 128 or more may be negative, and would set all the higher
  // bits of n. The bytes 0, 0, 1, 44 give 1 * 256 + 44 = 300.
  for (int i = 0; i < 4; ++i) n = n << 8 | static_cast<unsigned char>(in[i]);
  in.remove_prefix(4);
  // The length must fit in what is left, so parse() can cut that many bytes without checking
  // again.
  return n <= in.size();
}

// Each entry is key length, key, value length, value. The key "ab" with the value "xyz" takes 4 +
// 2 + 4 + 3 = 13 bytes; an empty map gives an empty string, which parse() accepts.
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
    out[k] = std::string(in.substr(0, vn));
    in.remove_prefix(vn);
  }
  return true;
}
}  // namespace

// sodium_init() returns 1 when it had already been done, which is as good as 0; only a negative
// result is a failure, and then every get(), set() and erase() fails.
SealedFileStore::SealedFileStore(std::string storePath, std::string keyPath)
    : storePath_(std::move(storePath)), keyPath_(std::move(keyPath)), sodiumReady_(sodium_init() >= 0) {}

std::optional<std::string> SealedFileStore::readKey(bool& open) const {
  auto k = readOwnFile(keyPath_, crypto_secretbox_KEYBYTES);
  if (!k) return std::nullopt;
  // crypto_secretbox takes a bare pointer and reads the full key length, so a shorter key must
  // never leave here.
  if (k->bytes.size() != crypto_secretbox_KEYBYTES) {
    sodium_memzero(k->bytes.data(), k->bytes.size());
    return std::nullopt;
  }
  open = open || k->open;
  return std::move(k->bytes);
}

std::optional<std::string> SealedFileStore::makeKey() const {
  std::string k(crypto_secretbox_KEYBYTES, '\0');
  randombytes_buf(k.data(), k.size());
  if (!writePrivateFileAtomic(keyPath_, k)) {
    sodium_memzero(k.data(), k.size());
    return std::nullopt;
  }
  return k;
}

SealedFileStore::Entries SealedFileStore::load(const std::string& sealKey, bool& open) const {
  Entries entries;
  auto own = readOwnFile(storePath_, kMaxFileBytes);
  if (!own) return entries;
  open = open || own->open;
  const std::string& file = own->bytes;
  size_t head = kMagic.size() + crypto_secretbox_NONCEBYTES;
  // Also guards the subtraction below, which would wrap around for a file shorter than tag, nonce
  // and MAC: 4 + 24 + 16 = 44 bytes.
  if (file.size() < head + crypto_secretbox_MACBYTES || std::string_view(file).substr(0, 4) != kMagic) return entries;
  std::string plain(file.size() - head - crypto_secretbox_MACBYTES, '\0');
  Wiped wipe{plain};
  auto* box = reinterpret_cast<const unsigned char*>(file.data() + head);
  auto* nonce = reinterpret_cast<const unsigned char*>(file.data() + kMagic.size());
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), box, file.size() - head, nonce,
                                 reinterpret_cast<const unsigned char*>(sealKey.data())) != 0)
    return entries;
  // parse() fills the map as it goes, so a failure halfway would otherwise leave some of the
  // entries: it is all or none.
  if (!parse(plain, entries)) entries.clear();
  return entries;
}

bool SealedFileStore::save(const std::string& sealKey, const Entries& entries) const {
  std::string plain = serialise(entries);
  Wiped wipe{plain};
  size_t head = kMagic.size() + crypto_secretbox_NONCEBYTES;
  // Refused here because load() reads no more than this limit.
  if (head + crypto_secretbox_MACBYTES + plain.size() > kMaxFileBytes) return false;
  std::string file(head + crypto_secretbox_MACBYTES + plain.size(), '\0');
  file.replace(0, kMagic.size(), kMagic);
  auto* nonce = reinterpret_cast<unsigned char*>(file.data() + kMagic.size());
  // A nonce must not be used twice with the same key, so each save draws a new one; it is stored
  // in the clear because opening needs it.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(reinterpret_cast<unsigned char*>(file.data() + head),
                        reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                        reinterpret_cast<const unsigned char*>(sealKey.data()));
  return writePrivateFileAtomic(storePath_, file);
}

// The key, or the sealed bytes, may have been copied by someone else: the entries go
// under a fresh key. The store goes first, so that when the key cannot follow, the
// store can go back under the key its file still holds.
bool SealedFileStore::sealAgain(std::string& sealKey, const Entries& entries) {
  std::string fresh(crypto_secretbox_KEYBYTES, '\0');
  Wiped wipe{fresh};
  randombytes_buf(fresh.data(), fresh.size());
  bool ok = save(fresh, entries);
  if (ok && !writePrivateFileAtomic(keyPath_, fresh)) {
    save(sealKey, entries);
    ok = false;
  }
  // The caller goes on with the new key, and the old one lands in fresh, where the guard zeroes
  // it.
  if (ok) sealKey.swap(fresh);
  if (!toldOpen_) {
    toldOpen_ = true;
    std::fprintf(stderr, ok ? "The game's sealed sign-ins or their key could be read by others; they are sealed again "
                              "under a new key only you can read\n"
                            : "The game's sealed sign-ins or their key can be read by others, and could not be sealed "
                              "again under a new key\n");
  }
  return ok;
}

std::optional<std::string> SealedFileStore::unlock(Entries& entries) {
  bool open = false;
  auto sealKey = readKey(open);
  if (!sealKey) return std::nullopt;
  entries = load(*sealKey, open);
  // The result is not needed: sealKey becomes the new key on success and stays the old one on
  // failure, and the entries can be used either way.
  if (open) sealAgain(*sealKey, entries);
  return sealKey;
}

std::optional<std::string> SealedFileStore::get(const std::string& key) {
  if (!sodiumReady_) return std::nullopt;
  Entries entries;
  WipedEntries wipeEntries{entries};
  auto sealKey = unlock(entries);
  if (!sealKey) return std::nullopt;
  Wiped wipeKey{*sealKey};
  auto it = entries.find(key);
  if (it == entries.end()) return std::nullopt;
  // The returned copy is made before the guards run, so wiping the map does not touch it.
  return it->second;
}

bool SealedFileStore::set(const std::string& key, const std::string& value) {
  if (!sodiumReady_ || !acceptable(key, value)) return false;
  Entries entries;
  WipedEntries wipeEntries{entries};
  auto sealKey = unlock(entries);
  // Without a usable key unlock() never loads the store, so the map is empty here and the save
  // below replaces the old file with this one entry.
  if (!sealKey) sealKey = makeKey();
  if (!sealKey) return false;
  Wiped wipeKey{*sealKey};
  entries[key] = value;
  return save(*sealKey, entries);
}

bool SealedFileStore::erase(const std::string& key) {
  if (!sodiumReady_) return false;
  Entries entries;
  WipedEntries wipeEntries{entries};
  auto sealKey = unlock(entries);
  if (!sealKey) return true;  // nothing can be read, so nothing is stored
  Wiped wipeKey{*sealKey};
  // An absent key needs no write, so the file and its nonce stay as they are.
  if (entries.erase(key) == 0) return true;
  return save(*sealKey, entries);
}

}  // namespace platform
