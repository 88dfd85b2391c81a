// Pellimar: starts the engine from the command line and runs the game.
#include <cstdio>

#include "app/game_identity.h"
#include "app/play_state.h"
#include "levels/stages.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/strict_numbers.h"
#include "startup.h"

namespace {

// "S-L" naming a level the game has; otherwise false with the reason in error.
bool readStartLevel(const std::string& text, int& stage, int& level, std::string& error) {
  // One million fits in an int, so no number let through here is too large for the int results.
  constexpr long long kMost = 1000000;
  // Splits at the first dash: "1-12" gives the stage text "1" and the level text "12". Stage 0 is
  // allowed, while levels count from 1.
  auto dash = text.find('-');
  long long s = 0, l = 0;
  if (dash == std::string::npos || !platform::readWholeIn(text.substr(0, dash), 0, kMost, s) ||
      !platform::readWholeIn(text.substr(dash + 1), 1, kMost, l)) {
    error = "--start-level needs STAGE-LEVEL, e.g. 1-1; got '" + text + "'";
    return false;
  }
  // A stage above stagesLength() gets a count of 0 without being built. As l is at least 1, the
  // test below then refuses it: "7-1" ends as "there is no level 7-1", with no count in brackets.
  int count = s <= pellimar::stagesLength() ? pellimar::shippedLevelCount(static_cast<int>(s)) : 0;
  if (l > count) {
    error = "--start-level: there is no level " + text;
    if (count > 0) error += " (stage " + std::to_string(s) + " has " + std::to_string(count) + ")";
    return false;
  }
  // The caller's stage and level change only here, after both checks have passed.
  stage = static_cast<int>(s);
  level = static_cast<int>(l);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  platform::Options opts;
  opts.app = pellimar::gameIdentity();
  std::string error;
  if (!platform::parseOptions(argc, argv, {"start-level"}, opts, error)) {
    std::fprintf(stderr, "pellimar: %s\n", error.c_str());
    return 2;
  }
  // Help is handled before the start level and the script are looked at, so a level the game lacks
  // does not keep the usage from being printed.
  if (opts.help) {
    std::printf("usage: pellimar [options]\n%s"
                "  --start-level S-L   start up as usual, then play stage S, level L (e.g. 1-1)\n"
                "  --help              this text\n"
                "The script format, the settings and the folders: README.md.\n",
                platform::optionsUsage().c_str());
    return 0;
  }
  int stage = 0, level = 0;
  auto startLevel = opts.extra.find("start-level");
  // Checked before the engine exists: a bad level ends with 2, as a bad option or script does,
  // while a failed engine.init ends with 1.
  if (startLevel != opts.extra.end() && !readStartLevel(startLevel->second, stage, level, error)) {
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
  // Still empty when no script file was named.
  engine.setScript(std::move(script));
  pellimar::config(engine);
  pellimar::main(engine, {}, startLevel != opts.extra.end() ? "game" : "title_screen");
  if (startLevel != opts.extra.end()) {
    // Entered on the next frame, with the flags of a first play.
    pellimar::_current_stage = stage;
    pellimar::_current_level = level;
    pellimar::_repeating_last_level = false;
  }
  return engine.run();
}
