#pragma once
// The game on a headless engine for a benchmark: a fresh documents folder, start-up as
// main runs it, and the first frame, which enters firstScene (which may be the tests'
// "stand_in").
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_identity.h"
#include "platform/engine.h"
#include "stand_in_scene.h"
#include "startup.h"

// Nothing (and a message on stderr) when the engine cannot start.
inline std::unique_ptr<platform::Engine> startHeadlessGame(const std::string& userDir, const std::string& firstScene,
                                                           const std::vector<std::string>& deviceOverrides = {}) {
  std::filesystem::remove_all(userDir);
  platform::Options o;
  o.app = pellimar::gameIdentity();
  o.headless = true;
  o.userDir = userDir;
  o.deviceOverrides = deviceOverrides;
  auto e = std::make_unique<platform::Engine>(o);
  std::string err;
  if (!e->init(err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return nullptr;
  }
  pellimar_test::registerStandInScene(*e);
  pellimar::config(*e);
  pellimar::main(*e, {}, firstScene);
  e->frame();
  return e;
}
