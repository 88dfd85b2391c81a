/*
 * Turns the JSON of a downloaded level into a ChallengeLevel, checking types, ranges and list
 * lengths on the way. readChallengeLevel takes the title, description and hint first, then parses
 * the level data text as a second JSON object and hands it to readLevelData, which works down
 * through flags, platforms with their motion steps, and icons. The readers share one Check that
 * writes into the caller's reason text, and a false from any of them travels straight up and ends
 * the reading. The title is compared with the built-in stages, so these must be loaded before a
 * level is read.
 */
#include "online/challenge_level_reply.h"

#include <cmath>

#include "app/saved_record_format.h"
#include "app/utils_values.h"
#include "levels/jewel_kinds.h"
#include "levels/stages.h"
#include "online/reply_fields.h"
#include "online/server_replies.h"
#include "platform/utf8.h"

namespace pellimar {

using nlohmann::json;

namespace {

// Counted in bytes, not characters. A longer title is refused, while the subtitle and hint limits
// below are passed to screenText.
constexpr std::size_t kMaxTitleBytes = 100;
constexpr std::size_t kMaxSubtitleLines = 4, kMaxSubtitleBytes = 80;
constexpr std::size_t kMaxHintBytes = 400;
constexpr std::size_t kMaxLevelDataBytes = 64 * 1024;
// Together these bound the motion data of one level: 100 platforms with 32 steps each make 3200
// steps at most.
constexpr std::size_t kMaxIcons = 100, kMaxPlatforms = 100, kMaxSteps = 32;
// Jewel sides, in content units. A side longer than the diagonal of the tallest
// screens played on (320 x 693 units, 763) could never be seen whole.
constexpr double kMinSide = 1, kMaxSide = 800;
// Positions and targets: well around any screen.
constexpr double kMaxCoordinate = 10000;
// Allowed in both directions, for a jewel's own rotation and for a step's: 36000 degrees are 100
// full turns.
constexpr double kMaxDegrees = 36000;
constexpr double kMaxDropHeight = 2000;
constexpr double kMaxStepMs = 600000;
constexpr double kMaxThreshold = 100000;

// Collects the first fault; every reader returns false from then on.
struct Check {
  // Refers to the caller's string, so a Check must not outlive it. An empty text means no fault
  // yet, which is why the string has to be cleared before the first use.
  std::string& why;
  bool fail(const std::string& what) {
    if (why.empty()) why = what;
    return false;
  }
};

// Both bounds are included, and out keeps its old value on failure. The isfinite test is needed
// for NaN, which would pass the two comparisons.
bool numberIn(const json& v, double lo, double hi, double& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) return false;
  out = d;
  return true;
}

// The type is tested first because get<std::string>() throws on a value that is not a string.
bool readShape(const json& v, std::string& out) {
  if (!v.is_string() || !isJewelShape(v.get<std::string>())) return false;
  out = v.get<std::string>();
  return true;
}

// Empty (or null) is the shape's default colour.
bool readColour(const json& v, std::string& out) {
  if (v.is_null()) return true;
  if (!v.is_string()) return false;
  const std::string c = v.get<std::string>();
  if (!c.empty() && !isJewelColour(c)) return false;
  out = c;
  return true;
}

// A key that is absent or null leaves its field unset, which is not the same as 0.
bool readStep(const json& v, moving_step& step, Check& check) {
  if (!v.is_object()) return check.fail("a motion step is not an object");
  auto number = [&](const char* key, double lo, double hi, std::optional<double>& out) {
    auto it = v.find(key);
    if (it == v.end() || it->is_null()) return true;
    double d = 0;
    if (!numberIn(*it, lo, hi, d)) return check.fail(std::string("a motion step's ") + key + " is out of range");
    out = d;
    return true;
  };
  if (!number("x", -kMaxCoordinate, kMaxCoordinate, step.x) || !number("y", -kMaxCoordinate, kMaxCoordinate, step.y) ||
      !number("rotation", -kMaxDegrees, kMaxDegrees, step.rotation) || !number("time", 0, kMaxStepMs, step.time) ||
      !number("delay", 0, kMaxStepMs, step.delay))
    return false;
  if (auto it = v.find("reset"); it != v.end() && !it->is_null()) {
    if (!it->is_boolean()) return check.fail("a motion step's reset is not a boolean");
    step.reset = it->get<bool>();
  }
  // A step that moves or turns does so over a time, never in no time.
  const bool moves = step.x || step.y || step.rotation;
  // This asks whether the fields are set, not whether they differ from 0: a step with x of 0 and
  // no time is refused too.
  if (moves && !(step.time && *step.time > 0)) return check.fail("a motion step moves without a time");
  // The range check above lets a time of 0 through, so it is caught here. A step with only a delay
  // or a reset passes without a time.
  if (step.time && *step.time <= 0) return check.fail("a motion step has no time");
  return true;
}

// The values both kinds of entry begin with (shape, width, height, rotation) and the
// colour at colourAt; an entry is a list of minSize to maxSize values.
template <class Entry>
bool readJewel(const json& v, Entry& e, std::size_t minSize, std::size_t maxSize, std::size_t colourAt,
               const std::string& what, Check& check) {
  // minSize must be at least 4, since the first four values are read below without another size
  // check.
  if (!v.is_array() || v.size() < minSize || v.size() > maxSize)
    return check.fail(what + " is not a list of " + std::to_string(minSize) + " to " + std::to_string(maxSize) +
                      " values");
  if (!readShape(v[0], e.shape)) return check.fail(what + " has an unknown shape");
  if (!numberIn(v[1], kMinSide, kMaxSide, e.width) || !numberIn(v[2], kMinSide, kMaxSide, e.height))
    return check.fail(what + "'s size is out of range");
  if (!numberIn(v[3], -kMaxDegrees, kMaxDegrees, e.rotation)) return check.fail(what + "'s rotation is out of range");
  // The colour may be left off: a platform of 6 values ends at index 5, so index 6 is not touched.
  if (v.size() > colourAt && !readColour(v[colourAt], e.color)) return check.fail(what + " has an unknown colour");
  return true;
}

bool readPlatform(const json& v, static_jewel_entry& e, Check& check) {
  // The order is shape, width, height, rotation, x, y, colour, steps. A platform that moves needs
  // all eight places, so one without a colour of its own puts null or "" at index 6.
  if (!readJewel(v, e, 6, 8, 6, "a platform", check)) return false;
  if (!numberIn(v[4], -kMaxCoordinate, kMaxCoordinate, e.x) || !numberIn(v[5], -kMaxCoordinate, kMaxCoordinate, e.y))
    return check.fail("a platform's position is out of range");
  if (v.size() > 7 && !v[7].is_null()) {
    const json& steps = v[7];
    if (!steps.is_array() || steps.size() > kMaxSteps) return check.fail("a platform's motion is not a short list");
    for (const json& s : steps) {
      moving_step step;
      if (!readStep(s, step, check)) return false;
      e.movingList.push_back(step);
    }
  }
  return true;
}

bool readIcon(const json& v, shelf_icon_entry& e, Check& check) { return readJewel(v, e, 4, 5, 4, "an icon", check); }

// Leaves out unset when the key is absent or null, so the level can tell "not given" from false.
bool readFlag(const json& data, const char* key, std::optional<bool>& out, Check& check) {
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return true;
  if (!it->is_boolean()) return check.fail(std::string(key) + " is not a boolean");
  out = it->get<bool>();
  return true;
}

// Keys not looked up here are ignored. After a failure the level may be partly filled, so the
// caller must throw it away.
bool readLevelData(const json& data, ChallengeLevel& level, Check& check) {
  if (!readFlag(data, "level_survivor", level.survivor, check) ||
      !readFlag(data, "level_random_icons", level.randomIcons, check) ||
      !readFlag(data, "level_choose_any_jewel", level.chooseAnyJewel, check) ||
      !readFlag(data, "level_tilt_enabled", level.tiltEnabled, check))
    return false;
  if (auto it = data.find("level_min_drop_height"); it != data.end() && !it->is_null()) {
    double h = 0;
    if (!numberIn(*it, 0, kMaxDropHeight, h)) return check.fail("level_min_drop_height is out of range");
    level.minDropHeight = h;
  }
  if (auto it = data.find("level_survivor_thresholds"); it != data.end() && !it->is_null()) {
    survivor_thresholds t;
    if (!it->is_array() || it->size() != 3 || !numberIn((*it)[0], 0, kMaxThreshold, t.pass) ||
        !numberIn((*it)[1], 0, kMaxThreshold, t.twoStars) || !numberIn((*it)[2], 0, kMaxThreshold, t.threeStars))
      return check.fail("level_survivor_thresholds is not three counts");
    level.survivorThresholds = t;
  }
  // Runs after both keys have been read, so their order in the JSON does not matter. Thresholds
  // without the survivor flag are accepted.
  if (level.survivor.value_or(false) && !level.survivorThresholds)
    return check.fail("a survivor level without thresholds");
  if (auto it = data.find("level_static_jewels"); it != data.end() && !it->is_null()) {
    if (!it->is_array() || it->size() > kMaxPlatforms) return check.fail("level_static_jewels is not a short list");
    std::vector<static_jewel_entry> platforms;
    for (const json& p : *it) {
      static_jewel_entry e;
      if (!readPlatform(p, e, check)) return false;
      platforms.push_back(std::move(e));
    }
    level.staticJewels = std::move(platforms);
  }
  // The one required key of the level data. The message below spells out the limit, so it has to
  // change together with kMaxIcons.
  auto icons = data.find("level_icons");
  if (icons == data.end() || !icons->is_array() || icons->empty() || icons->size() > kMaxIcons)
    return check.fail("level_icons is not a list of 1 to 100 icons");
  for (const json& i : *icons) {
    shelf_icon_entry e;
    if (!readIcon(i, e, check)) return false;
    level.icons.push_back(std::move(e));
  }
  return true;
}

// Starts at 1 because stage 0 holds the challenge itself, whose title must not count as built-in.
// Only the first text line of each level is compared, byte for byte.
bool isBuiltInTitle(const std::string& title) {
  for (int s = 1; s <= stagesLength(); ++s)
    for (const auto& [n, text] : stages[static_cast<size_t>(s)].level_text)
      if (!text.empty() && text[0] == title) return true;
  return false;
}

bool readTitle(const json& v, std::string& title, Check& check) {
  if (!v.is_string()) return check.fail("the title is not a text");
  title = v.get<std::string>();
  // Refusing the empty title here also lets the later tests call front() and back(), which need at
  // least one character.
  if (title.empty() || title.size() > kMaxTitleBytes) return check.fail("the title is empty or too long");
  if (platform::utf8Sanitize(title) != title) return check.fail("the title is not UTF-8");
  // The title is a sub-key of the saved bests: it may hold ":" (the key ends at the first
  // one), never the characters that end the sub-key or the entry.
  for (unsigned char c : title)
    if (c < 0x20 || c == 0x7f || c == '~' || c == '=')
      return check.fail("the title holds a character the record file cannot keep");
  // The record file would read these back as a number (one equal to another title's, as
  // "7" and "07") or a boolean, or without its blanks.
  if (parseNumber(title) || title == "true" || title == "false" || title.front() == ' ' || title.back() == ' ')
    return check.fail("the title would not read back as the same key");
  if (isBuiltInTitle(title)) return check.fail("the title is that of a built-in level");
  return true;
}

}  // namespace

