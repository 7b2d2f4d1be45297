#pragma once

#include <QRect>
#include <QTabBar>

#include <functional>
#include <vector>

// The main tab strip. Its owner addresses tabs by logical index (the order in which they were
// inserted); the user may drag them into another visual order, which the order vector records:
// element v holds the logical index of the tab shown at visual position v. QTabBar's own
// functions keep working on visual positions.
class CReorderTabCtrl : public QTabBar {
public:
  explicit CReorderTabCtrl(QWidget* parent = nullptr);

  // Logical addressing.
  void InsertItem(int logical, const QString& text);
  void DeleteItem(int logical);
  void DeleteAllItems();
  void SetCurSel(int logical);
  int GetCurSel() const;  // -1 without a selection
  void SetItemText(int logical, const QString& text);
  QString GetItemText(int logical) const;
  QRect GetItemRect(int logical) const;
  int HitTest(const QPoint& point) const;  // -1 over no tab
  int VisualOf(int logical) const;
  int LogicalOf(int visual) const;

  // The visual tab the wheel selects from `current` of `count`: the next one for a negative
  // delta (the last wraps to the first), the previous one for a positive delta; -1 for none.
  static int WheelStep(int current, int count, int delta);
  // Selects a visual position without notifying.
  void SelectVisual(int visual);

  const std::vector<int>& Order() const { return order_; }
  // Shows the tabs in a saved order (logical index per visual position). False, changing
  // nothing, with fewer than two tabs, when the length differs from the tab count or when the
  // saved order is not a permutation of the logical indices.
  bool ApplyOrder(const std::vector<int>& saved);

  // Multi-line: the tabs wrap into as many rows as they need instead of scrolling; the rows
  // keep their order whichever tab is selected.
  void SetMultiLine(bool multiLine);
  bool MultiLine() const { return multiLine_; }
  // A visual tab's rectangle and the visual tab at a point, in either mode.
  QRect VisualRect(int visual) const;
  int VisualAt(const QPoint& point) const;
  int RowCount() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  void SetDragAllowed(bool allowed) { dragAllowed_ = allowed; }
  bool DragAllowed() const { return dragAllowed_; }
  bool Dragging() const { return dragging_; }
  int DropTarget() const { return target_; }
  QRect DropMarker() const { return marker_; }

  // Moves the visual tab at source so that it ends at visual position target; the selected tab
  // stays selected.
  void MoveTab(int target, int source);
  // Where a drop at x (strip coordinates) would put the dragged tab: the marker bar is at the
  // nearer edge of the tab under x, and the target is the position the tab takes there.
  void UpdateDropMarker(int x, int y);
  void BeginDrag(const QPoint& at);
  void EndDrag(bool drop);

  // The user changed the selection (a click, the keyboard); never for the owner's own calls.
  std::function<void()> onSelChange;
  std::function<void()> onClick;
  std::function<void(const QPoint& globalPos)> onRClick;
  // The wheel over the strip; the owner decides what it does.
  std::function<void(int delta, Qt::KeyboardModifiers, Qt::MouseButtons, const QPoint& globalPos)> onWheel;

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void tabInserted(int index) override;
  void tabRemoved(int index) override;
  void tabLayoutChange() override;

private:
  class Quiet;  // owner calls: no selection notification
  void ScrollOneTab(bool right);
  // The multi-line rows for a width: each tab's rectangle, rows from the top.
  std::vector<QRect> WrapTabs(int width) const;
  void Relayout();
  void PaintMultiLine();

  QRect marker_;
  int source_ = -1;
  int target_ = -1;
  std::vector<int> order_;
  bool dragAllowed_ = false;
  bool dragging_ = false;
  int quiet_ = 0;
  QPoint pressPos_;
  bool pressed_ = false;
  bool multiLine_ = false;
  std::vector<QRect> rows_;  // multi-line tab rectangles by visual index
  int hovered_ = -1;
};
