#pragma once
// The display list: groups, images, rectangles, lines, system-font texts and sprites.
// Objects are shared; removing one marks it (and its children) removed, drops its
// physics body and detaches it, but memory stays valid while anyone holds it, so an
// object may remove itself inside its own handler.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"

class b2Body;

namespace platform {

class Group;
class Renderer;
struct Texture;
struct TouchEvent;

// Returns true when the touch was handled; false lets it fall through to what lies beneath.
using TouchListener = std::function<bool(TouchEvent&)>;

enum class Prop { X, Y, Rotation, XScale, YScale, Alpha, Width, Height, XReference, YReference };

enum class RefPoint { Center, TopLeft, TopCenter, TopRight, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  virtual ~DisplayObject();

  double x() const { return x_; }
  double y() const { return y_; }
  double rotation() const { return rotation_; }
  void setX(double v);
  void setY(double v);
  void setPosition(double x, double y);
  void setRotation(double deg);  // clockwise degrees, never normalised
  void translate(double dx, double dy) { setPosition(x_ + dx, y_ + dy); }

  double xScale() const { return xScale_; }
  double yScale() const { return yScale_; }
  void setScale(double sx, double sy) { xScale_ = sx; yScale_ = sy; }
  void setXScale(double s) { xScale_ = s; }
  void setYScale(double s) { yScale_ = s; }

  double alpha() const { return alpha_; }
  void setAlpha(double a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
  bool isVisible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }

  // The reference point: the local point that sits at (x, y) and about which the
  // object turns and scales. Changing it keeps the object where it is on screen.
  double xReference() const { return xRef_; }
  double yReference() const { return yRef_; }
  void setReference(double rx, double ry);
  void setReferencePoint(RefPoint p);

  // Tint multiplied into images and texts (white = none).
  const Color& tint() const { return tint_; }
  void setFillColor(double r, double g, double b, double a = 1) { tint_ = {r, g, b, a}; }

  virtual double width() const { return localBounds().width(); }
  virtual double height() const { return localBounds().height(); }
  virtual void setWidth(double) {}
  virtual void setHeight(double) {}

  double prop(Prop p) const;
  void setProp(Prop p, double v);

  // Geometry in the object's own coordinates (before the reference offset).
  virtual Bounds localBounds() const = 0;
  Affine localTransform() const;  // own coordinates -> parent coordinates
  Affine contentTransform() const;  // own coordinates -> content coordinates
  Bounds contentBounds() const;  // axis-aligned, rotation included
  Vec2 localToContent(double lx, double ly) const { return contentTransform().apply(lx, ly); }
  Vec2 contentToLocal(double cx, double cy) const { return contentTransform().inverse().apply(cx, cy); }

  Group* parent() const { return parent_; }
  // Removes the object and everything in it from the display; safe inside a handler.
  void removeSelf();
  bool isRemoved() const { return removed_; }
  // Visible and every ancestor visible, and attached under the display root.
  bool isShownOnStage() const;

  std::string name;
  TouchListener touch;

  // Physics body, when it has one (set by the physics module).
  b2Body* body() const { return body_; }

  virtual void draw(Renderer& r, const Affine& toPixels, double alpha) = 0;
  virtual bool isGroup() const { return false; }

 protected:
  friend class Group;
  friend class Physics;
  virtual void markRemoved();

  double x_ = 0, y_ = 0, rotation_ = 0, xScale_ = 1, yScale_ = 1, alpha_ = 1;
  double xRef_ = 0, yRef_ = 0;
  bool visible_ = true, removed_ = false;
  Color tint_;
  Group* parent_ = nullptr;
  b2Body* body_ = nullptr;

 private:
  void bodyFollow();
};

using ObjectPtr = std::shared_ptr<DisplayObject>;

class Group : public DisplayObject {
 public:
  ~Group() override;
  // Puts obj on top of this group (taking it out of any other group first).
  void insert(const ObjectPtr& obj);
  void insertAt(size_t index, const ObjectPtr& obj);
  int numChildren() const { return static_cast<int>(children_.size()); }
  // 0-based child index.
  const ObjectPtr& child(int i) const { return children_[static_cast<size_t>(i)]; }
  const std::vector<ObjectPtr>& children() const { return children_; }
  void toFront(DisplayObject* obj);
  int indexOf(const DisplayObject* obj) const;
  // Detaches without removing (used when moving an object to another group).
  ObjectPtr detach(DisplayObject* obj);

  // A clip rectangle in the group's own coordinates: its children draw only inside it
  // (and inside any clip around the group; a turned group draws within the upright box
  // around it), and touches outside it don't reach them.
  void setClip(double x0, double y0, double x1, double y1);
  const Bounds& clip() const { return clip_; }  // empty: no clip
  bool clipContains(double contentX, double contentY) const;

