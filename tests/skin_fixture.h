#pragma once
// The game started under one of the other art skins (the development setting "skin"),
// with helpers to find a background's pictures and to press the level's buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/constants.h"
#include "app/pausable_transitions.h"
#include "level_fixture.h"
#include "platform/display.h"
#include "platform/geometry.h"
#include "test_support.h"

namespace pellimar_test {

class SkinGameTest : public GameTest {
 protected:
  virtual std::string skin() const = 0;
  void SetUp() override {
    env_.set("PELLIMAR_SKIN", skin().c_str());
    GameTest::SetUp();
  }
  void TearDown() override {
    GameTest::TearDown();
    pellimar::SKIN = "ZORP";  // as the next start-up would set it
  }

  // Touches the middle of an object and lets go.
  void tap(const platform::DisplayObject& o) {
    platform::Bounds b = o.contentBounds();
    double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    touch("began", x, y);
    touch("ended", x, y);
  }
  void pressPause() {
    ASSERT_TRUE(levelState().pauseButton) << "no pause button";
    tap(*levelState().pauseButton);
  }
  void pressButton(pellimar::ResultButtonKind kind) {
    for (const auto& b : levelState().resultButtons)
      if (b.kind == kind && b.image) return tap(*b.image);
    FAIL() << "no such button showing";
  }

  // Every object of the level's background group, in drawing order, that shows a file
  // whose name ends with tail.
  std::vector<std::shared_ptr<platform::Image>> background(const std::string& tail) {
    std::vector<std::shared_ptr<platform::Image>> out;
    if (!levelState().backgroundGroup) return out;
    for (const auto& c : levelState().backgroundGroup->children())
      if (auto img = std::dynamic_pointer_cast<platform::Image>(c); img && endsWith(img->fileName(), tail))
        out.push_back(img);
    return out;
  }
  std::shared_ptr<platform::Image> backgroundPicture(const std::string& tail) {
    auto all = background(tail);
    return all.empty() ? nullptr : all.front();
  }

  // Every top-level group that holds the lines of a lightning bolt.
  std::vector<std::shared_ptr<platform::Group>> bolts() {
    std::vector<std::shared_ptr<platform::Group>> out;
    for (const auto& c : e().stage().children()) {
      auto g = std::dynamic_pointer_cast<platform::Group>(c);
      if (!g || g.get() == &e().sceneLayer() || g->numChildren() == 0) continue;
      bool lines = true;
      for (const auto& l : g->children()) lines = lines && dynamic_cast<const platform::Line*>(l.get()) != nullptr;
      if (lines) out.push_back(g);
    }
    return out;
  }

  ScopedEnvironment env_;
};

}  // namespace pellimar_test
