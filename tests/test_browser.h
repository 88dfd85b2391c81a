#pragma once
// The system browser, as far as a sign-in needs one: it opens an address the game
// handed to openURL (https at the fakes, trusting the test authority), follows its
// redirects itself and, at a loopback address, first asks for "/favicon.ico" as
// browsers do. It works on a thread of its own while the test steps the game's frames,
// in which the game's listener answers it.
//
//   TestBrowser browser(caFile);
//   browser.visit(platform::openedURLs().back());
//   framesUntil([&] { return browser.done(); });
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pellimar_test {

class TestBrowser {
 public:
  explicit TestBrowser(std::string caFile) : caFile_(std::move(caFile)) {}
  ~TestBrowser();
  TestBrowser(const TestBrowser&) = delete;
  TestBrowser& operator=(const TestBrowser&) = delete;

  // Starts on url; a visit still under way is waited for first.
  void visit(const std::string& url);
  bool done() const { return done_; }

  struct Hop {
    std::string url;
    int status = 0;  // 0: no answer
  };
  // Every address asked for, in order, with the status it answered.
  std::vector<Hop> hops() const;

 private:
  void browse(std::string url);
  void record(const std::string& url, int status);

  std::string caFile_;
  std::thread thread_;
  std::atomic<bool> done_{true};
  mutable std::mutex mutex_;
  std::vector<Hop> hops_;
};

}  // namespace pellimar_test
