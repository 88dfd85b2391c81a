#include "fake_replay_document.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace pellimar_test {

using nlohmann::json;

namespace {

constexpr double kSampleMs = 333;

double round2(double v) { return std::floor(v * 100 + 0.5) / 100; }
long long whole(double v) { return static_cast<long long>(std::floor(v + 0.5)); }

struct Pose {
  double x = 0, y = 0, r = 0, a = 1;
};

// Writes the document as the recorder does: objects in the order registered, a "k"
// event per creation and erasure, and frame samples that carry only what changed.
class Writer {
 public:
  int add(const char* name, const std::string& fn, double w, double h, double ts, Pose p) {
    objects_.push_back({{"id", objects_.size() + 1}, {"w", w}, {"h", h}, {"name", name}, {"fn", fn}});
    const int id = static_cast<int>(objects_.size());
    const bool icon = std::string(name) == "icon", shelf = std::string(name) == "shelf";
    json c = {{"id", id}, {"act", "c"}, {"d", whole(p.x)}, {"h", whole(p.y) - (shelf ? 7 : 0)}, {"r", whole(p.r)},
              {"a", round2(p.a)}, {"xs", 1}, {"ys", 1}};
    if (!icon) c["xr"] = 0, c["yr"] = 0;
    events_.push_back({{"t", "k"}, {"ts", whole(ts)}, {"o", json::array({c})}});
    last_[id] = p;
    return id;
  }
  void erase(int id, double ts) {
    events_.push_back({{"t", "k"}, {"ts", whole(ts)}, {"o", json::array({{{"id", id}, {"act", "e"}}})}});
    last_.erase(id);
  }
  // An update of each tracked object whose pose changed since it was last written.
  void sample(double ts, const std::vector<std::pair<int, Pose>>& tracked) {
    json o = json::array();
    for (const auto& [id, p] : tracked) {
      Pose& was = last_[id];
      json u = {{"id", id}};
      if (whole(p.x) != whole(was.x) || whole(p.y) != whole(was.y)) u["d"] = whole(p.x), u["h"] = whole(p.y);
      if (whole(p.r) != whole(was.r)) u["r"] = whole(p.r);
      if (round2(p.a) != round2(was.a)) u["a"] = round2(p.a);
      if (u.size() > 1) o.push_back(u);
      was = p;
    }
    if (!o.empty()) events_.push_back({{"t", "f"}, {"ts", whole(ts)}, {"o", o}});
  }
  json document(const char* model, std::int64_t scoreId, double scoreTime) const {
    return {{"sw", 320}, {"sh", 480}, {"platform", "ios"}, {"model", model}, {"av", 1.4},
            {"ScoreId", scoreId}, {"objects", objects_}, {"events", events_}, {"num_events", events_.size()},
            {"scoreTime", scoreTime}};
  }

 private:
  json objects_ = json::array(), events_ = json::array();
  std::map<int, Pose> last_;
};

struct Drop {
  const char* shape;
  const char* colour;
  double w, h;
};
constexpr std::array<Drop, 4> kDrops = {{{"square", "red", 40, 40}, {"circle", "yellow", 36, 36},
                                         {"square", "green", 40, 40}, {"triangle", "white", 40, 40}}};

std::string picture(const char* shape, const char* colour) { return std::string(shape) + "_" + colour + "_256.png"; }

// The bar slides between 70 and 250 and back, 2.5 s each way after a 0.2 s rest.
double barX(double ms) {
  const double phase = std::fmod(ms, 5400);
  const double leg = phase < 2700 ? phase : phase - 2700;
  const double t = std::clamp((leg - 200) / 2500, 0.0, 1.0);
  return phase < 2700 ? 70 + 180 * t : 250 - 180 * t;
}

}  // namespace

json fakeReplayDocument(int variant, std::int64_t scoreId) {
  static const char* const kModels[] = {"iPhone", "Nexus 7", "iPad"};
  const double lean = variant % 2 ? 1 : -1;  // which way each stack leans
  Writer w;
  w.add("bg", "backgrounds/circus_white_320x480.jpg", 320, 480, 0, {160, 240});
  const int base = w.add("jewel", picture("square", "yellow"), 220, 14, 0, {160, 430});
  const int left = w.add("jewel", picture("square", "purple"), 70, 10, 0, {52, 395, 60});
  const int right = w.add("jewel", picture("square", "purple"), 70, 10, 0, {268, 395, -60});
  const int bar = w.add("jewel", picture("square", "blue"), 90, 10, 0, {70, 140});
  w.add("shelf", "backgrounds/rock_shelf_320x70.png", 320, 70, 0, {160, 35});
  std::vector<int> icons;
  for (size_t k = 0; k < kDrops.size(); ++k)
    icons.push_back(w.add("icon", picture(kDrops[k].shape, kDrops[k].colour), 26, 26, 0, {294.5 - 51.0 * k, 22, 0, 0}));

  // Each jewel is taken at take[k], let go 300 ms later over the base and falls until
  // it rests on the one below; after the last, the five-second countdown.
  std::array<double, kDrops.size()> take{}, restY{}, dropX{};
  double top = 423;
  for (size_t k = 0; k < kDrops.size(); ++k) {
    take[k] = 3000 + 2000.0 * k;
    restY[k] = top - kDrops[k].h / 2;
    top -= kDrops[k].h;
    dropX[k] = 160 + lean * (2 + 3.0 * k) * (variant + 1) / 3;
  }
  const double end = take.back() + 300 + 700 + 5000;
  std::vector<int> jewels(kDrops.size(), 0);
  auto pose = [&](size_t k, double ms) {
    const double held = ms - take[k];
    if (held < 300) return Pose{294.5 + (dropX[k] - 294.5) * held / 300, 82 + (250 - 82) * held / 300};
    const double fall = held - 300;
    const double y = std::min(250 + 0.0006 * fall * fall, restY[k]);
    // It tips over a little as it lands and settles back.
    const double settle = y < restY[k] ? 0 : std::max(0.0, 1 - (fall - 600) / 900);
    return Pose{dropX[k], y, lean * 9 * settle};
  };
  // What happens between two samples, as key events in time order: a jewel taken, its
  // icon gone from the shelf when it is let go.
  size_t taken = 0, dropped = 0;
  for (double ms = kSampleMs; ms <= end; ms += kSampleMs) {
    for (;;) {
      const double nextTake = taken < kDrops.size() ? take[taken] : end + 1;
      const double nextDrop = dropped < taken ? take[dropped] + 300 : end + 1;
      if (std::min(nextTake, nextDrop) > ms) break;
      if (nextTake <= nextDrop) {
        jewels[taken] = w.add("jewel", picture(kDrops[taken].shape, kDrops[taken].colour), kDrops[taken].w,
                              kDrops[taken].h, nextTake, pose(taken, nextTake));
        ++taken;
      } else {
        w.erase(icons[dropped++], nextDrop);
      }
    }
    std::vector<std::pair<int, Pose>> tracked = {
        {base, {160, 430}}, {left, {52, 395, 60}}, {right, {268, 395, -60}}, {bar, {barX(ms), 140}}};
    // The icons left on the shelf slide to its end and light up.
    for (size_t k = dropped; k < kDrops.size(); ++k)
      tracked.push_back({icons[k], {294.5 - 51.0 * (k - dropped), 22, 0, std::min(1.0, ms / 1500)}});
    for (size_t k = 0; k < taken; ++k) tracked.push_back({jewels[k], pose(k, ms)});
    w.sample(ms, tracked);
  }
  return w.document(kModels[variant % 3], scoreId, (end - 3000) / 1000);
}

}  // namespace pellimar_test
