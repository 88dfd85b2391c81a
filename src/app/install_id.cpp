/*
 * Returns a random 32-digit id that stays the same between starts by being kept in a file in the
 * documents folder. A file that cannot be read or is malformed leads to a new id, which is written
 * in its place.
 */
#include "app/install_id.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "platform/files.h"

namespace pellimar {

namespace {
constexpr size_t kDigits = 32;
constexpr const char* kFileName = "install_id.txt";

bool wellFormed(const std::string& id) {
  return id.size() == kDigits && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

std::string installId() {
  const std::string path = platform::documentsPath(kFileName);
  auto file = platform::readRegularFile(path, 256);
  if (file.status == platform::FileRead::Status::Read) {
    // The stored id ends in a newline, which would fail the exact length check.
    std::string id = file.text;
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    if (wellFormed(id)) return id;
  }
  // Not the game's generator: that one repeats its sequence on every start.
  std::random_device entropy;
  std::uniform_int_distribution<int> digit(0, 9);
  std::string id;
  for (size_t i = 0; i < kDigits; ++i) id += static_cast<char>('0' + digit(entropy));
  // If writing fails the new id is still returned, but the next call cannot find it again.
  if (!platform::writeTextFileAtomic(path, id + "\n"))
    std::fprintf(stderr, "cannot keep the install id in %s\n", kFileName);
  return id;
}

}  // namespace pellimar
