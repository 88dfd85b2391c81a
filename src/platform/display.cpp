/*
 * Places, measures and draws a tree of display objects. localTransform() turns an object's
 * position, turn, scale and reference point into a matrix; drawing multiplies these matrices and
 * the alphas on the way down from group to child, while contentTransform() climbs from child to
 * root for bounds and touch tests. A group shares ownership of its children and a child points
 * back through a plain parent_, so code that inserts, detaches or destroys must keep the two in
 * step. Setters of position and rotation also pass the new pose to the physics body. Texts and
 * sprites refresh their cached texture or current frame as they are drawn.
 */
#include "platform/display.h"

#include <SDL.h>

#include <algorithm>

#include "platform/clock.h"
#include "platform/physics.h"
#include "platform/renderer.h"

namespace platform {

DisplayObject::~DisplayObject() {
  if (body_) Physics::destroyBodyOf(*this);
}

void DisplayObject::bodyFollow() {
  if (body_) Physics::moveBodyTo(*this);
}

void DisplayObject::setX(double v) {
  x_ = v;
  bodyFollow();
}
void DisplayObject::setY(double v) {
  y_ = v;
  bodyFollow();
}
void DisplayObject::setPosition(double x, double y) {
  x_ = x;
  y_ = y;
  bodyFollow();
}
void DisplayObject::setRotation(double deg) {
  rotation_ = deg;
  bodyFollow();
}

// The new position is worked out with the old reference still in force, so the fields may change
// only afterwards. An unturned, unscaled object at (100, 50) whose reference goes from (0, 0) to
// (10, 0) ends up with its position at (110, 50).
void DisplayObject::setReference(double rx, double ry) {
  // Keep the object in place: the new reference point's parent position becomes (x, y).
  Vec2 p = localTransform().apply(rx, ry);
  xRef_ = rx;
  yRef_ = ry;
  x_ = p.x;
  y_ = p.y;
  bodyFollow();
}

void DisplayObject::setReferencePoint(RefPoint p) {
  Bounds b = localBounds();
  // An object without extent, such as a group with no children, counts as the single point (0, 0).
  if (b.empty) b.add(0, 0);
  double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
  double rx = cx, ry = cy;
  switch (p) {
    case RefPoint::Center: break;
    case RefPoint::TopLeft: rx = b.xMin; ry = b.yMin; break;
    case RefPoint::TopCenter: ry = b.yMin; break;
    case RefPoint::TopRight: rx = b.xMax; ry = b.yMin; break;
    case RefPoint::CenterLeft: rx = b.xMin; break;
    case RefPoint::CenterRight: rx = b.xMax; break;
    case RefPoint::BottomLeft: rx = b.xMin; ry = b.yMax; break;
    case RefPoint::BottomCenter: ry = b.yMax; break;
    case RefPoint::BottomRight: rx = b.xMax; ry = b.yMax; break;
  }
  setReference(rx, ry);
}

double DisplayObject::prop(Prop p) const {
  switch (p) {
    case Prop::X: return x_;
    case Prop::Y: return y_;
    case Prop::Rotation: return rotation_;
    case Prop::XScale: return xScale_;
    case Prop::YScale: return yScale_;
    case Prop::Alpha: return alpha_;
    case Prop::Width: return width();
    case Prop::Height: return height();
    case Prop::XReference: return xRef_;
    case Prop::YReference: return yRef_;
  }
  return 0;
}

// Position, rotation, alpha and size go through their setters, so the body follows and alpha is
// clamped to 0..1. The reference is written directly, so unlike with setReference() the object
// shifts under its unchanged (x, y). Width and height have no effect on types that keep the empty
// base setters, such as groups, lines and texts.
void DisplayObject::setProp(Prop p, double v) {
  switch (p) {
    case Prop::X: setX(v); break;
    case Prop::Y: setY(v); break;
    case Prop::Rotation: setRotation(v); break;
    case Prop::XScale: xScale_ = v; break;
    case Prop::YScale: yScale_ = v; break;
    case Prop::Alpha: setAlpha(v); break;
    case Prop::Width: setWidth(v); break;
    case Prop::Height: setHeight(v); break;
    case Prop::XReference: xRef_ = v; break;
    case Prop::YReference: yRef_ = v; break;
  }
}

Affine DisplayObject::localTransform() const {
  Affine m = Affine::make(x_, y_, rotation_, xScale_, yScale_);
  // The shift by minus the reference applies first, so the reference point lands on (x, y). With
  // reference (10, 0), position (100, 50) and scale 2, local (10, 0) goes to (100, 50) and local
  // (15, 0) to (110, 50).
  return m * Affine{1, 0, 0, 1, -xRef_, -yRef_};
}

Affine DisplayObject::contentTransform() const {
  Affine m = localTransform();
  // Each ancestor multiplies on the left, since its transform applies after those of the objects
  // inside it.
  for (const Group* p = parent_; p; p = p->parent_) m = p->localTransform() * m;
  return m;
}

namespace {
Bounds intersection(const Bounds& a, const Bounds& b) {
  Bounds out;
  if (a.empty || b.empty) return out;
  double x0 = std::max(a.xMin, b.xMin), y0 = std::max(a.yMin, b.yMin);
  double x1 = std::min(a.xMax, b.xMax), y1 = std::min(a.yMax, b.yMax);
  // The test is strict, so boxes that merely touch still give a box, of zero width or height.
  if (x0 > x1 || y0 > y1) return out;
  out.add(x0, y0);
  out.add(x1, y1);
  return out;
}
}  // namespace

Bounds DisplayObject::contentBounds() const {
  Bounds local = localBounds();
  if (local.empty) return {};
  if (isGroup()) {
    // A group's box is the union of its children's boxes, cut to its clip.
    auto* g = static_cast<const Group*>(this);
    Bounds out;
    // Each child maps its own shape straight to content coordinates. Mapping the group's combined
    // box instead would put a box around a box and come out too large when the group is turned.
    for (const auto& c : g->children()) out.add(c->contentBounds());
    if (!g->clip().empty) out = intersection(out, mapped(g->clip(), contentTransform()));
    return out;
  }
  return mapped(local, contentTransform());
}

// A second call does nothing. The object must be owned by a shared_ptr, or shared_from_this()
// throws. Without the extra reference, detach() could drop the last owner and markRemoved() would
// run on a destroyed object.
void DisplayObject::removeSelf() {
  if (removed_) return;
  auto keep = shared_from_this();  // stays valid until the caller's handler returns
  if (parent_) parent_->detach(this);
  markRemoved();
}

void DisplayObject::markRemoved() {
  removed_ = true;
  if (body_) Physics::destroyBodyOf(*this);
  // Dropping the listener also releases whatever it captured, which may include a pointer to this
  // very object.
  touch = nullptr;
}

bool DisplayObject::isShownOnStage() const {
  const DisplayObject* o = this;
  for (; o; o = o->parent_) {
    if (!o->visible_ || o->removed_) return false;
    // Only the root that Engine::init names "__stage__" counts, so a detached tree is not shown
    // however visible its objects are.
    if (!o->parent_) return o->name == "__stage__";
  }
  return false;
}

// ---- Group

Group::~Group() {
  // Children that outlive their group (someone still holds them) must not point back at it.
  for (auto& c : children_) c->parent_ = nullptr;
}

void Group::insert(const ObjectPtr& obj) {
  if (!obj || obj.get() == this) return;
  // obj may refer to an element of the old parent's own child list, as child() returns one.
  // detach() erases that element, so a copy has to be taken first.
  ObjectPtr keep = obj;
  if (obj->parent_) obj->parent_->detach(obj.get());
  children_.push_back(keep);
  keep->parent_ = this;
}

void Group::insertAt(size_t index, const ObjectPtr& obj) {
  if (!obj || obj.get() == this) return;
  ObjectPtr keep = obj;
  if (obj->parent_) obj->parent_->detach(obj.get());
  // The index is applied after detaching. With children A, B, C, insertAt(2, A) first leaves B, C
  // and then gives B, C, A. An index past the end appends.
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<long>(index), keep);
  keep->parent_ = this;
}

