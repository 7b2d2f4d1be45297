/*
 * Keeps a tab strip that the user can drag into another order while the owner goes on addressing
 * tabs by logical index. VisualOf and LogicalOf translate through order_, so each move, insertion
 * or removal of a Qt tab needs the same change there. The mouse events run a drag: BeginDrag fixes
 * the source, UpdateDropMarker follows the cursor, and EndDrag passes both positions to MoveTab.
 * In multi-line mode WrapTabs computes the rectangles kept in rows_, and hit testing and painting
 * use those instead of Qt's one-row layout.
 */
#include "recorder/window/ReorderTabCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionTab>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

// While one of these lives, the currentChanged handler does not call onSelChange. It counts
// instead of setting a flag, so nested guards keep the owner's notification off until the
// outermost one ends.
class CReorderTabCtrl::Quiet {
public:
  explicit Quiet(CReorderTabCtrl& strip) : strip_(strip) { ++strip_.quiet_; }
  ~Quiet() { --strip_.quiet_; }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

private:
  CReorderTabCtrl& strip_;
};

CReorderTabCtrl::CReorderTabCtrl(QWidget* parent) : QTabBar(parent) {
  setMovable(false);  // our own dragging keeps the order vector
  setUsesScrollButtons(true);
  setDrawBase(true);
  // Qt also emits this for selections made by our own code, hence the test of quiet_. The relayout
  // runs even when quiet, because the order of the rows depends on the selected tab.
  connect(this, &QTabBar::currentChanged, this, [this](int) {
    if (multiLine_) Relayout();  // the selected row moves next to the page
    if (quiet_ == 0 && onSelChange) onSelChange();
  });
}

// Searches order_, the reverse of LogicalOf's direct lookup: with {2, 0, 1}, logical 0 is at
// visual 1. Both return an index they cannot map unchanged, so the result may be a position
// without a tab.
int CReorderTabCtrl::VisualOf(int logical) const {
  const auto it = std::find(order_.begin(), order_.end(), logical);
  return it == order_.end() ? logical : static_cast<int>(it - order_.begin());
}

int CReorderTabCtrl::LogicalOf(int visual) const {
  return visual >= 0 && visual < static_cast<int>(order_.size()) ? order_[visual] : visual;
}

void CReorderTabCtrl::InsertItem(int logical, const QString& text) {
  if (logical < 0) return;
  const Quiet quiet(*this);
  int visual = logical < static_cast<int>(order_.size()) ? order_[logical] : logical;
  visual = std::clamp(visual, 0, static_cast<int>(order_.size()));
  // The indices from the new one upwards make room first, or two entries would hold the same
  // logical index: inserting logical 1 into {2, 0, 1} first gives {3, 0, 2}.
  for (int& entry : order_) {
    if (entry >= logical) ++entry;
  }
  order_.insert(order_.begin() + visual, logical);
  insertTab(visual, text);
}

// The position is looked up before the renumbering, while the old index is still unique. Deleting
// logical 0 from {2, 0, 1} finds visual 1, renumbers to {1, 0, 0} and erases position 1, which
// leaves {1, 0}.
void CReorderTabCtrl::DeleteItem(int logical) {
  const int visual = VisualOf(logical);
  if (visual < 0 || visual >= count()) return;
  const Quiet quiet(*this);
  for (int& entry : order_) {
    if (entry > logical) --entry;
  }
  if (visual < static_cast<int>(order_.size())) order_.erase(order_.begin() + visual);
  removeTab(visual);
}

void CReorderTabCtrl::DeleteAllItems() {
  const Quiet quiet(*this);
  order_.clear();
  while (count() > 0) removeTab(count() - 1);
}

void CReorderTabCtrl::SetCurSel(int logical) {
  const Quiet quiet(*this);
  setCurrentIndex(VisualOf(logical));
}

void CReorderTabCtrl::SelectVisual(int visual) {
  const Quiet quiet(*this);
  setCurrentIndex(visual);
}

