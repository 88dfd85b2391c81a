/*
 * Animates popups by tweening position and scale together, keeping the handles in transitionStash
 * under fixed names so that closing can find the opening tween.
 */
#include "app/popups.h"

#include "app/layout.h"
#include "app/stash.h"

namespace pellimar {

using namespace platform;

void growPopup(const std::shared_ptr<Group>& popup, double fromX, double fromY) {
  popup->setPosition(fromX, fromY);
  popup->setScale(0.01, 0.01);
  TweenParams p;
  p.to(Prop::X, _W2).to(Prop::Y, _H2).to(Prop::XScale, 1).to(Prop::YScale, 1);
  p.time = 150;
  transitionStash["popupGrow"] = trackedTo(popup, p);
}

void shrinkPopup(const std::shared_ptr<Group>& popup, double toX, double toY) {
  // Both tweens drive the same four properties, so a grow still running has to stop or it would
  // work against the shrink.
  if (auto it = transitionStash.find("popupGrow"); it != transitionStash.end()) cancelTracked(it->second);
  for (auto& c : popup->children()) c->touch = nullptr;
  TweenParams p;
  p.to(Prop::X, toX).to(Prop::Y, toY).to(Prop::XScale, 0.01).to(Prop::YScale, 0.01);
  p.time = 150;
  p.onComplete = [](DisplayObject& o) { o.removeSelf(); };
  transitionStash["popupShrink"] = trackedTo(popup, p);
}

}  // namespace pellimar
