#pragma once
// The player's saved progress and counters, kept in "data.txt".
#include <map>
#include <string>

#include "app/saved_record_format.h"

namespace pellimar {

struct SavedData {
  double last_stage_played = 0;
  bool play_music = true;
  double num_rating_checks = 0, num_dialog_checks = 0, last_dialog_time = 0;
  bool already_rated = false, stop_asking_about_rating = false;
  double first_time_use = 0;
  std::map<std::string, double> best_scores, best_stars;  // by level title; numbers only
  Record extra;  // fields we don't know, kept and written back
  // The two tables as the file gave them: what the game has not changed goes back as
  // read, including values that are not numbers (no best for the game's rules).
  Table best_scores_as_read, best_stars_as_read;

  Record toRecord() const;
  // Missing fields, and fields of the wrong type, take their first-run values;
  // a missing first_time_use becomes nowSeconds in whole seconds.
  static SavedData fromRecord(const Record& record, double nowSeconds);
  // Loads "data.txt"; on a first start creates first-run values and saves them at once.
  static SavedData loadOrCreate(double nowSeconds);
  void save() const;
};

extern SavedData savedData;

// A saved number as a whole number within [lo, hi]: a hand-edited file may hold any
// number, and a cast of one out of range is undefined. NaN gives lo.
long long wholeWithin(double value, long long lo, long long hi);

}  // namespace pellimar
