#pragma once
// Touches, the back key, typed text and the accelerometer. Touches go to the topmost
// shown object under the finger that has a listener; an unhandled touch falls through
// to what lies beneath and finally to the global listeners; what a group's clip hides
// takes none. A focused object receives every later phase of its touch; its removal
// drops the focus silently, and a group around it may take a moving touch over (the
// holder then gets "cancelled"; see Group::interceptTouch). Typed text and
// editing keys go to the one text target that holds the keyboard focus; the system's
// text input (and its on-screen keyboard) runs only while one does. While a modal
// dialog holds the input, touches, keys and typed text reach nothing beneath it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class DisplayObject;
class Group;

struct TouchEvent {
  std::string phase;  // "began", "moved", "ended", "cancelled"
  double x = 0, y = 0, xStart = 0, yStart = 0;
  int id = 0;
  DisplayObject* target = nullptr;
};

struct KeyEvent {
  std::string keyName;  // "back", ...
  std::string phase;    // "down", "up"
};

struct AccelerometerEvent {
  double xGravity = 0, yGravity = 0, zGravity = 0;
  double xInstant = 0, yInstant = 0, zInstant = 0;
};

enum class EditKey { Backspace, Delete, Left, Right, Home, End, Return, Paste };

// What takes typed text while it holds the keyboard focus (a text box).
class TextInputTarget {
 public:
  virtual ~TextInputTarget() = default;
  virtual void onTextInput(const std::string& utf8) = 0;
  // The input method's uncommitted text; empty when the composition ends.
  virtual void onTextEditing(const std::string& composition, int cursor) = 0;
  virtual void onEditKey(EditKey key) = 0;
  virtual void onKeyboardFocusLost() = 0;
  // The object whose touches keep the focus; a touch that begins anywhere else drops it.
  virtual const DisplayObject* focusObject() const = 0;
};

template <class Fn>
class ListenerList {
 public:
  int add(Fn fn) {
    items_.emplace_back(next_, std::move(fn));
    return next_++;
  }
  void remove(int id) {
    for (auto it = items_.begin(); it != items_.end(); ++it)
      if (it->first == id) {
        items_.erase(it);
        return;
      }
  }
  bool has(int id) const {
    for (auto& i : items_)
      if (i.first == id) return true;
    return false;
  }
  // Snapshot, so listeners may add or remove listeners while being called.
  std::vector<std::pair<int, Fn>> snapshot() const { return items_; }
  size_t size() const { return items_.size(); }
  void clear() { items_.clear(); }

 private:
  std::vector<std::pair<int, Fn>> items_;
  int next_ = 1;
};

class Input {
 public:
  void setFocus(DisplayObject* obj, int touchId = 0);
  DisplayObject* focus(int touchId = 0) const;

  int addTouchListener(std::function<bool(TouchEvent&)> fn) { return touch_.add(std::move(fn)); }
  void removeTouchListener(int id) { touch_.remove(id); }
  int addKeyListener(std::function<bool(const KeyEvent&)> fn) { return keys_.add(std::move(fn)); }
  int addAccelerometerListener(std::function<void(const AccelerometerEvent&)> fn) { return accel_.add(std::move(fn)); }
  void removeAccelerometerListener(int id) { accel_.remove(id); }

  // Gives the keyboard focus to target (nullptr: to nobody); the one losing it is told.
  void setKeyboardFocus(const std::shared_ptr<TextInputTarget>& target);
  // Drops the focus only when target holds it (safe from a destructor).
  void releaseKeyboardFocus(const TextInputTarget* target);
  TextInputTarget* keyboardFocus() const;
  // False when no target holds the focus (the input is dropped).
  bool dispatchTextInput(const std::string& utf8);
  bool dispatchTextEditing(const std::string& composition, int cursor);
  bool dispatchEditKey(EditKey key);

  void dispatchTouch(Group& root, const std::string& phase, double x, double y, int id = 0);
  bool dispatchKey(const std::string& name, const std::string& phase);
  // A gravity reading in g; the instant change is worked out from the previous one.
  void dispatchAccelerometer(double gx, double gy, double gz);

  std::string orientation() const { return orientation_; }
  void setOrientation(std::string o) { orientation_ = std::move(o); }
  // While blocked (a scene change is fading), touches are dropped.
  void setBlocked(bool b) { blocked_ = b; }
  bool blocked() const { return blocked_; }
  // Asked at every touch, key and typed text: while it answers true they reach nothing,
  // and a touch in progress is cancelled for its holder.
  void setHeldWhile(std::function<bool()> held) { held_ = std::move(held); }
  bool held() const { return held_ && held_(); }
  size_t touchListenerCount() const { return touch_.size(); }

 private:
  struct Track {
    double xStart = 0, yStart = 0;
    std::weak_ptr<DisplayObject> focus;
    bool hasFocus = false;
  };
  std::map<int, Track> tracks_;
  std::weak_ptr<TextInputTarget> keyboard_;
  const TextInputTarget* keyboardRaw_ = nullptr;  // identifies the holder while it is being destroyed
  ListenerList<std::function<bool(TouchEvent&)>> touch_;
  ListenerList<std::function<bool(const KeyEvent&)>> keys_;
  ListenerList<std::function<void(const AccelerometerEvent&)>> accel_;
  AccelerometerEvent last_;
  std::string orientation_ = "portrait";
  bool blocked_ = false;
  std::function<bool()> held_;
};

// Objects under (x, y) that take touches, topmost first.
std::vector<std::shared_ptr<DisplayObject>> hitTest(Group& root, double x, double y);

}  // namespace platform