int Group::indexOf(const DisplayObject* obj) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == obj) return static_cast<int>(i);
  return -1;
}

// Returns the owning pointer, so the object survives being erased from the list, or null when obj
// is not a child here. It is not marked removed and keeps its body and listeners.
ObjectPtr Group::detach(DisplayObject* obj) {
  int i = indexOf(obj);
  if (i < 0) return nullptr;
  ObjectPtr p = children_[static_cast<size_t>(i)];
  children_.erase(children_.begin() + i);
  p->parent_ = nullptr;
  return p;
}

void Group::toFront(DisplayObject* obj) {
  ObjectPtr p = detach(obj);
  if (p) {
    children_.push_back(p);
    p->parent_ = this;
  }
}

Bounds Group::localBounds() const {
  Bounds b;
  // Hidden children count towards the box too.
  for (const auto& c : children_) b.add(mapped(c->localBounds(), c->localTransform()));
  return clip_.empty ? b : intersection(b, clip_);
}

void Group::setClip(double x0, double y0, double x1, double y1) {
  // Start from an empty box, because add() only extends what is already there.
  clip_ = Bounds{};
  clip_.add(x0, y0);
  clip_.add(x1, y1);
}

// Tests the point in the group's own coordinates, so a turned clip is tested as turned. Clips of
// outer groups are not looked at.
bool Group::clipContains(double cx, double cy) const {
  if (clip_.empty) return true;
  Vec2 p = contentToLocal(cx, cy);
  return clip_.contains(p.x, p.y);
}