// Wraps at both ends: of 3 tabs, a negative delta takes 2 to 0 and a positive one takes 0 to 2.
// Adding count first keeps the operand of % from going negative. Without a current tab, a negative
// delta starts at the first tab and a positive one at the last.
int CReorderTabCtrl::WheelStep(int current, int count, int delta) {
  if (count <= 0 || delta == 0) return -1;
  if (current < 0) return delta < 0 ? 0 : count - 1;
  return delta < 0 ? (current + 1) % count : (current + count - 1) % count;
}

int CReorderTabCtrl::GetCurSel() const {
  const int visual = currentIndex();
  return visual < 0 ? -1 : LogicalOf(visual);
}

void CReorderTabCtrl::SetItemText(int logical, const QString& text) { setTabText(VisualOf(logical), text); }

QString CReorderTabCtrl::GetItemText(int logical) const { return tabText(VisualOf(logical)); }

QRect CReorderTabCtrl::GetItemRect(int logical) const { return VisualRect(VisualOf(logical)); }

int CReorderTabCtrl::HitTest(const QPoint& point) const {
  const int visual = VisualAt(point);
  return visual < 0 ? -1 : LogicalOf(visual);
}

// Qt's tabs stay in place and only their texts are rewritten. With texts A, B, C in order {0, 1,
// 2}, the saved order {2, 0, 1} shows C, A, B. The selection is remembered as a logical index
// before order_ changes, so logical 0 goes from visual 0 to visual 1.
bool CReorderTabCtrl::ApplyOrder(const std::vector<int>& saved) {
  if (order_.size() < 2 || static_cast<int>(saved.size()) != count()) return false;
  std::vector<int> sorted = saved;
  std::sort(sorted.begin(), sorted.end());
  // A sorted permutation equals its own subscripts, so {0, 0, 2} fails at i = 1. Passing this
  // check also keeps texts[saved[v]] below within range.
  for (int i = 0; i < static_cast<int>(sorted.size()); ++i) {
    if (sorted[i] != i) return false;  // a hand-edited order would lose or repeat tabs
  }
  const Quiet quiet(*this);
  const int selected = GetCurSel();
  std::vector<QString> texts(order_.size());
  for (int v = 0; v < count(); ++v) texts[LogicalOf(v)] = tabText(v);
  for (int v = 0; v < count(); ++v) setTabText(v, texts[saved[v]]);
  order_ = saved;
  if (selected >= 0) setCurrentIndex(VisualOf(selected));
  return true;
}

void CReorderTabCtrl::MoveTab(int target, int source) {
  if (target == source || source < 0 || source >= count() || target < 0 || target >= count()) return;
  const Quiet quiet(*this);
  moveTab(source, target);  // QTabBar keeps the selected tab selected
  // Repeats Qt's move in order_. The target counts with the source already taken out, hence erase
  // before insert: source 0 and target 2 turn {0, 1, 2, 3} into {1, 2, 0, 3}.
  if (source < static_cast<int>(order_.size()) && target < static_cast<int>(order_.size())) {
    const int logical = order_[source];
    order_.erase(order_.begin() + source);
    order_.insert(order_.begin() + target, logical);
  }
}

