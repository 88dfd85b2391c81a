/*
 * Turns script text into events, one line at a time, stopping at the first bad one. Typed text is
 * tried first because its rest keeps blanks and "#"; other lines are cut at "#" and split into
 * words. A last pass refuses times that run backwards.
 */
#include "platform/script.h"

#include <sstream>

#include "platform/strict_numbers.h"

namespace platform {

namespace {
// "\n" in a typed text is a line break and "\\" a backslash; any other backslash stays.
std::string unescapeTyped(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Pairs are consumed from the left, so two backslashes and an n give a backslash and an n, not
    // a line break. A lone backslash at the end has no partner and stays.
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == '\\')) {
      out += s[i + 1] == 'n' ? '\n' : '\\';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// "T text REST": REST is everything after the one blank that follows "text", "#" included.
bool typedText(const std::string& raw, std::string& time, std::string& rest) {
  static const char* blanks = " \t";
  size_t t0 = raw.find_first_not_of(blanks);
  // A line that opens with "#" is a comment even if "text" follows, so it is left to the general
  // path.
  if (t0 == std::string::npos || raw[t0] == '#') return false;
  size_t t1 = raw.find_first_of(blanks, t0);
  if (t1 == std::string::npos) return false;
  size_t k0 = raw.find_first_not_of(blanks, t1);
  if (k0 == std::string::npos || raw.compare(k0, 4, "text") != 0) return false;
  size_t k1 = k0 + 4;
  // A longer word such as "texts" is not this event; the general path then reports it as unknown.
  if (k1 < raw.size() && raw[k1] != ' ' && raw[k1] != '\t') return false;
  time = raw.substr(t0, t1 - t0);
  // Just one blank is dropped: with two after "text", the second is typed.
  rest = k1 < raw.size() ? raw.substr(k1 + 1) : "";
  return true;
}

// What a refused number should have been, for the message.
const std::string kTimeRange = "milliseconds, 0 to " + std::to_string(static_cast<long long>(kLongestRunMs));
// Built from the constants the checks use, so message and limit agree; the casts avoid the
// decimals to_string gives a double.
const std::string kCoordinateRange = "each -" + std::to_string(static_cast<int>(kFarthestCoordinate)) + " to " +
                                     std::to_string(static_cast<int>(kFarthestCoordinate));
const std::string kTiltRange = "each -" + std::to_string(static_cast<int>(kStrongestTilt)) + " to " +
                               std::to_string(static_cast<int>(kStrongestTilt));

bool gameTime(const std::string& s, double& v) { return readNumberIn(s, 0, kLongestRunMs, v); }
bool coordinate(const std::string& s, double& v) { return readNumberIn(s, -kFarthestCoordinate, kFarthestCoordinate, v); }
bool tilt(const std::string& s, double& v) { return readNumberIn(s, -kStrongestTilt, kStrongestTilt, v); }
}  // namespace

// On failure out may still hold the events read so far, so use it only after a true result. error
// is not cleared on success.
bool parseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  out.clear();
  while (std::getline(in, raw)) {
    ++lineNo;
    // Lets scripts with CRLF line ends parse alike; otherwise typed text would end in a carriage
    // return.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why + ": " + raw;
      return false;
    };
    if (std::string time, rest; typedText(raw, time, rest)) {
      ScriptEvent e;
      e.line = lineNo;
      e.kind = "text";
      e.arg = unescapeTyped(rest);
      if (!gameTime(time, e.timeMs)) return fail("bad time (" + kTimeRange + ")");
      // A bare "100 text" gets this far with an empty rest.
      if (e.arg.empty()) return fail("expected: T text TEXT");
      out.push_back(e);
      continue;
    }
    // Without a "#", find gives npos and substr keeps the whole line. A screenshot name cannot
    // contain "#", since it would be cut here.
    std::string line = raw.substr(0, raw.find('#'));
    std::istringstream ls(line);
    std::vector<std::string> w;
    for (std::string t; ls >> t;) w.push_back(t);
    if (w.empty()) continue;
    ScriptEvent e;
    e.line = lineNo;
    if (!gameTime(w[0], e.timeMs)) return fail("bad time (" + kTimeRange + ")");
    if (w.size() < 2) return fail("missing event");
    e.kind = w[1];
    if (e.kind == "touch") {
      if (w.size() != 5) return fail("expected: T touch PHASE X Y");
      e.arg = w[2];
      if (e.arg != "began" && e.arg != "moved" && e.arg != "ended" && e.arg != "cancelled")
        return fail("unknown touch phase");
      if (!coordinate(w[3], e.x) || !coordinate(w[4], e.y)) return fail("bad coordinates (" + kCoordinateRange + ")");
    } else if (e.kind == "key") {
      if (w.size() != 3 || w[2] != "back") return fail("expected: T key back");
      e.arg = w[2];
    } else if (e.kind == "tilt") {
      if (w.size() != 5 || !tilt(w[2], e.x) || !tilt(w[3], e.y) || !tilt(w[4], e.z))
        return fail("expected: T tilt X Y Z (" + kTiltRange + ")");
    } else if (e.kind == "shot") {
      if (w.size() != 3) return fail("expected: T shot FILE.png");
      e.arg = w[2];
    } else if (e.kind == "alert") {
      long long n = 0;
      // The 1 to 3 bound also makes the narrowing to int below lossless.
      if (w.size() != 3 || !readWholeIn(w[2], 1, 3, n)) return fail("expected: T alert N (a button number, 1 to 3)");
      e.button = static_cast<int>(n);
    } else if (e.kind == "quit") {
      if (w.size() != 2) return fail("expected: T quit");
    } else {
      return fail("unknown event '" + e.kind + "'");
    }
    out.push_back(e);
  }
  // Events run in time order; lines with equal times keep their order.
  for (size_t i = 1; i < out.size(); ++i)
    if (out[i].timeMs < out[i - 1].timeMs) {
      error = "line " + std::to_string(out[i].line) + ": time goes backwards";
      return false;
    }
  return true;
}

}  // namespace platform
