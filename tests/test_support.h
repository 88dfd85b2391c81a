#pragma once
// Shared test helpers: a temporary folder, and a headless engine that uses one as its
// user folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/game_identity.h"
#include "platform/engine.h"

namespace pellimar_test {

// A fresh folder under the system temp folder, deleted with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pellimar-test-XXXXXX").string();
    if (char* p = mkdtemp(tmpl.data())) path_ = p;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs the game binary with args, its output going to the given files; the exit status,
// or -1 when it could not start or did not exit normally.
inline int runGameBinary(const std::vector<std::string>& args, const std::string& outPath, const std::string& errPath) {
  std::vector<std::string> all = {PELLIMAR_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int ws = 0;
  waitpid(pid, &ws, 0);
  return WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
}

// A headless engine with its own user folder; only one may exist at a time.
class HeadlessEngine {
 public:
  explicit HeadlessEngine(std::vector<std::string> deviceOverrides = {}) {
    platform::Options o;
    o.app = pellimar::gameIdentity();
    o.headless = true;
    o.userDir = dir_.path();
    o.deviceOverrides = std::move(deviceOverrides);
    engine_ = std::make_unique<platform::Engine>(o);
    ok_ = engine_->init(error_);
  }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  const TempDir& dir() const { return dir_; }
  platform::Engine& engine() { return *engine_; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame();
  }

 private:
  TempDir dir_;  // outlives the engine
  std::unique_ptr<platform::Engine> engine_;
  std::string error_;
  bool ok_ = false;
};

// A fixture with one headless engine per test.
class HeadlessEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h_ = std::make_unique<HeadlessEngine>();
    ASSERT_TRUE(h_->ok()) << h_->error();
  }
  void TearDown() override { h_.reset(); }
  platform::Engine& e() { return h_->engine(); }
  void frames(int n) { h_->frames(n); }

  std::unique_ptr<HeadlessEngine> h_;
};

}  // namespace pellimar_test