// Finds the gap nearest the cursor, then the position the dragged tab would take. With source 1,
// the right half of tab 3 is gap 4 and gives target 3; the left half of tab 2 is gap 2 and gives
// target 1, which means no move. Away from the tabs, the last marker and target stay in force.
void CReorderTabCtrl::UpdateDropMarker(int x, int y) {
  if (count() == 0) return;
  // One row: any height over the strip finds the tab; several rows: the row under the cursor.
  if (!multiLine_) y = VisualRect(0).center().y();
  const int hit = VisualAt(QPoint(x, y));
  int before = -1;  // the gap the tab would go into: before visual tab `before`
  QRect bar;
  if (hit >= 0) {
    const QRect r = VisualRect(hit);
    const bool leftHalf = x < r.left() + r.width() / 2;
    before = leftHalf ? hit : hit + 1;
    const int edge = leftHalf ? r.left() : r.right() + 1;
    bar = QRect(edge - 1, r.top(), 2, r.height());
  }
  if (before >= 0) {
    // Taking the tab out first shifts the later gaps one place left: the gaps on either side
    // of the source both mean "stay".
    target_ = before > source_ ? before - 1 : before;
  } else {
    if (target_ >= count()) target_ = count() - 1;
    bar = marker_;
  }
  if (bar != marker_) {
    update(marker_.adjusted(-1, -1, 1, 1));
    marker_ = bar;
  }
  update(marker_.adjusted(-1, -1, 1, 1));
}

// The target starts equal to the source, so a drop before any marker update moves nothing. A point
// outside the tabs starts no drag.
void CReorderTabCtrl::BeginDrag(const QPoint& at) {
  const int visual = VisualAt(at);
  if (visual < 0) return;
  dragging_ = true;
  source_ = visual;
  target_ = visual;
  marker_ = QRect();
}

void CReorderTabCtrl::EndDrag(bool drop) {
  if (!dragging_) return;
  dragging_ = false;
  // The bar's area is marked for repainting while marker_ still holds it; after the reset its
  // place would be lost.
  update(marker_.adjusted(-1, -1, 1, 1));
  marker_ = QRect();
  if (drop) MoveTab(target_, source_);
}

// Scrolls by clicking the tool button that Qt's tab bar shows when its tabs do not fit. The marker
// is dropped because its rectangle belongs to the positions before the scroll. Without a usable
// button nothing happens.
void CReorderTabCtrl::ScrollOneTab(bool right) {
  for (QToolButton* button : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    const Qt::ArrowType arrow = button->arrowType();
    const bool matches = right ? (arrow == Qt::RightArrow || arrow == Qt::DownArrow)
                               : (arrow == Qt::LeftArrow || arrow == Qt::UpArrow);
    if (matches && button->isVisible() && button->isEnabled()) {
      marker_ = QRect();
      button->click();
      update();
      return;
    }
  }
}

void CReorderTabCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    pressed_ = true;
    pressPos_ = event->position().toPoint();
  }
  if (!multiLine_) {
    QTabBar::mousePressEvent(event);
    return;
  }
  // Qt's own hit test knows one row only.
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const int visual = VisualAt(pressPos_);
  if (visual >= 0 && isTabEnabled(visual)) setCurrentIndex(visual);
  event->accept();
}

void CReorderTabCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (!(event->buttons() & Qt::LeftButton)) {
    // The left button is up although no release ended the drag, so the drag is given up without a
    // move.
    EndDrag(false);
    pressed_ = false;
  } else if (!dragging_ && dragAllowed_ && pressed_ &&
             (at - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
    // The press position counts, not the current one: the cursor may already be over a neighbour
    // of the tab that was grabbed.
    BeginDrag(pressPos_);
  }
  if (dragging_) {
    UpdateDropMarker(at.x(), at.y());
    if (at.x() < 0) ScrollOneTab(false);
    if (at.x() > width()) ScrollOneTab(true);
    return;
  }
  if (!multiLine_) {
    QTabBar::mouseMoveEvent(event);
    return;
  }
  const int hovered = VisualAt(at);
  if (hovered != hovered_) {
    hovered_ = hovered;
    update();
  }
}

void CReorderTabCtrl::mouseReleaseEvent(QMouseEvent* event) {
  // Taken before EndDrag clears dragging_, so that a drop is not also reported as a click.
  const bool wasDragging = dragging_;
  if (event->button() == Qt::LeftButton) {
    pressed_ = false;
    EndDrag(true);
  }
  if (!multiLine_) QTabBar::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && !wasDragging && VisualAt(event->position().toPoint()) >= 0 && onClick) {
    onClick();
  }
}

