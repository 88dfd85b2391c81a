#pragma once
// A credential store's calls made the way the game makes them, then waited for (with a
// bound, polling as the frames do) for tests that only want the answer.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/credential_store.h"

namespace pellimar_test {

template <typename T>
std::optional<T> awaitAnswer(platform::CredentialStore& store, const std::shared_ptr<std::optional<T>>& answer,
                             int maxMs) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
  while (!*answer && std::chrono::steady_clock::now() < until) {
    store.poll();
    if (!*answer) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return *answer;
}

// The value under key; nothing when there is none (or no answer came in maxMs).
inline std::optional<std::string> storedValue(platform::CredentialStore& store, const std::string& key,
                                              int maxMs = 10000) {
  auto answer = std::make_shared<std::optional<std::optional<std::string>>>();
  store.lookup(key, [answer](std::optional<std::string> v) { *answer = std::move(v); });
  return awaitAnswer(store, answer, maxMs).value_or(std::nullopt);
}

inline bool storeValue(platform::CredentialStore& store, const std::string& key, const std::string& value,
                       int maxMs = 10000) {
  auto answer = std::make_shared<std::optional<bool>>();
  store.store(key, value, [answer](bool ok) { *answer = ok; });
  return awaitAnswer(store, answer, maxMs).value_or(false);
}

inline bool removeValue(platform::CredentialStore& store, const std::string& key, int maxMs = 10000) {
  auto answer = std::make_shared<std::optional<bool>>();
  store.remove(key, [answer](bool ok) { *answer = ok; });
  return awaitAnswer(store, answer, maxMs).value_or(false);
}

}  // namespace pellimar_test
