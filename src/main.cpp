// Pellimar: starts the engine from the command line and runs the game.
#include <cstdio>

#include "app/game_identity.h"
#include "app/play_state.h"
#include "levels/stages.h"
#include "startup.h"
#include "platform/engine.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  platform::Options opts;
  opts.app = pellimar::gameIdentity();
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
  int stage = 0, level = 0;
  auto startLevel = opts.extra.find("start-level");
  if (startLevel != opts.extra.end()) {
    char dash = 0, rest = 0;
    if (std::sscanf(startLevel->second.c_str(), "%d%c%d%c", &stage, &dash, &level, &rest) != 3 || dash != '-' ||
        stage < 0 || stage > pellimar::stagesLength() || level < 1) {
      std::fprintf(stderr, "pellimar: --start-level needs STAGE-LEVEL, e.g. 1-1; got '%s'\n", startLevel->second.c_str());
      return 2;
    }
  }
  pellimar::main(engine, {}, startLevel != opts.extra.end() ? "game" : "title_screen");
  if (startLevel != opts.extra.end()) {
    // Entered on the next frame, with the flags of a first play.
    pellimar::_current_stage = stage;
    pellimar::_current_level = level;
    pellimar::_repeating_last_level = false;
  }
  return engine.run();
}
