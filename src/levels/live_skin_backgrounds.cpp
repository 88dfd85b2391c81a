/*
 * Gives each built-in stage its backdrop and shelf from a table of ZORP pictures. The draw hook
 * makes a new group and notes it in a Drawn record shared by the hooks; the shelf hooks reach it
 * through weak pointers and do nothing once it is gone. A backdrop that fails to load still leaves
 * a group for the shelf.
 */
#include "levels/live_skin_backgrounds.h"

#include "app/constants.h"
#include "app/device_profile.h"
#include "app/layout.h"
#include "app/stash.h"
#include "levels/stages.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/images.h"
#include "platform/tweens.h"

namespace pellimar {

using namespace platform;

namespace {

struct SkinValues {
  const char* background;
  double alpha;
  const char* shelf;
  double shelfHeight;
};

// One row per stage, stage 1 in row 0. The shelf's height sets its size, its place and the test
// for having slid.
const SkinValues kStages[stagesLength()] = {
    {"rock_bg_320x480.jpg", 1, "rock_shelf_320x70.png", 70},
    {"brown_rock_bg_320x480.jpg", 1, "brown_rock_shelf_320x70.png", 70},
    {"soil_bg_320x480.jpg", 1, "soil_shelf_320x77.png", 77},
    {"lava_bg_320x480.jpg", 0.25, "lava_shelf_320x70.png", 70},
    {"ice_bg_320x480.jpg", 0.9, "ice_shelf_320x70.png", 70},
    {"ice2_bg_320x480.jpg", 0.75, "ice2_shelf_320x77.png", 77},
};

// What one stage's hooks remember of their last draw.
struct Drawn {
  std::weak_ptr<Group> group;
  std::weak_ptr<Image> background, shelf;
};

std::shared_ptr<Image> skinPicture(const std::string& file, double w, double h) {
  // Loaded by its full path in the live skin's folder: no fallback.
  return Engine::get().images().image("images/ZORP/backgrounds/" + file, w, h);
}

}  // namespace

// The target is relative to the present y, so a repeated call would move the shelf further; both
// hide hooks check its position first. The shelf must not be null.
void slideShelfUp(const std::shared_ptr<Image>& shelf) {
  TweenParams p;
  p.to(Prop::Y, shelf->y() - 56);
  p.time = 500;
  p.easing = Easing::OutQuad;
  transitionStash["hide_shelf"] = trackedTo(shelf, p);
}

void installLiveSkinHooks(stage_definition& s, int stage) {
  if (SKIN != "ZORP" || stage < 1 || stage > stagesLength()) return;
  const SkinValues v = kStages[stage - 1];
  auto drawn = std::make_shared<Drawn>();

  s.level_bg_draw_function = [v, drawn](Group& view, double w, double h, double top) {
    auto g = make<Group>();
    auto bg = skinPicture(v.background, w, h);
    if (bg) {
      bg->setPosition(screenLeft + w / 2, top + h / 2);
      bg->setAlpha(v.alpha);
      g->insert(bg);
    }
    view.insert(g);
    *drawn = Drawn{g, bg, {}};
    return g;
  };
  s.level_bg_shelf_draw_function = [v, drawn](Group&) {
    auto g = drawn->group.lock();
    if (!g) return;
    double m = _MODEL == "iPhone" ? 20 : 0;
    auto shelf = skinPicture(v.shelf, _W, v.shelfHeight);
    if (!shelf) return;
    shelf->setPosition(screenLeft + _W / 2, screenTop + m + v.shelfHeight / 2);
    g->insert(shelf);
    drawn->shelf = shelf;
  };
  s.level_bg_shelf_hide_function = [v, drawn]() {
    auto shelf = drawn->shelf.lock();
    if (!shelf || shelf->isRemoved()) return;
    // With the iPhone margin the top edge starts at screenTop + 20 and ends at screenTop - 36.
    // Without it the edge starts exactly at screenTop, so equality must count as not yet slid.
    double topEdge = shelf->y() - v.shelfHeight / 2;
    if (topEdge < screenTop) return;  // already slid up
    slideShelfUp(shelf);
  };
  s.level_bg_stop_function = [] {};
  s.level_bg_dispose_function = [] {};
}

}  // namespace pellimar
