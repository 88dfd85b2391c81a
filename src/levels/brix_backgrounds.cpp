/*
 * Draws the stage backgrounds of the BRIX skin and installs the hooks that draw, pause, resume,
 * stop and dim them. A table gives each stage its painting, two alphas and at most one effect. The
 * hooks of a stage share one Drawn record, which the draw hook refills and the others act on,
 * while the lightning timers sit in timerStash under fixed names. Lightning keeps itself going,
 * each strike booking the next; the arm and the eyes run as endless animations of two phases.
 */
#include "levels/brix_backgrounds.h"

#include <memory>
#include <vector>

#include "app/constants.h"
#include "app/layout.h"
#include "app/lightning.h"
#include "app/stash.h"
#include "app/utils_values.h"
#include "levels/skin_background_parts.h"
#include "levels/stages.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/timers.h"
#include "platform/tweens.h"

namespace pellimar {

using namespace platform;

namespace {

enum class Effect { None, Lightning, DanglingArm, Zombies };

// The painting has normalAlpha in play and pausedAlpha while paused or dimmed.
struct BrixStage {
  const char* picture;
  double normalAlpha, pausedAlpha;
  Effect effect;
};

// Indexed by the stage number less one. The size comes from stagesLength(), so a stage added there
// without a row here would get a null picture.
const BrixStage kStages[stagesLength()] = {
    {"backgrounds/BRIX/1_768x1024.jpg", 0.3, 0.2, Effect::Lightning},
    {"backgrounds/BRIX/2_768x1024.jpg", 0.4, 0.25, Effect::None},
    {"backgrounds/BRIX/3_768x1024.jpg", 0.35, 0.2, Effect::Lightning},
    {"backgrounds/BRIX/4_768x1024.jpg", 0.3, 0.2, Effect::DanglingArm},
    {"backgrounds/BRIX/5_768x1024.jpg", 0.25, 0.175, Effect::None},
    {"backgrounds/BRIX/6_768x1024.jpg", 0.3, 0.2, Effect::Zombies},
};

constexpr double kArmPausedAlpha = 0.8;
constexpr double kZombiesPausedAlpha = 0.7;

// What a stage's hooks remember of their last draw.
struct Drawn {
  // Pictures are held weakly and have to be locked and checked at each use, as the scene may have
  // removed them by then.
  std::weak_ptr<Image> picture;
  // Two flags rather than one, so that resuming does not undo a dimming.
  bool paused = false, dimmed = false;
  std::shared_ptr<EndlessAnimation> arm;
  std::weak_ptr<Image> zombies[2];
  std::vector<std::shared_ptr<EndlessAnimation>> eyes;

