#pragma once
// Named scenes with created / entered / exited / destroyed handlers. A change of scene
// takes effect at the start of the next frame, fading the old view out and the new one
// in; touches are dropped while it fades.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

class Group;

class Scene {
 public:
  virtual ~Scene() = default;
  virtual void created(Group& view) {}
  virtual void entered(Group& view) {}
  virtual void exited(Group& view) {}
  virtual void destroyed(Group& view) {}
  const std::shared_ptr<Group>& view() const { return view_; }

 private:
  friend class SceneManager;
  std::shared_ptr<Group> view_;
};

class SceneManager {
 public:
  explicit SceneManager(Group& layer) : layer_(layer) {}
  ~SceneManager();
  void registerScene(const std::string& name, std::function<std::unique_ptr<Scene>()> factory);
  bool has(const std::string& name) const { return factories_.count(name) > 0; }
  void gotoScene(const std::string& name, double fadeMs = 0);
  // Discards the views of every scene but the current one.
  void purgeOthers();
  // Runs the exited handler of the current scene (used when the app ends).
  void exitCurrent();

  const std::string& currentName() const { return current_; }
  const std::string& previousName() const { return previous_; }
  Scene* current() const { return scene(current_); }
  Scene* scene(const std::string& name) const;
  bool transitioning() const { return phase_ != Phase::Idle || !pending_.empty(); }
  // Goes up at every change of scene: a late answer can tell whether the scene that
  // asked for it still shows.
  unsigned long changes() const { return changes_; }

  void update(double nowMs);

 private:
  enum class Phase { Idle, Out, In };
  void switchTo(const std::string& name);
  Scene& instance(const std::string& name);
  Group& layer_;
  std::map<std::string, std::function<std::unique_ptr<Scene>()>> factories_;
  std::map<std::string, std::unique_ptr<Scene>> scenes_;
  std::string current_, previous_;
  unsigned long changes_ = 0;
  std::string pending_;
  double pendingFade_ = 0;
  Phase phase_ = Phase::Idle;
  double phaseStart_ = 0, half_ = 0;
};

}  // namespace platform
