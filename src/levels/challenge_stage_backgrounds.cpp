/*
 * Hangs a backdrop and a shelf picture on a stage's hook slots, for the ZORP skin only. The hooks
 * share one Drawn record: the draw hook makes the group and notes it there, the shelf hook adds
 * its picture to that group, and the hide hook slides that picture up, so they only work in this
 * order. Each picture that loads is also passed to the recorder.
 */
#include "levels/challenge_stage_backgrounds.h"
#include "levels/live_skin_backgrounds.h"

#include "app/constants.h"
#include "app/device_profile.h"
#include "app/layout.h"
#include "app/stash.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/images.h"

namespace pellimar {

using namespace platform;

void installChallengeStageHooks(stage_definition& s, PictureRecorder recordPicture) {
  if (SKIN != "ZORP") return;
  struct Drawn {
    std::weak_ptr<Group> group;
    std::weak_ptr<Image> background, shelf;
  };
  auto drawn = std::make_shared<Drawn>();
  // The recorder may be empty. The name it gets starts at backgrounds/, without the skin folder.
  auto record = [recordPicture](DisplayObject& picture, double w, double h, const char* file) {
    if (recordPicture) recordPicture(picture, w, h, file);
  };

  s.level_bg_draw_function = [drawn, record](Group& view, double w, double h, double) {
    auto g = make<Group>();
    auto bg = Engine::get().images().image("images/default/backgrounds/circus_white_320x480.jpg", w, h);
    if (bg) {
      bg->setPosition(_W2, _H2);
      bg->name = "bg";
      g->insert(bg);
      record(*bg, w, h, "backgrounds/circus_white_320x480.jpg");
    }
    view.insert(g);
    *drawn = Drawn{g, bg, {}};
    return g;
  };
  s.level_bg_shelf_draw_function = [drawn, record](Group&) {
    auto g = drawn->group.lock();
    if (!g) return;
    double m = _MODEL == "iPhone" ? 20 : 0;
    auto shelf = Engine::get().images().image("images/ZORP/backgrounds/rock_shelf_320x70.png", _W, 70);
    if (!shelf) return;
    shelf->setPosition(_W2, screenTop + 35 + m);
    shelf->name = "shelf";
    g->insert(shelf);
    drawn->shelf = shelf;
    record(*shelf, _W, 70, "backgrounds/rock_shelf_320x70.png");
  };
  s.level_bg_shelf_hide_function = [drawn]() {
    auto shelf = drawn->shelf.lock();
    // After the slide the centre lies above screenTop even with the iPhone margin (20 + 35 - 56 =
    // -1), so a later call does nothing.
    if (!shelf || shelf->isRemoved() || shelf->y() < screenTop) return;
    slideShelfUp(shelf);
  };
  s.level_bg_stop_function = [] {};
  s.level_bg_dispose_function = [] {};
}

}  // namespace pellimar