  // Paused or dimmed, the painting keeps its dimmer look: no flash lights it up.
  bool dim() const { return paused || dimmed; }
  double pictureAlpha(const BrixStage& v) const { return dim() ? v.pausedAlpha : v.normalAlpha; }
  double zombiesAlpha() const { return dim() ? kZombiesPausedAlpha : 1; }
};

// ---- lightning

void scheduleStrike(const std::shared_ptr<Drawn>& drawn, const BrixStage& v, double top, double delayMs);

void strike(const std::shared_ptr<Drawn>& drawn, const BrixStage& v, double top) {
  // Booked first, 3 to 10 seconds ahead; the chain goes on until the filed timer is cancelled.
  scheduleStrike(drawn, v, top, utils::randomWhole(3000, 10000));
  double x1 = utils::randomWhole(screenLeft, screenRight);
  double x2 = utils::randomWhole(screenLeft + 50, screenRight - 50);
  double y2 = screenBottom - utils::randomWhole(100, 300);
  lightning::newLightning(x1, top, x2, y2, nullptr, 400);
  // The flash lights the painting up, then puts it back.
  Timers& timers = Engine::get().timers();
  std::weak_ptr<Image> pic = drawn->picture;
  // Both flash timers are over after 333 ms, well within the shortest gap of 3000 ms, so reusing
  // their names never replaces one still waiting.
  timerStash["lightning_strike1"] = timers.performWithDelay(100, [pic, drawn] {
    if (auto p = pic.lock(); p && !drawn->dim()) p->setAlpha(1);
  });
  // The alpha is worked out when the timer fires: a pause begun during the flash leaves the
  // painting at pausedAlpha.
  timerStash["lightning_strike2"] = timers.performWithDelay(333, [pic, drawn, v] {
    if (auto p = pic.lock()) p->setAlpha(drawn->pictureAlpha(v));
  });
}

void scheduleStrike(const std::shared_ptr<Drawn>& drawn, const BrixStage& v, double top, double delayMs) {
  timerStash["lightning"] =
      Engine::get().timers().performWithDelay(delayMs, [drawn, v, top] { strike(drawn, v, top); });
}

// Pauses, resumes or cancels the wait for the next strike, and does nothing when none was ever
// filed. The two flash timers are not touched, which is why they check the record themselves.
void forLightningTimer(void (TimerHandle::*act)()) {
  if (auto it = timerStash.find("lightning"); it != timerStash.end()) (it->second.*act)();
}

// ---- stage 4: a tentacle and a dangling arm

void drawDanglingArm(Group& g, Drawn& drawn) {
  placedPicture(g, "backgrounds/BRIX/left_tentacle_85x146.png", 85, 146, RefPoint::BottomLeft, screenLeft + 14,
                screenBottom - 20);
  auto arm = placedPicture(g, "backgrounds/BRIX/zombie_dangling_arm_13x61.png", 13, 61, RefPoint::TopCenter,
                           screenLeft + 97, screenBottom - 128);
  // Without the picture drawn.arm stays empty, which the hooks test for.
  if (!arm) return;
  arm->setReference(-2, -28);  // the shoulder
  // The same angle as the target of swingLeft, so a swing to the right from here covers the full
  // 35 degrees, down to -15.
  arm->setRotation(20);
  AnimationPhase right{"swingRight", {{Prop::Rotation, -15}}, 1300, Easing::InOutQuad};
  AnimationPhase left{"swingLeft", {{Prop::Rotation, 20}}, 1300, Easing::InOutQuad};
  drawn.arm = EndlessAnimation::start(arm, right, left);
}

// ---- stage 6: zombies with blinking eyes

void drawZombies(Group& g, Drawn& drawn) {
  drawn.zombies[0] = placedPicture(g, "backgrounds/BRIX/zombies_6_left_161x141.png", 161, 141, RefPoint::BottomLeft,
                                   screenLeft, screenBottom - 8);
  drawn.zombies[1] = placedPicture(g, "backgrounds/BRIX/zombies_6_right_161x141.png", 161, 141, RefPoint::BottomRight,
                                   screenRight, screenBottom - 8);
  // The eye centres mirror each other, 39 and 110 units in from either side: 39, 110, 210 and 281
  // on a screen from 0 to 320.
  const double eyeX[] = {screenLeft + 39, screenLeft + 110, screenRight - 110, screenRight - 39};
  // The eyes vanish within 500 ms and take 1000 ms to return, so a blink lasts 1.5 seconds.
  AnimationPhase lighter{"pulseToLighter", {{Prop::Alpha, 0}}, 500};
  AnimationPhase darker{"pulseToDarker", {{Prop::Alpha, 1}}, 1000};
  for (int i = 0; i < 4; ++i) {
    auto eyes = placedPicture(g, "backgrounds/BRIX/zombies_6_eyes_23x11.png", 23, 11, RefPoint::Center, eyeX[i],
                              screenBottom - 120);
    if (!eyes) continue;
    eyes->setAlpha(0.5);
    // Neighbours blink out of step.
    drawn.eyes.push_back(EndlessAnimation::start(eyes, lighter, darker, i % 2 == 1));
  }
}

// On stages without zombies both pointers are empty and nothing happens, so the hooks call this
// without asking for the effect.
void setZombiesAlpha(const Drawn& drawn, double alpha) {
  for (const auto& z : drawn.zombies)
    if (auto img = z.lock()) img->setAlpha(alpha);
}

}  // namespace

void installBrixHooks(stage_definition& s, int stage) {
  // Any other skin keeps the hooks it has; the range check protects the table index below.
  if (SKIN != "BRIX" || stage < 1 || stage > stagesLength()) return;
  const BrixStage v = kStages[stage - 1];
  // Owned by the hooks together, since they run after this function has returned.
  auto drawn = std::make_shared<Drawn>();

  // Each draw starts from an empty record, so a pause or dimming of the previous play does not
  // carry over.
  s.level_bg_draw_function = [v, drawn](Group& view, double w, double h, double top) {
    *drawn = Drawn{};
    auto g = make<Group>();
    if (auto pic = placedPicture(*g, v.picture, w, h, RefPoint::TopLeft, screenLeft, top)) {
      pic->setAlpha(v.normalAlpha);
      drawn->picture = pic;
    }
    if (v.effect == Effect::Lightning) scheduleStrike(drawn, v, top, 6000);
    if (v.effect == Effect::DanglingArm) drawDanglingArm(*g, *drawn);
    if (v.effect == Effect::Zombies) drawZombies(*g, *drawn);
    view.insert(g);
    return g;
  };
  s.level_bg_pause_function = [v, drawn] {
    // The flash timers run on during a pause; this flag keeps them from lighting the painting.
    drawn->paused = true;
    if (auto pic = drawn->picture.lock()) pic->setAlpha(v.pausedAlpha);
    if (v.effect == Effect::Lightning) forLightningTimer(&TimerHandle::pause);
    if (drawn->arm) {
      if (auto arm = drawn->arm->object()) arm->setAlpha(kArmPausedAlpha);
      drawn->arm->pause();
    }
    setZombiesAlpha(*drawn, kZombiesPausedAlpha);
    for (auto& eyes : drawn->eyes) eyes->pause();
  };
  s.level_bg_unpause_function = [v, drawn] {
    // Cleared before the alphas are worked out, since dim() reads it. A dimmed stage 1 then stays
    // at 0.2 instead of returning to 0.3.
    drawn->paused = false;
    if (auto pic = drawn->picture.lock()) pic->setAlpha(drawn->pictureAlpha(v));
    if (v.effect == Effect::Lightning) forLightningTimer(&TimerHandle::resume);
    if (drawn->arm) {
      if (auto arm = drawn->arm->object()) arm->setAlpha(1);
      drawn->arm->resume();
    }
    setZombiesAlpha(*drawn, drawn->zombiesAlpha());
    for (auto& eyes : drawn->eyes) eyes->resume();
  };
  s.level_bg_stop_function = [v, drawn] {
    // A strike under way runs out; no other comes.
    if (v.effect == Effect::Lightning) forLightningTimer(&TimerHandle::cancel);
    if (drawn->arm) drawn->arm->stop();
    for (auto& eyes : drawn->eyes) eyes->stop();
  };
  s.level_bg_dim_function = [v, drawn](double delay, double time) {
    // Set at once, before the fade has run, so a flash no longer lights the painting. Resuming
    // leaves it set; only the next draw clears it. The arm, the eyes and the strikes carry on.
    drawn->dimmed = true;
    if (auto pic = drawn->picture.lock()) fadeFiled("bg_dim", pic, {{Prop::Alpha, v.pausedAlpha}}, delay, time);
    if (auto z = drawn->zombies[0].lock())
      fadeFiled("zombiesLeftDim", z, {{Prop::Alpha, kZombiesPausedAlpha}}, delay, time);
    if (auto z = drawn->zombies[1].lock())
      fadeFiled("zombiesRightDim", z, {{Prop::Alpha, kZombiesPausedAlpha}}, delay, time);
  };
  // Nothing of its own to free: the scene's teardown removes the pictures.
  s.level_bg_dispose_function = [] {};
}

}  // namespace pellimar