// On success why is left empty; on failure it holds the first fault found.
std::optional<ChallengeLevel> readChallengeLevel(const json& level, std::string& why) {
  why.clear();
  Check check{why};
  ChallengeLevel out;
  if (!level.is_object()) {
    check.fail("no level in the answer");
    return std::nullopt;
  }
  // Stands in for a missing title, so that this case fails in readTitle as "the title is not a
  // text".
  static const json none;
  auto title = level.find("Title");
  if (!readTitle(title != level.end() ? *title : none, out.title, check)) return std::nullopt;

  auto description = level.find("Description");
  if (description != level.end() && !description->is_null()) {
    if (!description->is_string()) {
      check.fail("the description is not a text");
      return std::nullopt;
    }
    for (const std::string& line : utils::split(description->get<std::string>(), "\n")) {
      // Further lines are dropped, not refused: of a description with six lines the first four are
      // kept.
      if (out.subtitles.size() == kMaxSubtitleLines) break;
      out.subtitles.push_back(screenText(line, kMaxSubtitleBytes));
    }
  }
  auto hint = level.find("Hint");
  if (hint != level.end() && !hint->is_null()) {
    if (!hint->is_string()) {
      check.fail("the hint is not a text");
      return std::nullopt;
    }
    out.hint = screenText(hint->get<std::string>(), kMaxHintBytes);
  }

  auto data = level.find("LevelData");
  // The size is tested before parsing, so a text above 65536 bytes never reaches the parser.
  // get_ref looks at the string without copying it.
  if (data == level.end() || !data->is_string() || data->get_ref<const std::string&>().size() > kMaxLevelDataBytes) {
    check.fail("no level data text of a sane size");
    return std::nullopt;
  }
  auto decoded = reply::parseObject(data->get_ref<const std::string&>());
  if (!decoded) {
    check.fail("the level data is not a JSON object");
    return std::nullopt;
  }
  // Up to here out is local, so a fault in the last icon discards the title and everything else
  // read before it.
  if (!readLevelData(*decoded, out, check)) return std::nullopt;
  return out;
}

}  // namespace pellimar