void CReorderTabCtrl::contextMenuEvent(QContextMenuEvent* event) {
  if (!onRClick) {
    QTabBar::contextMenuEvent(event);
    return;
  }
  onRClick(event->globalPos());
  event->accept();
}

void CReorderTabCtrl::wheelEvent(QWheelEvent* event) {
  if (onWheel) {
    onWheel(event->angleDelta().y(), event->modifiers(), event->buttons(), event->globalPosition().toPoint());
    event->accept();
    return;
  }
  QTabBar::wheelEvent(event);
}

void CReorderTabCtrl::paintEvent(QPaintEvent* event) {
  if (multiLine_) {
    PaintMultiLine();
  } else {
    QTabBar::paintEvent(event);
  }
  if (dragging_ && target_ != source_ && marker_.isValid()) {
    QPainter painter(this);
    painter.fillRect(marker_, palette().color(QPalette::Link));
  }
}

void CReorderTabCtrl::SetMultiLine(bool multiLine) {
  if (multiLine_ == multiLine) return;
  multiLine_ = multiLine;
  setUsesScrollButtons(!multiLine);
  setElideMode(Qt::ElideNone);  // the rows give every tab its full width
  hovered_ = -1;
  Relayout();
}

// x is the width already used in the open row: in a strip of 100, three tabs of 40 make a row of
// two and a row of one. A tab wider than the strip is cut to its width. Vertical places are filled
// in last, once the height and order of the rows are known.
std::vector<QRect> CReorderTabCtrl::WrapTabs(int width) const {
  // Rows filled from the left; each row as high as its highest tab.
  struct Row {
    int first, last, height;
  };
  std::vector<Row> rows;
  std::vector<QRect> rects;
  int x = 0;
  for (int v = 0; v < count(); ++v) {
    QSize size = tabSizeHint(v);
    size.setWidth(std::min(size.width(), std::max(1, width)));
    if (rows.empty() || (x > 0 && x + size.width() > width)) {
      rows.push_back({v, v, 0});
      x = 0;
    }
    rects.emplace_back(QPoint(x, 0), size);
    x += size.width();
    rows.back().last = v;
    rows.back().height = std::max(rows.back().height, size.height());
  }
  // The selected tab's row lies next to the page, below the others, as the rows of a
  // multi-line strip always have.
  const int current = currentIndex();
  const auto selected =
      std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return current >= r.first && current <= r.last; });
  // Moves the selected row to the end and keeps the others in sequence: A, B, C with the selection
  // in B becomes A, C, B. The rectangles stay indexed by visual position, so their tops need not
  // rise with the index.
  if (selected != rows.end()) std::rotate(selected, selected + 1, rows.end());
  int y = 0;
  for (const Row& row : rows) {
    for (int v = row.first; v <= row.last; ++v) rects[v] = QRect(rects[v].left(), y, rects[v].width(), row.height);
    y += row.height;
  }
  return rects;
}

// rows_ is rebuilt before the repaint is requested, since hit testing and painting read it.
// updateGeometry makes a parent layout ask for the new height.
void CReorderTabCtrl::Relayout() {
  if (multiLine_) rows_ = WrapTabs(width());
  updateGeometry();
  update();
}

int CReorderTabCtrl::RowCount() const {
  if (!multiLine_) return count() > 0 ? 1 : 0;
  std::vector<int> tops;
  for (const QRect& r : rows_) {
    if (std::find(tops.begin(), tops.end(), r.top()) == tops.end()) tops.push_back(r.top());
  }
  return static_cast<int>(tops.size());
}

QRect CReorderTabCtrl::VisualRect(int visual) const {
  if (!multiLine_) return tabRect(visual);
  return visual >= 0 && visual < static_cast<int>(rows_.size()) ? rows_[visual] : QRect();
}

