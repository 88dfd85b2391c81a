#pragma once
// A started game on a headless engine for the title screen and the stage map: scene
// changes, touches and look-ups of what the current scene shows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/play_state.h"
#include "app/saved_data.h"
#include "app/stash.h"
#include "for_each_object.h"
#include "online/remote_settings.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/scenes.h"
#include "recording_services.h"
#include "screens/stage_map.h"
#include "test_support.h"

namespace pellimar_test {

class ScreenTest : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    if (HasFatalFailure()) return;
    beforeStart();
    if (HasFatalFailure()) return;
    startGame(e(), recordingServices(serviceLog_));
    runMs(400);
  }
  // What must be in place before the game starts (settings that start-up reads).
  virtual void beforeStart() {}
  void TearDown() override {
    if (h_ && h_->ok()) e().scenes().exitCurrent();
    restoreConsoleServices();
    pellimar::_showRateThis = pellimar::_showMoreApps = true;
    HeadlessEngineTest::TearDown();
  }

  // Goes to a scene and waits until its fade-in is over.
  void enter(const std::string& name) {
    e().scenes().gotoScene(name, 250);
    runMs(300);
    ASSERT_EQ(e().scenes().currentName(), name);
    ASSERT_FALSE(e().scenes().transitioning());
  }
  void tap(double x, double y) {
    touch("began", x, y);
    touch("ended", x, y);
  }
  // A horizontal drag in two moves.
  void drag(double x, double y, double dx, const std::string& last = "ended") {
    touch("began", x, y);
    touch("moved", x + dx / 2, y);
    touch("moved", x + dx, y);
    touch(last, x + dx, y);
  }

  // The stage map on show (the test fails when it is not).
  pellimar::StageMapState& stageMap() {
    auto* scene = dynamic_cast<pellimar::StageMapScene*>(e().scenes().scene("level_select"));
    if (!scene || !scene->map()) throw std::logic_error("the stage map is not showing");
    return *scene->map();
  }

  platform::ObjectPtr viewRoot() {
    auto* s = e().scenes().current();
    return s && s->view() ? std::static_pointer_cast<platform::DisplayObject>(s->view()) : nullptr;
  }
  template <class T>
  std::vector<std::shared_ptr<T>> all(const platform::ObjectPtr& root = nullptr) {
    std::vector<std::shared_ptr<T>> out;
    forEachObject(root ? root : viewRoot(), [&](const platform::ObjectPtr& o) {
      if (auto t = std::dynamic_pointer_cast<T>(o)) out.push_back(t);
    });
    return out;
  }
  std::vector<std::shared_ptr<platform::Image>> images(const std::string& file,
                                                       const platform::ObjectPtr& root = nullptr) {
    std::vector<std::shared_ptr<platform::Image>> out;
    for (auto& i : all<platform::Image>(root)) {
      if (endsWith(i->fileName(), file)) out.push_back(i);
    }
    return out;
  }
  std::shared_ptr<platform::Image> image(const std::string& file) {
    auto v = images(file);
    return v.empty() ? nullptr : v.front();
  }
  ServiceLog serviceLog_;  // what the game told the outside services

  // Anywhere on the stage (the on-screen message belongs to no scene).
  bool showsText(const std::string& text) {
    for (auto& t : all<platform::BitmapText>(e().stage().shared_from_this()))
      if (t->text() == text) return true;
    return false;
  }
};

}  // namespace pellimar_test
