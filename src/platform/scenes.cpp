/*
 * Builds scenes from their factories on first use and switches between them in update().
 * gotoScene() only notes the request, which update() carries out at once or between two half
 * fades. Scene objects last as long as the manager; purgeOthers() drops only their views.
 */
#include "platform/scenes.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/display.h"

namespace platform {

SceneManager::~SceneManager() = default;

void SceneManager::registerScene(const std::string& name, std::function<std::unique_ptr<Scene>()> factory) {
  factories_[name] = std::move(factory);
}

Scene* SceneManager::scene(const std::string& name) const {
  auto it = scenes_.find(name);
  return it == scenes_.end() ? nullptr : it->second.get();
}

Scene& SceneManager::instance(const std::string& name) {
  auto& s = scenes_[name];
  // at() throws for an unregistered name; gotoScene() keeps such names out.
  if (!s) s = factories_.at(name)();
  return *s;
}

void SceneManager::gotoScene(const std::string& name, double fadeMs) {
  if (!has(name)) {
    std::fprintf(stderr, "no scene named %s\n", name.c_str());
    return;
  }
  // A later request replaces one not yet carried out, even during the fade out; one made during
  // the fade in waits for its end.
  pending_ = name;
  pendingFade_ = fadeMs;
}

void SceneManager::purgeOthers() {
  for (auto& [name, s] : scenes_) {
    if (name == current_ || !s->view_) continue;
    // The handler runs while the view is still in place. The next visit gets a new view and
    // created() again.
    s->destroyed(*s->view_);
    s->view_->removeSelf();
    s->view_.reset();
  }
}

void SceneManager::exitCurrent() {
  Scene* s = current();
  if (s && s->view_) s->exited(*s->view_);
}

void SceneManager::switchTo(const std::string& name) {
  if (Scene* old = current()) {
    if (old->view_) {
      old->exited(*old->view_);
      if (old->view_) old->view_->setVisible(false);
    }
  }
  previous_ = current_;
  current_ = name;
  ++changes_;
  // The names have already changed here, so created() and entered() see the new scene as current.
  Scene& s = instance(name);
  if (!s.view_) {
    s.view_ = std::make_shared<Group>();
    s.view_->name = "view:" + name;
    layer_.insert(s.view_);
    s.created(*s.view_);
  }
  s.view_->setVisible(true);
  layer_.toFront(s.view_.get());
  s.entered(*s.view_);
}

void SceneManager::update(double now) {
  if (phase_ == Phase::Idle && !pending_.empty()) {
    half_ = pendingFade_ / 2;
    phaseStart_ = now;
    phase_ = Phase::Out;
    if (!current() || half_ <= 0) {
      std::string next = pending_;
      // Cleared before the switch, so that a gotoScene() called by a handler survives as the next
      // request.
      pending_.clear();
      switchTo(next);
      if (Scene* s = current(); s && s->view_) s->view_->setAlpha(half_ > 0 ? 0 : 1);
      phase_ = half_ > 0 ? Phase::In : Phase::Idle;
      phaseStart_ = now;
      return;
    }
  }
  if (phase_ == Phase::Out) {
    // With a 400 ms fade half_ is 200: after 50 ms t is 0.25 and alpha 0.75.
    double t = (now - phaseStart_) / half_;
    Scene* s = current();
    if (s && s->view_) s->view_->setAlpha(1 - std::min(t, 1.0));
    if (t >= 1) {
      std::string next = pending_;
      pending_.clear();
      if (s && s->view_) s->view_->setAlpha(1);
      switchTo(next);
      if (Scene* n = current(); n && n->view_) n->view_->setAlpha(0);
      phase_ = Phase::In;
      phaseStart_ = now;
    }
  } else if (phase_ == Phase::In) {
    double t = (now - phaseStart_) / half_;
    Scene* s = current();
    if (s && s->view_) s->view_->setAlpha(std::min(t, 1.0));
    if (t >= 1) phase_ = Phase::Idle;
  }
}

}  // namespace platform