int CReorderTabCtrl::VisualAt(const QPoint& point) const {
  if (!multiLine_) return tabAt(point);
  for (int v = 0; v < static_cast<int>(rows_.size()); ++v) {
    if (rows_[v].contains(point)) return v;
  }
  return -1;
}

// Wraps afresh for the present width instead of relying on rows_. QRect::bottom() is top + height
// - 1, hence the + 1.
QSize CReorderTabCtrl::sizeHint() const {
  if (!multiLine_) return QTabBar::sizeHint();
  const std::vector<QRect> rects = WrapTabs(width() > 0 ? width() : QTabBar::sizeHint().width());
  int height = 0;
  for (const QRect& r : rects) height = std::max(height, r.bottom() + 1);
  if (rects.empty()) height = QTabBar::sizeHint().height();
  return {width() > 0 ? width() : QTabBar::sizeHint().width(), height};
}

QSize CReorderTabCtrl::minimumSizeHint() const {
  if (!multiLine_) return QTabBar::minimumSizeHint();
  return {0, sizeHint().height()};
}

void CReorderTabCtrl::resizeEvent(QResizeEvent* event) {
  QTabBar::resizeEvent(event);
  if (!multiLine_) return;
  const int rowsBefore = RowCount();
  rows_ = WrapTabs(event->size().width());
  if (RowCount() != rowsBefore) updateGeometry();  // the strip grows or shrinks by whole rows
}

void CReorderTabCtrl::leaveEvent(QEvent* event) {
  QTabBar::leaveEvent(event);
  if (hovered_ >= 0) {
    hovered_ = -1;
    update();
  }
}

void CReorderTabCtrl::tabInserted(int index) {
  QTabBar::tabInserted(index);
  if (multiLine_) Relayout();
}

void CReorderTabCtrl::tabRemoved(int index) {
  QTabBar::tabRemoved(index);
  if (multiLine_) Relayout();
}

void CReorderTabCtrl::tabLayoutChange() {
  QTabBar::tabLayoutChange();
  if (multiLine_) Relayout();
}

void CReorderTabCtrl::PaintMultiLine() {
  QPainter painter(this);
  const int current = currentIndex();
  // The selected tab last, so that its raised frame lies over its neighbours.
  for (int pass = 0; pass < 2; ++pass) {
    for (int v = 0; v < static_cast<int>(rows_.size()); ++v) {
      if ((v == current) != (pass == 1)) continue;
      // Built here, not by Qt's tab bar, whose option describes its own one-row layout.
      QStyleOptionTab option;
      option.initFrom(this);
      option.rect = rows_[v];
      option.text = tabText(v);
      option.icon = tabIcon(v);
      option.iconSize = iconSize();
      option.shape = shape();
      option.documentMode = documentMode();
      option.state.setFlag(QStyle::State_Selected, v == current);
      option.state.setFlag(QStyle::State_HasFocus, v == current && hasFocus());
      option.state.setFlag(QStyle::State_Enabled, isEnabled() && isTabEnabled(v));
      if (!tabTextColor(v).isValid()) {
      } else {
        option.palette.setColor(foregroundRole(), tabTextColor(v));
      }
      option.state.setFlag(QStyle::State_MouseOver, v == hovered_);
      // Equal tops mean the same row. With tabs 0 and 1 in one row and 2 in the next, they become
      // Beginning, End and OnlyOneTab.
      const bool rowStart = v == 0 || rows_[v - 1].top() != rows_[v].top();
      const bool rowEnd = v + 1 >= static_cast<int>(rows_.size()) || rows_[v + 1].top() != rows_[v].top();
      option.position = rowStart && rowEnd ? QStyleOptionTab::OnlyOneTab
                        : rowStart         ? QStyleOptionTab::Beginning
                        : rowEnd           ? QStyleOptionTab::End
                                           : QStyleOptionTab::Middle;
      // Without the widget: a style would take the tab's place from Qt's own one-row layout.
      style()->drawControl(QStyle::CE_TabBarTab, &option, &painter, nullptr);
    }
  }
}