// Children draw in list order, so later ones cover earlier ones. Alphas multiply on the way down:
// 0.5 on the group and 0.5 on a child draw the child at 0.25.
void Group::draw(Renderer& r, const Affine& toPixels, double alpha) {
  if (!visible_) return;
  Affine m = toPixels * localTransform();
  double a = alpha * alpha_;
  // A false result leaves without popClip(), so pushes and pops balance only if a failed push has
  // put nothing on the clip stack.
  if (!clip_.empty && !r.pushClip(clip_, m)) return;  // nothing of it is on screen
  // Copy: a child's draw never changes the list, but keep iteration safe anyway.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->draw(r, m, a);
  if (!clip_.empty) r.popClip();
}

void Group::markRemoved() {
  interceptTouch = nullptr;
  DisplayObject::markRemoved();
  // Children are marked directly rather than through removeSelf(), which would erase them from the
  // list being walked.
  for (auto& c : children_) {
    c->markRemoved();
    c->parent_ = nullptr;
  }
  children_.clear();
}

// ---- Image

Image::Image(std::shared_ptr<Texture> tex, double w, double h) : tex_(std::move(tex)), w_(w), h_(h) {}

Bounds Image::localBounds() const {
  Bounds b;
  b.add(-w_ / 2, -h_ / 2);
  b.add(w_ / 2, h_ / 2);
  return b;
}

void Image::draw(Renderer& r, const Affine& toPixels, double alpha) {
  if (!visible_ || !tex_) return;
  Affine m = toPixels * localTransform();
  r.drawTexture(*tex_, src_, -w_ / 2, -h_ / 2, w_ / 2, h_ / 2, m, tint_, alpha * alpha_);
}

// ---- RectShape

Bounds RectShape::localBounds() const {
  Bounds b;
  b.add(-w_ / 2, -h_ / 2);
  b.add(w_ / 2, h_ / 2);
  return b;
}

void RectShape::draw(Renderer& r, const Affine& toPixels, double alpha) {
  if (!visible_) return;
  Affine m = toPixels * localTransform();
  double a = alpha * alpha_;
  // The tint colours the fill only; the outline below keeps its own colour.
  Color f{fill_.r * tint_.r, fill_.g * tint_.g, fill_.b * tint_.b, fill_.a};
  r.fillQuad(-w_ / 2, -h_ / 2, w_ / 2, h_ / 2, m, f, a);
  if (strokeWidth_ > 0) {
    double x0 = -w_ / 2, y0 = -h_ / 2, x1 = w_ / 2, y1 = h_ / 2;
    r.strokeSegment({x0, y0}, {x1, y0}, strokeWidth_, m, stroke_, a);
    r.strokeSegment({x1, y0}, {x1, y1}, strokeWidth_, m, stroke_, a);
    r.strokeSegment({x1, y1}, {x0, y1}, strokeWidth_, m, stroke_, a);
    r.strokeSegment({x0, y1}, {x0, y0}, strokeWidth_, m, stroke_, a);
  }
}

// ---- Line

Line::Line(double x1, double y1, double x2, double y2) {
  pts_.push_back({x1, y1});
  pts_.push_back({x2, y2});
}

Bounds Line::localBounds() const {
  Bounds b;
  for (auto& p : pts_) b.add(p.x, p.y);
  return b;
}

void Line::draw(Renderer& r, const Affine& toPixels, double alpha) {
  if (!visible_) return;
  Affine m = toPixels * localTransform();
  for (size_t i = 1; i < pts_.size(); ++i) r.strokeSegment(pts_[i - 1], pts_[i], width_, m, color_, alpha * alpha_);
}

// ---- Text

Text::Text(std::string text, std::string font, double size) : text_(std::move(text)), font_(std::move(font)), size_(size) {}
Text::~Text() = default;

void Text::setText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  // A negative width means not measured yet; measure() fills it in again on the next use.
  w_ = -1;
  cache_.reset();
}

void Text::measure() const {
  if (w_ >= 0) return;
  w_ = 0;
  h_ = size_;
  if (Renderer* r = currentRenderer()) r->measureText(text_, font_, size_, w_, h_);
}

