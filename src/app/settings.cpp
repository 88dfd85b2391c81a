/*
 * Looks settings up in two maps, one filled from the environment and one from the file, both held
 * in a single function-local static. The first look-up fills them if loadSettings has not, and a
 * changed documents path refills them. Problems met while reading go through warnAboutSetting,
 * which shares the same state.
 */
#include "app/settings.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "app/saved_record_format.h"
#include "platform/files.h"

namespace pellimar {

namespace {

constexpr const char* kFileName = "settings.txt";
constexpr const char* kVariablePrefix = "PELLIMAR_";

struct Settings {
  bool read = false;
  std::string path;                              // the settings.txt they were read from
  std::map<std::string, std::string> variables;  // by variable name
  std::map<std::string, std::string> lines;      // by setting name: the first line of each
  std::set<std::string> warned;
};

Settings& settings() {
  static Settings s;
  return s;
}

std::string trimmed(const std::string& s) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  auto b = std::find_if_not(s.begin(), s.end(), blank);
  // For a text of blanks only, b is the end and e the beginning, so the test below gives an empty
  // string instead of a reversed range.
  auto e = std::find_if_not(s.rbegin(), s.rend(), blank).base();
  return b < e ? std::string(b, e) : std::string();
}

// Setting names that differ only in case share one variable, while lines of the file are matched
// with their case.
std::string variableName(const std::string& name) {
  std::string v = kVariablePrefix + name;
  std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return v;
}

void readAll(Settings& s) {
  s.read = true;
  s.path = platform::documentsPath(kFileName);
  s.variables.clear();
  s.lines.clear();
  // Emptied before the file is parsed, so that this reading's own warnings are recorded and a
  // repeated problem is told again after a restart.
  s.warned.clear();
  const std::string prefix = kVariablePrefix;
  for (char** e = environ; e && *e; ++e) {
    std::string v = *e;
    auto eq = v.find('=');
    // Splits at the first "=", so a value may hold more of them: "PELLIMAR_X=a=b" gives "a=b".
    if (eq != std::string::npos && v.compare(0, prefix.size(), prefix) == 0) s.variables.emplace(v.substr(0, eq), v.substr(eq + 1));
  }
  // Like the record files: a regular file of bounded size, never a FIFO or a device.
  auto file = platform::readRegularFile(s.path, kLargestRecordFile);
  if (file.status == platform::FileRead::Status::Unreadable)
    warnAboutSetting(std::string(kFileName) + " is not read: " + file.problem);
  // A missing file gets no message and leaves just the environment's values.
  if (file.status != platform::FileRead::Status::Read) return;
  std::istringstream in(file.text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (trimmed(line).empty()) continue;
    auto eq = line.find('=');
    std::string name = eq == std::string::npos ? std::string() : trimmed(line.substr(0, eq));
    // The line itself may hold a secret: only its number is said.
    if (name.empty()) {
      warnAboutSetting(std::string(kFileName) + " line " + std::to_string(number) + " is not name=value and is ignored");
      continue;
    }
    // emplace keeps the entry already there: after "x = 1", a later "x=2" changes nothing.
    s.lines.emplace(name, trimmed(line.substr(eq + 1)));
  }
}

}  // namespace

std::string setting(const std::string& name) {
  Settings& s = settings();
  if (!s.read || s.path != platform::documentsPath(kFileName)) readAll(s);
  auto v = s.variables.find(variableName(name));
  // A variable that is set but empty still counts as found and hides the file's line.
  if (v != s.variables.end()) return v->second;
  auto line = s.lines.find(name);
  return line != s.lines.end() ? line->second : std::string();
}

void loadSettings() { readAll(settings()); }

void warnAboutSetting(const std::string& text) {
  if (settings().warned.insert(text).second) std::fprintf(stderr, "settings: %s\n", text.c_str());
}

}  // namespace pellimar
