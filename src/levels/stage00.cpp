// Stage 0: the online challenge. Its one level is a placeholder that the game-server
// client overwrites with every challenge it downloads; it is never played as built.
#include "app/layout.h"
#include "levels/challenge_level.h"
#include "levels/stage_definition.h"

namespace pellimar {

// Sets up the single level of the challenge stage and gives the means to write a downloaded one
// over it. stage00() fills the level tables through a StageBuilder; writeChallengeLevel() later
// changes the same kind of tables directly at key 1, so the stage has to keep that one level. Text
// and icons are replaced outright, while optional settings are either set or erased.
stage_definition stage00() {
  stage_definition s;
  s.title = "Online Challenge";

  StageBuilder b(s);

  {
    LevelBuilder l = b.level();
    l.text({"Test level", "apple", "banana", "orange"});
    l.platform({"square", 160, 10, 0, _W2, screenBottom - 5, "yellow", {}});
    l.platform({"square", 120, 10, 65, _W2 - 107, screenBottom - 55, "yellow", {}});
    l.platform({"square", 120, 10, -65, _W2 + 107, screenBottom - 55, "yellow", {}});
    moving_step out;
    out.rotation = 720;
    out.time = 3000;
    out.delay = 100;
    moving_step back;
    back.rotation = 0;
    back.time = 3000;
    back.delay = 100;
    back.reset = true;
    // Takes the bar through two full turns, 720 degrees in 3000 ms, then turns it back to 0 in the
    // same time.
    l.platform({"square", 220, 10, 0, _W2, screenBottom - 200, "purple", {out, back}});
    for (const char* colour : {"green", "blue", "purple", "yellow", "red", "black"})
      l.icon({"circle", 30, 30, 0, colour});
    l.survivor(10, 80, 160);
    l.randomIcons();
    l.chooseAny();
    s.level_tilt_enabled[l.index()] = false;
    l.dropLine(320);
  }

  return s;
}

namespace {
template <class T>
void setOrClear(LevelTable<T>& table, const std::optional<T>& value) {
  // Erasing on an empty value keeps the last challenge's hint or drop height from carrying over
  // into one that sets none.
  if (value)
    table[1] = *value;
  else
    table.erase(1);
}
}  // namespace

void writeChallengeLevel(stage_definition& s, const ChallengeLevel& level) {
  std::vector<std::string> text{level.title};
  text.insert(text.end(), level.subtitles.begin(), level.subtitles.end());
  s.level_text[1] = std::move(text);
  setOrClear(s.level_hint_text, level.hint);
  setOrClear(s.level_survivor, level.survivor);
  setOrClear(s.level_random_icons, level.randomIcons);
  setOrClear(s.level_choose_any_jewel, level.chooseAnyJewel);
  setOrClear(s.level_min_drop_height, level.minDropHeight);
  setOrClear(s.level_tilt_enabled, level.tiltEnabled);
  setOrClear(s.level_survivor_thresholds, level.survivorThresholds);
  setOrClear(s.level_static_jewels, level.staticJewels);
  s.level_icons[1] = level.icons;
}

}  // namespace pellimar