Bounds Text::localBounds() const {
  measure();
  Bounds b;
  b.add(-w_ / 2, -h_ / 2);
  b.add(w_ / 2, h_ / 2);
  return b;
}

void Text::draw(Renderer& r, const Affine& toPixels, double alpha) {
  if (!visible_ || text_.empty()) return;
  measure();
  // The glyphs are rendered at their final pixel size and rendered again when the scale changes.
  // Size 18 at scale 2.25 is 40.5 pixels, rounded to 41. A failed rendering leaves the cache
  // empty, so the next draw tries again.
  if (!cache_ || cacheScale_ != r.scale()) {
    cache_ = r.renderText(text_, font_, static_cast<int>(size_ * r.scale() + 0.5));
    cacheScale_ = r.scale();
  }
  if (!cache_) return;
  Affine m = toPixels * localTransform();
  Color c{color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a};
  int none[4] = {0, 0, 0, 0};
  r.drawTexture(*cache_, none, -w_ / 2, -h_ / 2, w_ / 2, h_ / 2, m, c, alpha * alpha_);
}

// ---- Sprites

std::shared_ptr<SpriteSheet> SpriteSheet::uniform(std::shared_ptr<Texture> tex, int fw, int fh, int count) {
  auto s = std::make_shared<SpriteSheet>();
  s->texture = tex;
  // Whole frames per row, at least 1 so that the divisions below hold. A texture 256 wide with
  // frames 64 wide has 4 columns, so frame 5 sits in column 1 of row 1.
  int cols = tex && fw > 0 ? std::max(1, tex->w / fw) : 1;
  for (int i = 0; i < count; ++i) s->frames.push_back({(i % cols) * fw, (i / cols) * fh, fw, fh});
  return s;
}

Sprite::Sprite(std::shared_ptr<SpriteSheet> sheet, double w, double h)
    : Image(sheet ? sheet->texture : nullptr, w, h), sheet_(std::move(sheet)) {
  setFrame(0);
}

void Sprite::setSequence(const std::string& name) {
  seq_ = nullptr;
  if (!sheet_) return;
  // With duplicate names the last one wins; an unknown name leaves no sequence, and advance() then
  // runs through the whole sheet. seq_ points into the sheet's vector, so that vector must not be
  // reallocated while a sprite uses it.
  for (auto& s : sheet_->sequences)
    if (s.name == name) seq_ = &s;
  startMs_ = -1;
  if (seq_ && !seq_->frames.empty()) setFrame(seq_->frames.front());
}

// Frames are counted from this moment, so playing after a pause starts over from the first frame.
void Sprite::play() {
  playing_ = true;
  startMs_ = nowMs();
}

void Sprite::pause() {
  // Bring the frame up to this moment first, since advance() does nothing once playing_ is false.
  advance(nowMs());
  playing_ = false;
}

void Sprite::setFrame(int f) {
  if (!sheet_ || sheet_->frames.empty()) return;
  frame_ = std::clamp(f, 0, static_cast<int>(sheet_->frames.size()) - 1);
  const auto& fr = sheet_->frames[static_cast<size_t>(frame_)];
  setSourceRect(fr.x, fr.y, fr.w, fr.h);
}

// Picks the frame from the time elapsed rather than stepping by one, so skipped draws don't slow
// the animation. Four frames in 1000 ms last 250 ms each, so at 600 ms k is 2, the third frame.
void Sprite::advance(double now) {
  if (!playing_ || !sheet_) return;
  std::vector<int> all;
  const std::vector<int>* frames = nullptr;
  double total = 1000;
  int loops = 0;
  if (seq_ && !seq_->frames.empty()) {
    frames = &seq_->frames;
    total = seq_->timeMs;
    loops = seq_->loopCount;
  } else {
    for (size_t i = 0; i < sheet_->frames.size(); ++i) all.push_back(static_cast<int>(i));
    frames = &all;
  }
  if (frames->empty() || total <= 0) return;
  double elapsed = now - startMs_;
  double perFrame = total / frames->size();
  long k = static_cast<long>(elapsed / perFrame);
  long n = static_cast<long>(frames->size());
  // A limited sequence stops on its last frame: with 4 frames and 2 loops, k reaching 8 holds
  // index 3.
  if (loops > 0 && k >= n * loops) {
    k = n - 1;
    playing_ = false;
  }
  setFrame((*frames)[static_cast<size_t>(k % n)]);
}

void Sprite::draw(Renderer& r, const Affine& toPixels, double alpha) {
  advance(nowMs());
  Image::draw(r, toPixels, alpha);
}

}  // namespace platform
