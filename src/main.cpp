// Pellimar: starts the engine from the command line and runs the game.
#include <cstdio>

#include "app/layout.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "screens/stand_in_scene.h"

int main(int argc, char** argv) {
  platform::Options opts;
  std::string error;
  if (!platform::parseOptions(argc, argv, {"start-level"}, opts, error)) {
    std::fprintf(stderr, "pellimar: %s\n", error.c_str());
    return 2;
  }
  std::vector<platform::ScriptEvent> script;
  if (!opts.scriptFile.empty()) {
    auto text = platform::readTextFile(opts.scriptFile);
    if (!text) {
      std::fprintf(stderr, "pellimar: cannot read script %s\n", opts.scriptFile.c_str());
      return 2;
    }
    if (!platform::parseScript(*text, script, error)) {
      std::fprintf(stderr, "pellimar: %s: %s\n", opts.scriptFile.c_str(), error.c_str());
      return 2;
    }
  }
  platform::Engine engine(opts);
  if (!engine.init(error)) {
    std::fprintf(stderr, "pellimar: %s\n", error.c_str());
    return 1;
  }
  engine.setScript(std::move(script));
  auto lb = engine.layout();
  pellimar::setLayoutFromCorner(lb.left, lb.top);
  engine.scenes().registerScene("stand_in", [] { return std::make_unique<pellimar::StandInScene>(); });
  engine.scenes().gotoScene("stand_in", 250);
  return engine.run();
}
