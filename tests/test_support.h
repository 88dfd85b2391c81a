#pragma once
// What every test builds on: a temporary folder, reading and writing files, PNG sizes,
// environment variables set for one test, running the game binary, a headless engine
// with its own user folder, starting the game on it, and its settings file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/game_identity.h"
#include "app/settings.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/input.h"
#include "stand_in_scene.h"
#include "startup.h"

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

// The whole file, or empty when it cannot be read.
inline std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

inline void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

struct PngSize {
  uint32_t w = 0, h = 0;
  bool operator==(const PngSize&) const = default;
};

// Width and height from a PNG file's IHDR chunk, which always comes first; nothing when
// the file is no PNG.
inline std::optional<PngSize> pngSize(const std::string& path) {
  std::string d = readFile(path);
  static const std::string sig("\x89PNG\r\n\x1a\n", 8);
  if (d.size() < 24 || d.compare(0, 8, sig) != 0 || d.compare(12, 4, "IHDR") != 0) return std::nullopt;
  auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(d[at + i]);
    return v;
  };
  return PngSize{be32(16), be32(20)};
}

// Sets environment variables for one test and puts the old values back; nullptr unsets.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  void set(const char* name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnvironment() {
    for (auto& [name, old] : saved_)
      if (old) ::setenv(name.c_str(), old->c_str(), 1);
      else ::unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

struct GameRun {
  int status = -1;  // the exit status, or -1 when the game did not start or exit normally
  std::string err;  // what it wrote to stderr
};

// Changes to the environment a run of the binary starts with: a variable set to a value,
// or removed (nullopt); and the folder it starts in (empty: this one).
struct RunEnvironment {
  std::map<std::string, std::optional<std::string>> variables;
  std::string workingDir;
};

// Starts program with args in env, its standard output and error written to outPath and
// errPath; the process id, or -1 when it did not start.
inline pid_t spawnProgram(const std::string& program, const std::vector<std::string>& args, const RunEnvironment& env,
                          const std::string& outPath, const std::string& errPath) {
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (!env.variables.count(v.substr(0, v.find('=')))) vars.push_back(v);
  }
  for (const auto& [name, value] : env.variables)
    if (value) vars.push_back(name + "=" + *value);
  std::vector<char*> envp;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!env.workingDir.empty()) posix_spawn_file_actions_addchdir_np(&fa, env.workingDir.c_str());
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

// Runs the game binary with args; its output goes to stdout.txt and stderr.txt in dir.
inline GameRun runGame(const TempDir& dir, const std::vector<std::string>& args, const RunEnvironment& env = {}) {
  const std::string errPath = dir.file("stderr.txt");
  pid_t pid = spawnProgram(PELLIMAR_BINARY, args, env, dir.file("stdout.txt"), errPath);
  GameRun run;
  if (pid > 0) {
    int ws = 0;
    waitpid(pid, &ws, 0);
    if (WIFEXITED(ws)) run.status = WEXITSTATUS(ws);
  }
  run.err = readFile(errPath);
  return run;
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
  // Runs frames until ms of game time have passed.
  void runMs(double ms) {
    double end = engine_->now() + ms - 1e-6;
    while (engine_->now() < end) engine_->frame();
  }
  // Steps frames, each followed by a millisecond's pause as a window's frames have,
  // until done() holds or maxFrames ran; returns done(). For work on other threads,
  // such as a fake server, with the engine's poll not waiting for answers.
  bool framesUntil(const std::function<bool()>& done, int maxFrames = 5000) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      engine_->frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

 private:
  TempDir dir_;  // outlives the engine
  std::unique_ptr<platform::Engine> engine_;
  std::string error_;
  bool ok_ = false;
};

// Starts the game on the engine as main does, ending in firstScene (which may be the
// tests' own "stand_in").
inline void startGame(platform::Engine& engine, const pellimar::StartupServices& services = {},
                      const std::string& firstScene = "stand_in") {
  registerStandInScene(engine);
  pellimar::config(engine);
  pellimar::main(engine, services, firstScene);
}

// Writes settings.txt in the documents folder and has the game read its settings anew,
// as its next start would.
inline bool writeSettings(const std::string& text) {
  if (!platform::writeTextFileAtomic(platform::documentsPath("settings.txt"), text)) return false;
  pellimar::loadSettings();
  return true;
}

// JSON texts nested depth deep: arrays in arrays, or objects each holding the next.
inline std::string nestedArrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }
inline std::string nestedObjects(std::size_t depth) {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
  return text + "0" + std::string(depth, '}');
}

inline bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A fixture with one headless engine per test.
class HeadlessEngineTest : public ::testing::Test {
 protected:
  // Device values for the test's engine, as --device KEY=VALUE gives them.
  virtual std::vector<std::string> deviceOverrides() const { return {}; }
  void SetUp() override {
    h_ = std::make_unique<HeadlessEngine>(deviceOverrides());
    ASSERT_TRUE(h_->ok()) << h_->error();
  }
  void TearDown() override { h_.reset(); }
  platform::Engine& e() { return h_->engine(); }
  void frames(int n) { h_->frames(n); }
  void runMs(double ms) { h_->runMs(ms); }
  void touch(const std::string& phase, double x, double y, int id = 0) {
    e().input().dispatchTouch(e().stage(), phase, x, y, id);
  }
  bool framesUntil(const std::function<bool()>& done, int maxFrames = 5000) { return h_->framesUntil(done, maxFrames); }

  std::unique_ptr<HeadlessEngine> h_;
};

}  // namespace pellimar_test
