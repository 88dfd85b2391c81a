#pragma once
// A started game on a headless engine, with helpers to build a small stage, enter one of
// its levels and play it with scripted touches on the test clock.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/play_state.h"
#include "app/saved_data.h"
#include "for_each_object.h"
#include "levels/stages.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/scenes.h"
#include "play/jewel.h"
#include "play/level_scene.h"
#include "play/level_state.h"
#include "test_support.h"

namespace pellimar_test {

inline pellimar::static_jewel_entry platformEntry(double x, double y, double w, double h,
                                                  const std::string& shape = "square") {
  pellimar::static_jewel_entry e;
  e.shape = shape;
  e.width = w;
  e.height = h;
  e.x = x;
  e.y = y;
  return e;
}

// A platform that slides along x to toX and back, ms each way, for as long as the level lasts.
inline pellimar::static_jewel_entry slidingPlatform(double x, double y, double w, double h, double toX, double ms) {
  pellimar::static_jewel_entry e = platformEntry(x, y, w, h);
  pellimar::moving_step out, back;
  out.x = toX;
  out.time = ms;
  back.x = x;
  back.time = ms;
  back.reset = true;
  e.movingList = {out, back};
  return e;
}

inline pellimar::shelf_icon_entry iconEntry(const std::string& shape, double w, double h, double rotation = 0) {
  pellimar::shelf_icon_entry e;
  e.shape = shape;
  e.width = w;
  e.height = h;
  e.rotation = rotation;
  return e;
}

// Every object under root (root included) that satisfies pred, in drawing order.
inline void collect(const platform::ObjectPtr& root, const std::function<bool(const platform::DisplayObject&)>& pred,
                    std::vector<platform::ObjectPtr>& out) {
  forEachObject(root, [&](const platform::ObjectPtr& o) {
    if (pred(*o)) out.push_back(o);
  });
}

class GameTest : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    if (HasFatalFailure()) return;
    startGame(e());
    // Let the first scene's fade end: a scene change waits for it.
    do e().frame();
    while (e().scenes().transitioning());
    savedStages_ = pellimar::stages;
  }
  void TearDown() override {
    // Tear the level down while the engine (its world and timers) still exists.
    if (h_ && h_->ok() && e().scenes().currentName() == "game") e().scenes().exitCurrent();
    if (savedStages_) pellimar::stages = *savedStages_;
    HeadlessEngineTest::TearDown();
  }

  // Clears stage `stage` and opens its level n for building; its title line is "Fixture n".
  // Stage 2 by default: level 1-1 has a tutorial and full count-in timings of its own.
  pellimar::LevelBuilder newLevel(int n = 1, int stage = 2) {
    auto& s = pellimar::stages[static_cast<size_t>(stage)];
    if (n == 1) s = pellimar::stage_definition{};
    s.title = "Fixture stage";
    pellimar::LevelBuilder b(s, n);
    b.text({"Fixture " + std::to_string(n)});
    return b;
  }

  pellimar::GameScene& game() {
    auto* scene = dynamic_cast<pellimar::GameScene*>(e().scenes().scene("game"));
    if (!scene) throw std::logic_error("the level-play scene was never entered");
    return *scene;
  }
  // The level being played (the test fails when none is).
  pellimar::LevelState& levelState() {
    pellimar::LevelState* level = game().level();
    if (!level) throw std::logic_error("no level is being played");
    return *level;
  }

  // Goes to the level-play scene and runs the frame that builds the level.
  void enterLevel(int level = 1, int stage = 2, bool repeating = false) {
    pellimar::_current_stage = stage;
    pellimar::_current_level = level;
    pellimar::_repeating_last_level = repeating;
    e().scenes().gotoScene("game");
    e().frame();
    ASSERT_EQ(pellimar::levels, &pellimar::stages[static_cast<size_t>(stage)]) << "level not built";
    enteredAt_ = e().now();
  }

  // Runs frames until pred holds (checked after each frame); false when maxMs passed first.
  bool runUntil(const std::function<bool()>& pred, double maxMs = 20000) {
    double end = e().now() + maxMs;
    while (!pred()) {
      if (e().now() >= end) return false;
      e().frame();
    }
    return true;
  }
  bool runToGo() {
    return runUntil([] { return pellimar::_level_has_started; }, 5000);
  }
  // Enters a level and plays its count-in.
  void startLevel(int level = 1, int stage = 2) {
    enterLevel(level, stage);
    ASSERT_TRUE(runToGo());
  }
  bool waitForResults(double maxMs = 20000) {
    return runUntil([] { return pellimar::_levelEnded; }, maxMs);
  }

  static double shelfY() { return pellimar::screenTop + 22; }
  static double packedSlotX(int slot) { return pellimar::screenRight + 25.5 - 51 * slot; }

  // Takes the jewel from the icon at (ix, iy) and lets it go with its centre at (jx, jy);
  // returns the jewel that was held (nullptr when the touch was refused).
  pellimar::JewelPtr dropFrom(double ix, double iy, double jx, double jy) {
    touch("began", ix, iy);
    pellimar::JewelPtr held = pellimar::_jewel;
    touch("moved", jx, jy - pellimar::yOffsetForDragging);
    touch("ended", jx, jy - pellimar::yOffsetForDragging);
    return held;
  }
  // The same from slot 1 of a packed shelf.
  pellimar::JewelPtr drop(double jx, double jy) { return dropFrom(packedSlotX(1), shelfY(), jx, jy); }

  // Images of the scene whose file name ends with tail.
  std::vector<std::shared_ptr<platform::Image>> imagesNamed(const std::string& tail) {
    std::vector<platform::ObjectPtr> found;
    platform::ObjectPtr root = game().view();
    collect(root, [&](const platform::DisplayObject& o) {
      auto* img = dynamic_cast<const platform::Image*>(&o);
      return img && endsWith(img->fileName(), tail);
    }, found);
    std::vector<std::shared_ptr<platform::Image>> out;
    for (auto& o : found) out.push_back(std::static_pointer_cast<platform::Image>(o));
    return out;
  }
  std::shared_ptr<platform::Image> imageNamed(const std::string& tail) {
    auto all = imagesNamed(tail);
    return all.empty() ? nullptr : all.front();
  }
  int soundCount(const std::string& file) const {
    int n = 0;
    for (auto& r : h_->engine().audio().log())
      if (r.action == "play" && r.sound.find(file) != std::string::npos) ++n;
    return n;
  }

  double enteredAt_ = 0;  // clock of the frame that built the level
  std::optional<decltype(pellimar::stages)> savedStages_;
};

}  // namespace pellimar_test
