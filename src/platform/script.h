#pragma once
// Scripted input for headless runs: one event per line at a game time in ms.
//   T touch began|moved|ended|cancelled X Y   (content coordinates)
//   T key back
//   T tilt X Y Z      (accelerometer gravity reading)
//   T shot FILE.png   (screenshot of what the screen shows at T)
//   T text REST       (REST, after one blank, typed into the focused text box; "\n" is
//                      a line break, "\\" a backslash; "#" here is part of the text)
//   T alert N         (presses button N, from 1, of the oldest alert waiting)
//   T quit
// Elsewhere "#" starts a comment; blank lines are skipped.
#include <string>
#include <vector>

namespace platform {

// The numbers of a line must be finite and within these bounds.
constexpr double kLongestRunMs = 24 * 3600 * 1000.0;  // a day of game time; also --run-ms
constexpr double kFarthestCoordinate = 10000;         // content units, far beyond any screen
constexpr double kStrongestTilt = 100;                // in g; real readings stay within a few

struct ScriptEvent {
  double timeMs = 0;
  std::string kind;  // "touch", "key", "tilt", "shot", "text", "alert", "quit"
  std::string arg;   // touch phase, key name, file or typed text
  double x = 0, y = 0, z = 0;
  int button = 0;  // alert: 1-based
  int line = 0;
};

// Parses a whole script; on a malformed line returns false with "LINE: message" in error.
bool parseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error);

}  // namespace platform
