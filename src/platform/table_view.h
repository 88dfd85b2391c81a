#pragma once
// A scrolling list of fixed-height rows. Rows alternate between two colours with a
// separator line at the bottom of each; their content is drawn by the caller's row
// renderer when a row comes into view, and dropped again once it lies more than a
// table height out of view (so it is rendered anew when it comes back). Only the rows
// near the view cost anything: a frame looks at those alone, however long the list. The list is
// dragged up and down; let go, it flies on at the finger's speed, capped at the
// table's maximum velocity, and slows down. It stops at its first and last rows, with
// no elastic overscroll. A drag of more than a few units takes the touch from a row's
// button, which gets a "cancelled" phase. Everything runs on the engine clock.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display.h"

namespace platform {

// One row handed to the renderer. view's origin is the row's top-left corner; the row
// spans width x height there. index counts from 0.
struct TableRow {
  int index;
  Group& view;
  double width, height;
};

struct TableViewOptions {
  double width = 300, height = 300;
  Color background{1, 1, 1, 1};
  double rowHeight = 40;
  Color rowColors[2] = {{1, 1, 1, 1}, {1, 1, 1, 1}};  // rows 0, 2, 4... then 1, 3, 5...
  Color lineColor{0, 0, 0, 1};
  double maxVelocity = 2;  // fling speed cap, content units per ms
  std::function<void(TableRow&)> onRowRender;
  // After a rendered row's content is dropped (out of view, or every row deleted); it
  // must not change the table.
  std::function<void(int index)> onRowDrop;
};

class TableView : public Group {
 public:
  // The table's top-left corner is its origin: place it with setPosition(left, top).
  static std::shared_ptr<TableView> create(TableViewOptions opts);
  TableView(const TableView&) = delete;
  TableView& operator=(const TableView&) = delete;
  ~TableView() override;

  // Appends a row and renders it when it is in view; returns its index.
  int insertRow();
  // Removes every row. The scroll position stays, so a list refilled at once keeps its
  // place; it is brought back within the rows on the next frame.
  void deleteAllRows();
  // Scrolls so that the row is at the top, as far as the rows reach; stops a fling.
  void scrollToIndex(int index);

  int rowCount() const { return static_cast<int>(rows_.size()); }
  // The rendered row's view, or nullptr while the row is not rendered.
  Group* rowView(int index) const;
  // How far the rows are scrolled up, in content units: 0 at the top.
  double scrollPosition() const { return -offset_; }
  // The fling's speed in content units per ms (positive: the rows move down).
  double velocity() const { return velocity_; }
  const TableViewOptions& options() const { return opts_; }

  // Moves the fling on and renders or drops rows; the engine calls it every frame.
  void update();

 protected:
  void markRemoved() override;

 private:
  explicit TableView(TableViewOptions opts);
  void build();
  bool onTouch(TouchEvent& e);
  bool takeOver(TouchEvent& e);
  void startDrag(int touchId, double startY);
  void dropStaleDrag();
  double releaseVelocity(double y) const;
  void setOffset(double offset);
  double minOffset() const;
  void refreshRows();
  void renderRow(int index);
  void dropRow(int index);
  void stopListening();

  struct Drag {
    int touchId = 0;
    bool active = false;  // past the threshold: the rows follow the finger
    double startY = 0, anchorY = 0, anchorOffset = 0;
    struct Sample {
      double ms, y;
    };
    std::vector<Sample> samples;
  };

  TableViewOptions opts_;
  GroupPtr content_;
  std::vector<GroupPtr> rows_;  // nullptr: not rendered
  std::vector<int> rendered_;   // the indices of the rendered rows, a few near the view
  double offset_ = 0;  // the content's y: 0 or less
  double velocity_ = 0;
  double lastUpdateMs_ = 0;
  std::optional<Drag> drag_;
  int frameListener_ = 0;
  bool refreshing_ = false, refreshAgain_ = false;
};

}  // namespace platform
