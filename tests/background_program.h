#pragma once
// A program that runs beside the test, as the hand-run fake server does: started with
// its output in files, watched for a line, and ended with SIGTERM when the test is done
// (or killed when that does not end it).
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace pellimar_test {

class BackgroundProgram {
 public:
  // Output goes to <name>.out and <name>.err in dir.
  BackgroundProgram(const TempDir& dir, const std::string& name, const std::string& program,
                    const std::vector<std::string>& args, const RunEnvironment& env = {})
      : outPath_(dir.file(name + ".out")), errPath_(dir.file(name + ".err")) {
    pid_ = spawnProgram(program, args, env, outPath_, errPath_);
  }
  ~BackgroundProgram() { stop(); }
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  bool started() const { return pid_ > 0; }
  std::string out() const { return readFile(outPath_); }
  std::string err() const { return readFile(errPath_); }

  // Waits until the standard output holds text; false when the program ended first or
  // the time ran out.
  bool waitForOutput(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (out().find(text) != std::string::npos) return true;
      if (poll()) return out().find(text) != std::string::npos;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // The exit status once the program has ended by itself within limit (-1 for a signal).
  std::optional<int> waitForExit(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!poll() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return status_;
  }

  // Ends the program: SIGTERM, and after five seconds SIGKILL. Its exit status.
  std::optional<int> stop() {
    if (pid_ <= 0 || poll()) return status_;
    kill(pid_, SIGTERM);
    if (waitForExit(std::chrono::seconds(5))) return status_;
    kill(pid_, SIGKILL);
    int ws = 0;
    waitpid(pid_, &ws, 0);
    status_ = -1;
    return status_;
  }

 private:
  // True once the program has ended; its status is then kept.
  bool poll() {
    if (status_ || pid_ <= 0) return true;
    int ws = 0;
    if (waitpid(pid_, &ws, WNOHANG) != pid_) return false;
    status_ = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    return true;
  }

  std::string outPath_, errPath_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace pellimar_test
