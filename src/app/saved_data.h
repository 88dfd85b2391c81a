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
  std::map<std::string, double> best_scores, best_stars;  // by level title
  Record extra;  // fields we don't know, kept and written back

  Record toRecord() const;
  // Missing fields, and fields of the wrong type, take their first-run values;
  // a missing first_time_use becomes nowSeconds.
  static SavedData fromRecord(const Record& record, double nowSeconds);
  // Loads "data.txt"; on a first start creates first-run values and saves them at once.
  static SavedData loadOrCreate(double nowSeconds);
  void save() const;
};

extern SavedData savedData;

}  // namespace pellimar
