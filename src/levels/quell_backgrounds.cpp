/*
 * Draws the lava temple as one group and keeps its flames and light filter moving until the hooks
 * pause, stop or dim them. Each draw refills the Drawn record that the other hooks work from, so
 * those have nothing to act on before the first draw. Flame frames are run by the sprites, while
 * swelling and light are EndlessAnimation tweens, so pausing has to reach both.
 */
#include "levels/quell_backgrounds.h"

#include <memory>

#include "app/constants.h"
#include "app/layout.h"
#include "levels/skin_background_parts.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/images.h"
#include "platform/renderer.h"

namespace pellimar {

using namespace platform;

namespace {

constexpr double kFlameW = 40, kFlameH = 85;
constexpr int kFlameFrames = 4;
constexpr double kTorchX = 120;  // either side of the centre
const char* const kFlameSheetFile = "backgrounds/QUELL/fire2_sprites_40x85.png";

// What the hooks remember of their last draw.
struct Drawn {
  std::shared_ptr<SpriteSheet> flameSheet;
  std::weak_ptr<Sprite> flames[2];
  // These pointers keep the pulses going: a running tween refers to its animation only weakly, so
  // without them the first phase would end and no second one follow.
  std::shared_ptr<EndlessAnimation> filterPulse, flamePulses[2];

  template <class F>
  void forFlames(F f) const {
    for (const auto& flame : flames)
      if (auto s = flame.lock()) f(*s);
  }
  template <class F>
  void forPulses(F f) const {
    // A pulse is null when its picture did not load.
    for (const auto& p : {filterPulse, flamePulses[0], flamePulses[1]})
      if (p) f(*p);
  }
};

// Four frames side by side, at whatever resolution the device's variant has.
std::shared_ptr<SpriteSheet> flameSheet() {
  auto tex = Engine::get().images().texture(kFlameSheetFile);
  if (!tex) return nullptr;
  // The frame size comes from the loaded texture: one 320 pixels wide gives four frames of 80, one
  // 160 wide gives frames of 40.
  auto sheet = SpriteSheet::uniform(tex, tex->w / kFlameFrames, tex->h, kFlameFrames);
  sheet->sequences.push_back({"fireSequence", {0, 1, 2, 3}, 400, 0});
  return sheet;
}

}  // namespace

void installQuellHooks(stage_definition& s, int stage) {
  if (SKIN != "QUELL" || stage != 1) return;
  auto drawn = std::make_shared<Drawn>();

  s.level_bg_draw_function = [drawn](Group& view, double w, double h, double top) {
    *drawn = Drawn{};
    auto g = make<Group>();
    placedPicture(*g, "backgrounds/QUELL/lava_temple_320x480.jpg", w, h, RefPoint::TopLeft, screenLeft, top);
    drawn->flameSheet = flameSheet();
    if (drawn->flameSheet) {
      for (int i = 0; i < 2; ++i) {
        auto flame = make<Sprite>(drawn->flameSheet, kFlameW, kFlameH);
        flame->setFileName(kFlameSheetFile);
        flame->setReferencePoint(RefPoint::BottomCenter);
        // The flame's foot sits 203 above the bottom edge, two units below the top of the 205-high
        // torch, so the two overlap without a gap.
        flame->setPosition(_W2 + (i == 0 ? -kTorchX : kTorchX), screenBottom - 203);
        flame->setSequence("fireSequence");
        flame->play();
        g->insert(flame);
        drawn->flames[i] = flame;
        // Height swings between 85 x 1.5 = 127.5 and 85 x 0.7 = 59.5, width between 52 and 40.
        AnimationPhase bigger{"pulseBigger", {{Prop::XScale, 1.3}, {Prop::YScale, 1.5}}, 4000};
        AnimationPhase smaller{"pulseSmaller", {{Prop::XScale, 1}, {Prop::YScale, 0.7}}, 4000};
        drawn->flamePulses[i] = EndlessAnimation::start(flame, bigger, smaller);
      }
    }
    for (double dx : {-kTorchX, kTorchX})
      placedPicture(*g, "backgrounds/QUELL/torch_44x205.png", 44, 205, RefPoint::BottomCenter, _W2 + dx, screenBottom);
    placedPicture(*g, "backgrounds/QUELL/lava_temple_front_320x14.png", _W, 14, RefPoint::BottomCenter, _W2,
                  screenBottom);
    // Goes in last, so that it lies over the temple, flames and torches.
    if (auto filter = placedPicture(*g, "backgrounds/QUELL/lava_temple_filter_320x480.png", _W, _H, RefPoint::TopCenter,
                                    _W2, screenTop)) {
      // Starts midway between the two phases: the first moves alpha by 0.15, each later one by 0.3
      // in the same 4 seconds.
      filter->setAlpha(0.75);
      AnimationPhase lighter{"pulseToLighter", {{Prop::Alpha, 0.6}}, 4000};
      AnimationPhase darker{"pulseToDarker", {{Prop::Alpha, 0.9}}, 4000};
      drawn->filterPulse = EndlessAnimation::start(filter, lighter, darker);
    }
    view.insert(g);
    return g;
  };
  s.level_bg_pause_function = [drawn] {
    drawn->forFlames([](Sprite& f) { f.pause(); });
    drawn->forPulses([](EndlessAnimation& a) { a.pause(); });
  };
  s.level_bg_unpause_function = [drawn] {
    drawn->forFlames([](Sprite& f) { f.play(); });
    drawn->forPulses([](EndlessAnimation& a) { a.resume(); });
  };
  // Stopped pulses ignore a later resume; only a new draw starts fresh ones.
  s.level_bg_stop_function = [drawn] {
    drawn->forFlames([](Sprite& f) { f.pause(); });
    drawn->forPulses([](EndlessAnimation& a) { a.stop(); });
  };
  // The pulses end in the dim, so that it holds.
  s.level_bg_dim_function = [drawn](double delay, double time) {
    // The dim holds the filter at the darker end of its pulse, 0.9, while the flames shrink below
    // their usual low, to half height. Their frames go on playing.
    if (drawn->filterPulse) drawn->filterPulse->settle("bg_dim", {{Prop::Alpha, 0.9}}, delay, time);
    // Each flame needs its own name, or the second fade would replace the first one's entry in
    // transitionStash.
    const char* names[] = {"spriteAdim", "spriteBdim"};
    for (int i = 0; i < 2; ++i)
      if (drawn->flamePulses[i])
        drawn->flamePulses[i]->settle(names[i], {{Prop::XScale, 1}, {Prop::YScale, 0.5}}, delay, time);
  };
  s.level_bg_dispose_function = [drawn] { drawn->flameSheet = nullptr; };
}

}  // namespace pellimar
