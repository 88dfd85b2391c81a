/*
 * Lists of many rows stay cheap because a row's display objects are built when it enters the view
 * and removed once it lies far outside. Touches and the per-frame update both move the content
 * through setOffset, which clamps the position and then lets refreshRows render or drop rows. A
 * touch begins a drag, the drag leaves a release speed, and update spends that speed as a fling.
 * rows_ and rendered_ must agree: an index is in rendered_ exactly while its entry in rows_ is not
 * null.
 */
#include "platform/table_view.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/input.h"

namespace platform {

namespace {
// How far the finger moves before the rows follow it and a row's button lets go.
constexpr double kDragThreshold = 8;
// The fling keeps this share of its speed every sixtieth of a second.
constexpr double kFriction = 0.935;
// The slowdown is raised to the power of elapsed time over this step, so it does not depend on the
// frame rate: a frame of 33.3 ms keeps 0.935 squared, about 0.874, of the speed.
constexpr double kFrictionStepMs = 1000.0 / 60;
constexpr double kStopVelocity = 0.01;
// The release speed is the finger's over its last stretch of this length.
constexpr double kVelocityWindowMs = 100;
}  // namespace

// build needs shared_from_this, which works only once a shared_ptr owns the table, so it cannot
// run in the constructor.
std::shared_ptr<TableView> TableView::create(TableViewOptions opts) {
  std::shared_ptr<TableView> t(new TableView(std::move(opts)));
  t->build();
  return t;
}

// A row height of at least 1 keeps the divisions in refreshRows finite, and a speed cap of 0 or
// more keeps the bounds of the release clamp in order.
TableView::TableView(TableViewOptions opts) : opts_(std::move(opts)) {
  opts_.rowHeight = std::max(opts_.rowHeight, 1.0);
  opts_.maxVelocity = std::max(opts_.maxVelocity, 0.0);
}

TableView::~TableView() { stopListening(); }

void TableView::build() {
  setClip(0, 0, opts_.width, opts_.height);
  auto bg = make<RectShape>(opts_.width, opts_.height);
  bg->setFill(opts_.background);
  bg->setPosition(opts_.width / 2, opts_.height / 2);
  insert(bg);
  content_ = make<Group>();
  insert(content_);

  // The callbacks hold the table weakly: a strong pointer stored in the table's own handlers would
  // keep it alive for good.
  std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(shared_from_this());
  touch = [weak](TouchEvent& e) {
    auto t = weak.lock();
    return t && t->onTouch(e);
  };
  interceptTouch = [weak](TouchEvent& e) {
    auto t = weak.lock();
    return t && t->takeOver(e);
  };
  if (Engine* engine = Engine::instance()) {
    lastUpdateMs_ = nowMs();
    frameListener_ = engine->addFrameListener([weak] {
      if (auto t = weak.lock()) t->update();
    });
  }
}

// Reached from both removal and destruction; the zero id makes the second call do nothing.
void TableView::stopListening() {
  if (frameListener_ == 0) return;
  if (Engine* engine = Engine::instance()) engine->removeFrameListener(frameListener_);
  frameListener_ = 0;
}

void TableView::markRemoved() {
  stopListening();
  Group::markRemoved();
}

int TableView::insertRow() {
  rows_.push_back(nullptr);
  refreshRows();
  return rowCount() - 1;
}

void TableView::deleteAllRows() {
  // Both lists are moved out first, so the table already counts no rows when onRowDrop hears of
  // the old ones.
  auto old = std::move(rows_);
  auto rendered = std::move(rendered_);
  rows_.clear();
  rendered_.clear();
  for (int i : rendered) old[static_cast<size_t>(i)]->removeSelf();
  if (opts_.onRowDrop)
    for (int i : rendered) opts_.onRowDrop(i);
}

// With rows of 40, index 5 asks for an offset of -200; ten such rows in a table 300 high stop it
// at -100.
void TableView::scrollToIndex(int index) {
  velocity_ = 0;
  setOffset(-std::max(index, 0) * opts_.rowHeight);
  if (drag_) {
    // The finger keeps dragging from here.
    drag_->anchorOffset = offset_;
    // A drag just taken from a button has no samples until its first move.
    if (!drag_->samples.empty()) drag_->anchorY = drag_->samples.back().y;
  }
}

Group* TableView::rowView(int index) const {
  if (index < 0 || index >= rowCount()) return nullptr;
  return rows_[static_cast<size_t>(index)].get();
}

// Rows that do not fill the table give 0 here, so they cannot scroll at all.
double TableView::minOffset() const { return std::min(0.0, opts_.height - rowCount() * opts_.rowHeight); }

// Rows are refreshed even when the offset stays the same, since the row count may have changed.
void TableView::setOffset(double offset) {
  offset_ = std::clamp(offset, minOffset(), 0.0);
  content_->setY(offset_);
  refreshRows();
}

void TableView::update() {
  double now = nowMs(), dt = now - lastUpdateMs_;
  lastUpdateMs_ = now;
  // A finger that has not yet crossed the threshold does not count as dragging here, but startDrag
  // has already zeroed the speed.
  if (velocity_ != 0 && !(drag_ && drag_->active) && dt > 0) {
    double want = offset_ + velocity_ * dt;
    setOffset(want);
    velocity_ *= std::pow(kFriction, dt / kFrictionStepMs);
    // A fling that reaches the first or last row stops there.
    if (std::abs(velocity_) < kStopVelocity || offset_ != want) velocity_ = 0;
  } else {
    setOffset(offset_);  // rows may have gone since the last frame
  }
}

void TableView::startDrag(int touchId, double startY) {
  velocity_ = 0;
  Drag d;
  d.touchId = touchId;
  d.startY = d.anchorY = startY;
  d.anchorOffset = offset_;
  drag_ = std::move(d);
}

void TableView::dropStaleDrag() {
  // A touch that ended while input was blocked never told us.
  if (drag_ && Engine::get().input().focus(drag_->touchId) != this) drag_.reset();
}

// Takes a touch that began on a row's content. The drag starts from the touch's first position, so
// the next move is already past the threshold and turns it active.
bool TableView::takeOver(TouchEvent& e) {
  dropStaleDrag();
  if (drag_ || std::abs(e.y - e.yStart) <= kDragThreshold) return false;
  startDrag(e.id, e.yStart);
  return true;  // the move itself comes next, through onTouch
}

bool TableView::onTouch(TouchEvent& e) {
  Input& input = Engine::get().input();
  if (e.phase == "began") {
    dropStaleDrag();
    if (drag_) return true;  // one finger drags at a time
    startDrag(e.id, e.y);
    drag_->samples.push_back({nowMs(), e.y});
    input.setFocus(this, e.id);
    return true;
  }
  if (!drag_ || drag_->touchId != e.id) return false;
  Drag& d = *drag_;
  if (e.phase == "moved") {
    if (!d.active && std::abs(e.y - d.startY) > kDragThreshold) {
      // The rows follow from where the finger crossed the threshold: no jump.
      d.active = true;
      // A touch that began at 200 and moves to 212 is anchored at 208, so the rows shift by 4 and
      // not by 12.
      d.anchorY = d.startY + (e.y > d.startY ? kDragThreshold : -kDragThreshold);
      d.anchorOffset = offset_;
    }
    if (d.active) setOffset(d.anchorOffset + e.y - d.anchorY);
    d.samples.push_back({nowMs(), e.y});
    if (d.samples.size() > 64) d.samples.erase(d.samples.begin());
    return true;
  }
  if (e.phase == "ended" || e.phase == "cancelled") {
    // A cancelled touch or one that never crossed the threshold leaves no fling.
    double v = d.active && e.phase == "ended" ? releaseVelocity(e.y) : 0;
    drag_.reset();
    input.setFocus(nullptr, e.id);
    velocity_ = std::clamp(v, -opts_.maxVelocity, opts_.maxVelocity);
    // The first fling step is timed from the release, not from the frame before it.
    lastUpdateMs_ = nowMs();
    return true;
  }
  return false;
}

// Samples are in time order, so the first match is the oldest within the window: 220 at 80 ms ago
// and 300 now give 1 unit per ms. A sample taken this very millisecond is passed over, as it would
// divide by zero.
double TableView::releaseVelocity(double y) const {
  double now = nowMs();
  for (const auto& s : drag_->samples)
    if (s.ms >= now - kVelocityWindowMs && s.ms < now) return (y - s.y) / (now - s.ms);
  return 0;  // the finger rested before letting go
}

void TableView::refreshRows() {
  // A row renderer may insert rows or scroll, which calls back in here; the outer call then goes
  // round again instead of nesting.
  if (refreshing_) {
    refreshAgain_ = true;
    return;
  }
  refreshing_ = true;
  do {
    refreshAgain_ = false;
    const double top = -offset_, bottom = top + opts_.height, h = opts_.rowHeight;
    // The rows in view: those whose span [i h, (i + 1) h) meets [top, bottom).
    const long count = static_cast<long>(rows_.size());
    // With top 100, rows of 40 and a height of 300, this gives rows 2 to 9; row 10 starts exactly
    // at the bottom edge and stays out.
    const long first = std::max(0L, static_cast<long>(std::floor(top / h)));
    const long last = std::min(count - 1, static_cast<long>(std::ceil(bottom / h)) - 1);
    // The size is read anew each time because the row renderer may delete rows.
    for (long i = first; i <= last && i < static_cast<long>(rows_.size()); ++i) {
      const double y0 = static_cast<double>(i) * h, y1 = y0 + h;
      if (y1 > top && y0 < bottom && !rows_[static_cast<size_t>(i)]) renderRow(static_cast<int>(i));
    }
    // Collected first, because dropRow erases from rendered_ while this loop would still be
    // walking it.
    std::vector<int> far;
    for (int i : rendered_) {
      const double y0 = i * h, y1 = y0 + h;
      if (y1 < top - opts_.height || y0 > bottom + opts_.height) far.push_back(i);
    }
    for (int i : far) dropRow(i);
  } while (refreshAgain_);
  refreshing_ = false;
}

void TableView::renderRow(int index) {
  const double w = opts_.width, h = opts_.rowHeight;
  auto row = make<Group>();
  row->setPosition(0, index * h);
  auto bg = make<RectShape>(w, h);
  bg->setFill(opts_.rowColors[index % 2]);
  bg->setPosition(w / 2, h / 2);
  row->insert(bg);
  auto line = make<Line>(0, h - 0.5, w, h - 0.5);
  line->setColor(opts_.lineColor);
  row->insert(line);
  content_->insert(row);
  // The row is entered before the renderer runs, so a refresh asked for from there finds it and
  // does not build it twice.
  rows_[static_cast<size_t>(index)] = row;
  rendered_.push_back(index);
  if (opts_.onRowRender) {
    TableRow r{index, *row, w, h};
    opts_.onRowRender(r);
  }
}

void TableView::dropRow(int index) {
  auto& row = rows_[static_cast<size_t>(index)];
  if (!row) return;
  row->removeSelf();
  row = nullptr;
  std::erase(rendered_, index);
  if (opts_.onRowDrop) opts_.onRowDrop(index);
}

}  // namespace platform
