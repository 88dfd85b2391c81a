#pragma once
// A stage: its name, its levels as parallel per-level tables (level number -> entry;
// a missing entry means the table's default) and the background hook slots.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Group;
}

namespace pellimar {

struct moving_step {
  std::optional<double> x, y, rotation;
  std::optional<double> time, delay;
  bool reset = false;
};

struct static_jewel_entry {
  std::string shape;  // "square", "triangle", "circle", "teardrop"
  double width = 0, height = 0, rotation = 0, x = 0, y = 0;
  std::string color;                     // empty: the shape's default colour
  std::vector<moving_step> movingList;  // empty: a fixed platform
};

struct shelf_icon_entry {
  std::string shape;
  double width = 0, height = 0, rotation = 0;
  std::string color;  // empty: default colour
};

struct survivor_thresholds {
  double pass = 0, twoStars = 0, threeStars = 0;
};

struct star_times {
  double threeStars = 0, twoStars = 0;  // seconds
};

template <class T>
using LevelTable = std::map<int, T>;

// The entry of level n, or nullptr when the level leaves the table empty.
template <class T>
const T* entry(const LevelTable<T>& table, int n) {
  auto it = table.find(n);
  return it == table.end() ? nullptr : &it->second;
}

struct stage_definition {
  std::string title;

  LevelTable<std::vector<std::string>> level_text;
  LevelTable<std::vector<static_jewel_entry>> level_static_jewels;
  LevelTable<std::vector<shelf_icon_entry>> level_icons;
  LevelTable<std::string> level_hint_text;
  LevelTable<double> level_offset_from_center_x;
  LevelTable<double> level_offset_from_center_y;
  LevelTable<int> level_building_direction;
  LevelTable<star_times> level_star_times;
  LevelTable<bool> level_disallow_warping;
  LevelTable<double> level_min_drop_height;
  LevelTable<bool> level_tilt_enabled;
  LevelTable<bool> level_survivor;
  LevelTable<bool> level_random_icons;
  LevelTable<bool> level_choose_any_jewel;
  LevelTable<survivor_thresholds> level_survivor_thresholds;

  // Hook slots; an empty function means the level-play scene's default.
  std::function<std::shared_ptr<platform::Group>(platform::Group& view, double w, double h, double top)>
      level_bg_draw_function;
  std::function<void(platform::Group& view)> level_bg_shelf_draw_function;
  std::function<void()> level_bg_shelf_hide_function;
  std::function<void()> level_bg_pause_function;
  std::function<void()> level_bg_unpause_function;
  std::function<void()> level_bg_stop_function;
  std::function<void(double delay, double time)> level_bg_dim_function;
  std::function<void()> level_bg_dispose_function;

  int levelCount() const { return static_cast<int>(level_text.size()); }
  bool flag(const LevelTable<bool>& t, int n) const {
    const bool* v = entry(t, n);
    return v && *v;
  }
};

// Builds one level's entries at the stage's running level index.
class LevelBuilder {
 public:
  LevelBuilder(stage_definition& s, int n) : s_(s), n_(n) {}
  int index() const { return n_; }

  LevelBuilder& text(std::vector<std::string> lines) {
    s_.level_text[n_] = std::move(lines);
    s_.level_static_jewels[n_];  // a level always has a (possibly empty) platform list
    return *this;
  }
  LevelBuilder& hint(std::string h) { s_.level_hint_text[n_] = std::move(h); return *this; }
  // dir: 0 = left-to-right building, 1 = right-to-left.
  LevelBuilder& map(double dx, double dy, int dir) {
    s_.level_offset_from_center_x[n_] = dx;
    s_.level_offset_from_center_y[n_] = dy;
    s_.level_building_direction[n_] = dir;
    return *this;
  }
  LevelBuilder& platform(static_jewel_entry e) { s_.level_static_jewels[n_].push_back(std::move(e)); return *this; }
  LevelBuilder& icon(shelf_icon_entry e, int count = 1) {
    for (int i = 0; i < count; ++i) s_.level_icons[n_].push_back(e);
    return *this;
  }
  LevelBuilder& dropLine(double height) { s_.level_min_drop_height[n_] = height; return *this; }
  LevelBuilder& tilt() { s_.level_tilt_enabled[n_] = true; return *this; }
  LevelBuilder& survivor(double pass, double two, double three) {
    s_.level_survivor[n_] = true;
    s_.level_survivor_thresholds[n_] = {pass, two, three};
    return *this;
  }
  LevelBuilder& disallowWarping() { s_.level_disallow_warping[n_] = true; return *this; }
  LevelBuilder& randomIcons() { s_.level_random_icons[n_] = true; return *this; }
  LevelBuilder& chooseAny() { s_.level_choose_any_jewel[n_] = true; return *this; }
  LevelBuilder& starTimes(double three, double two) { s_.level_star_times[n_] = {three, two}; return *this; }

 private:
  stage_definition& s_;
  int n_;
};

// Running level index of a stage being built: each call opens the next level.
class StageBuilder {
 public:
  explicit StageBuilder(stage_definition& s) : s_(s) {}
  LevelBuilder level() { return LevelBuilder(s_, next_++); }

 private:
  stage_definition& s_;
  int next_ = 1;
};

// Stage sources, one per file; positions are evaluated against the layout values
// when these run at start-up.
stage_definition stage00();
stage_definition stage01();
stage_definition stage02();
stage_definition stage03();
stage_definition stage04();
stage_definition stage05();
stage_definition stage06();

}  // namespace pellimar
