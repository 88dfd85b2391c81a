// Pellimar: starts the engine from the command line and runs the game.
#include <cstdio>

#include "app/startup.h"
#include "platform/engine.h"
#include "platform/files.h"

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
  pellimar::config(engine);
  pellimar::main(engine, {}, "stand_in");
  return engine.run();
}