  // Sees the "moved" phases of a touch that an object inside the group holds the focus
  // of. Returning true takes the touch over: the holder gets a "cancelled" phase and
  // the group's own touch listener gets this and every later phase.
  TouchListener interceptTouch;

  Bounds localBounds() const override;
  void draw(Renderer& r, const Affine& toPixels, double alpha) override;
  bool isGroup() const override { return true; }

 protected:
  void markRemoved() override;

 private:
  std::vector<ObjectPtr> children_;
  Bounds clip_;
};

using GroupPtr = std::shared_ptr<Group>;

// A picture drawn at a given size (optionally a sub-rectangle of its texture).
class Image : public DisplayObject {
 public:
  Image(std::shared_ptr<Texture> tex, double w, double h);
  double width() const override { return w_; }
  double height() const override { return h_; }
  void setWidth(double w) override { w_ = w; }
  void setHeight(double h) override { h_ = h; }
  // Source rectangle in texture pixels; all zero = whole texture.
  void setSourceRect(int sx, int sy, int sw, int sh) { src_[0] = sx; src_[1] = sy; src_[2] = sw; src_[3] = sh; }
  const std::shared_ptr<Texture>& texture() const { return tex_; }
  const std::string& fileName() const { return file_; }
  void setFileName(std::string f) { file_ = std::move(f); }

  Bounds localBounds() const override;
  void draw(Renderer& r, const Affine& toPixels, double alpha) override;

 protected:
  std::shared_ptr<Texture> tex_;
  double w_, h_;
  int src_[4] = {0, 0, 0, 0};
  std::string file_;
};

class RectShape : public DisplayObject {
 public:
  RectShape(double w, double h) : w_(w), h_(h) {}
  double width() const override { return w_; }
  double height() const override { return h_; }
  void setWidth(double w) override { w_ = w; }
  void setHeight(double h) override { h_ = h; }
  void setFill(Color c) { fill_ = c; }
  void setStroke(Color c, double width) { stroke_ = c; strokeWidth_ = width; }
  const Color& fill() const { return fill_; }

  Bounds localBounds() const override;
  void draw(Renderer& r, const Affine& toPixels, double alpha) override;

 private:
  double w_, h_;
  Color fill_{1, 1, 1, 1};
  Color stroke_{0, 0, 0, 0};
  double strokeWidth_ = 0;
};

class Line : public DisplayObject {
 public:
  Line(double x1, double y1, double x2, double y2);
  void append(double x, double y) { pts_.push_back({x, y}); }
  void setColor(Color c) { color_ = c; }
  void setStrokeWidth(double w) { width_ = w; }
  Bounds localBounds() const override;
  void draw(Renderer& r, const Affine& toPixels, double alpha) override;

 private:
  std::vector<Vec2> pts_;
  Color color_{1, 1, 1, 1};
  double width_ = 1;
};

// A text in a system (TrueType) font, centred on its reference point.
class Text : public DisplayObject {
 public:
  Text(std::string text, std::string font, double size);
  ~Text() override;
  void setText(std::string t);
  const std::string& text() const { return text_; }
  void setTextColor(Color c) { color_ = c; }
  Bounds localBounds() const override;
  void draw(Renderer& r, const Affine& toPixels, double alpha) override;

 private:
  void measure() const;
  std::string text_, font_;
  double size_;
  Color color_{1, 1, 1, 1};
  mutable double w_ = -1, h_ = 0;
  mutable std::shared_ptr<Texture> cache_;
  mutable double cacheScale_ = 0;
};

// Frames of a sprite sheet and named sequences over them.
struct SpriteSheet {
  std::shared_ptr<Texture> texture;
  struct Frame {
    int x, y, w, h;
  };
  std::vector<Frame> frames;
  struct Sequence {
    std::string name;
    std::vector<int> frames;  // 0-based frame indices
    double timeMs = 1000;     // time for the whole sequence
    int loopCount = 0;        // 0 = endless
  };
  std::vector<Sequence> sequences;
  // A sheet of uniform frames laid out row by row.
  static std::shared_ptr<SpriteSheet> uniform(std::shared_ptr<Texture> tex, int fw, int fh, int count);
};

class Sprite : public Image {
 public:
  Sprite(std::shared_ptr<SpriteSheet> sheet, double w, double h);
  void setSequence(const std::string& name);
  void play();
  void pause();
  bool isPlaying() const { return playing_; }
  int frame() const { return frame_; }
  void setFrame(int f);
  // Advanced by the engine every frame.
  void advance(double nowMs);
  void draw(Renderer& r, const Affine& toPixels, double alpha) override;

 private:
  std::shared_ptr<SpriteSheet> sheet_;
  const SpriteSheet::Sequence* seq_ = nullptr;
  bool playing_ = false;
  double startMs_ = -1;
  int frame_ = 0;
};

template <class T, class... A>
std::shared_ptr<T> make(A&&... a) {
  return std::make_shared<T>(std::forward<A>(a)...);
}

}  // namespace platform
