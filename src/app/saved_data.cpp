/*
 * Converts the player's progress between typed fields and the generic record stored on disk.
 * Loading goes through fromRecord, which starts from defaults and overwrites them with fields of
 * the right type; saving goes through toRecord, which writes the whole state anew. Unknown fields
 * travel in extra, and the level tables keep a copy as read, which levelTable merges with the
 * current values.
 */
#include "app/saved_data.h"

#include <cmath>
#include <unordered_set>

namespace pellimar {

SavedData savedData;

namespace {

const char* const kKnownFields[] = {
    "last_stage_played", "play_music",    "num_rating_checks",        "num_dialog_checks",
    "last_dialog_time",  "already_rated", "stop_asking_about_rating", "first_time_use",
    "best_scores",       "best_stars"};

bool isKnown(const std::string& name) {
  for (const char* k : kKnownFields)
    if (name == k) return true;
  return false;
}

void readNumber(const Record& r, const char* name, double& out) {
  const Value* v = r.find(name);
  // On a missing or wrongly typed field the output is left untouched, so the caller must have put
  // the default there beforehand.
  if (v && v->isNumber()) out = v->number().value();
}

void readBool(const Record& r, const char* name, bool& out) {
  const Value* v = r.find(name);
  if (v && v->isBool()) out = v->boolean();
}

// A title made of digits reads back as a number key; its kept text is the title.
std::string titleOf(const TableKey& key) {
  return std::holds_alternative<std::string>(key) ? std::get<std::string>(key) : std::get<Number>(key).text();
}

void readLevelTable(const Record& r, const char* name, std::map<std::string, double>& out, Table& asRead) {
  const Value* v = r.find(name);
  if (!v || !v->isTable()) return;
  // The full table is kept before filtering, because out receives just the numeric entries and the
  // rest must survive the next save.
  asRead = v->table();
  for (const auto& [key, element] : v->table())
    if (element.isNumber()) out[titleOf(key)] = element.number().value();
}

Table levelTable(const std::map<std::string, double>& m, const Table& asRead) {
  Table t;
  std::unordered_set<std::string> done;
  // Entries from the file come first, under their original keys, so a title read as a number key
  // is not written back as a string key.
  for (const auto& [key, element] : asRead) {
    std::string title = titleOf(key);
    done.insert(title);
    auto it = m.find(title);
    if (it == m.end()) {
      // A number missing from m was removed by the game and is dropped; a non-number never entered
      // m at load, so its absence there means nothing and it is kept.
      if (!element.isNumber()) t.set(key, element);
    } else if (element.isNumber() && element.number().value() == it->second) {
      t.set(key, element);  // unchanged: its digits as read
    } else {
      // The value changed, or a non-number was replaced by a real result: if the file had 300 and
      // m now has 450, 450 is written under the old key.
      t.set(key, Value(it->second));
    }
  }
  // Titles new since loading are added last; done keeps the ones handled above from being written
  // twice.
  for (const auto& [title, n] : m)
    if (!done.count(title)) t.set(title, Value(n));
  return t;
}

}  // namespace

Record SavedData::toRecord() const {
  Record r;
  r.set("last_stage_played", Value(last_stage_played));
  r.set("play_music", Value(play_music));
  r.set("num_rating_checks", Value(num_rating_checks));
  r.set("num_dialog_checks", Value(num_dialog_checks));
  r.set("last_dialog_time", Value(last_dialog_time));
  r.set("already_rated", Value(already_rated));
  r.set("stop_asking_about_rating", Value(stop_asking_about_rating));
  r.set("first_time_use", Value(first_time_use));
  r.set("best_scores", levelTable(best_scores, best_scores_as_read));
  r.set("best_stars", levelTable(best_stars, best_stars_as_read));
  // The check keeps an entry in extra from overwriting a known field set above.
  for (const auto& [name, value] : extra)
    if (!isKnown(name)) r.set(name, value);
  return r;
}

SavedData SavedData::fromRecord(const Record& record, double nowSeconds) {
  SavedData d;
  // Set before the fields are read, so a number stored in the file replaces it and a missing one
  // leaves the current time.
  d.first_time_use = std::floor(nowSeconds);
  readNumber(record, "last_stage_played", d.last_stage_played);
  readBool(record, "play_music", d.play_music);
  readNumber(record, "num_rating_checks", d.num_rating_checks);
  readNumber(record, "num_dialog_checks", d.num_dialog_checks);
  readNumber(record, "last_dialog_time", d.last_dialog_time);
  readBool(record, "already_rated", d.already_rated);
  readBool(record, "stop_asking_about_rating", d.stop_asking_about_rating);
  readNumber(record, "first_time_use", d.first_time_use);
  readLevelTable(record, "best_scores", d.best_scores, d.best_scores_as_read);
  readLevelTable(record, "best_stars", d.best_stars, d.best_stars_as_read);
  for (const auto& [name, value] : record)
    if (!isKnown(name)) d.extra.set(name, value);
  return d;
}

SavedData SavedData::loadOrCreate(double nowSeconds) {
  if (auto record = Load("data.txt")) return fromRecord(*record, nowSeconds);
  SavedData d;
  d.first_time_use = std::floor(nowSeconds);  // whole seconds, whatever the clock gives
  // Saved right away so that the next start reads this first_time_use instead of taking a new one.
  d.save();
  return d;
}

void SavedData::save() const { Save(toRecord(), "data.txt"); }

long long wholeWithin(double value, long long lo, long long hi) {
  // The negated comparison also catches NaN, for which value >= lo is false; a plain value < lo
  // would let it through to the cast.
  if (!(value >= static_cast<double>(lo))) return lo;
  // Using >= matters when hi is the largest long long, which rounds up to 2^63 as a double, a
  // value the cast could not hold. Within the range the fraction is cut off, so 2.9 gives 2.
  if (value >= static_cast<double>(hi)) return hi;
  return static_cast<long long>(value);
}

}  // namespace pellimar
